// The logic cost of one frame of a peak battle, and its heap allocations per frame (the goal
// is none). Every pool is in use: ten each of archers, swordsmen, witches, goblins, shieldmen
// and enemy witches, the arrows the archers shoot, two bosses and a hero, all fighting. No one
// may die during the measurement, so every fighter is given health that outlasts it.
//
// Sound goes to a silent backend, as on the desktop where the device mixes it.
// PeakBattleFrameHeadlessSound keeps the headless backend but turns the engine's event log off:
// the log's JSON event for every sound is a test aid of the headless runner, kept for the whole
// run, and no part of a battle's logic.
//
// The logic frame does not build the draw list: the engine builds it only when a drawing
// backend asks for it. PeakBattleFrameDrawn adds it, as the desktop game has it each frame.
//
// PeakBattleFrameCrowd/N is the same battle N times over, in N bands of the field one above
// the other, with every pool N times as large, and fought honestly: health as the content
// gives it (so witches of both sides heal and fighters die), the wave's spawners sending
// enemies from the pools as they free up, and the fallen units of the player sent out again
// every second. Its cost per fighter should not grow with N.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "alloc_counter.h"
#include "app/common/content_dirs.h"
#include "backends/headless/headless_host.h"
#include "battle/castle.h"
#include "battle/game_manager.h"
#include "battle/object_pooling.h"
#include "menu/menu.h"
#include "menu/progress_keys.h"
#include "platform/audio.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/event_log.h"
#include "platform/settings_store.h"
#include "platform/world.h"
#include "scenes/battle_scene.h"
#include "scenes/game_scenes.h"
#include "units/enemy_controller.h"
#include "units/player_controller.h"

namespace {

namespace fs = std::filesystem;
using namespace korvane;

constexpr float kEndless = 1e9f;
constexpr int kCountdownFrames = 200;
constexpr int kWarmUpFrames = 600;  // ten seconds: the fight is on and every buffer has its size

// One level whose single wave the bench fills by hand; the spawners find its pools taken. A
// crowd's wave never runs out, so its spawners send every enemy that falls out again.
fs::path LevelOverride(bool endless) {
  fs::path dir = fs::temp_directory_path() / ("korvane_battle_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir / "battle");
  std::ofstream(dir / "battle/levels.json")
      << (endless
              ? R"({"levels": [{"unitPerLevel": 100000, "wave": [{"goblin": 1000000, "sheleman": 1000000, "witch": 1000000, "boss": 0}]}]})"
              : R"({"levels": [{"unitPerLevel": 30, "wave": [{"goblin": 10, "sheleman": 10, "witch": 10, "boss": 0}]}]})");
  return dir;
}

class SilentAudio : public AudioBackend {
 public:
  void OnPlay(const AudioChannel&, const SoundClip&, bool) override {}
  void OnStop(const AudioChannel&) override {}
  void OnOneShot(const AudioChannel&, const SoundClip&) override {}
  void OnMute(const AudioChannel&, bool) override {}
  void OnLoop(const AudioChannel&, bool) override {}
};

template <class T>
void Endless(GameObject* o, float T::*current, float T::*root) {
  T* c = o->GetComponent<T>();
  c->*current = kEndless;
  c->*root = kEndless;
}

// Pools `times` as large, as the pooling fills them: copies under the pool, switched off.
void GrowPools(ObjectPooling& pools, World& world, int times) {
  const auto grow = [&](GameObject* original, std::vector<GameObject*>& pool, bool isEnemy,
                        const char* name) {
    for (int i = ObjectPooling::kPoolSize; i < ObjectPooling::kPoolSize * times; ++i) {
      GameObject* o = world.Instantiate(*original);
      pool.push_back(o);
      if (isEnemy) pools.enemy.push_back(o);
      o->SetParent(pools.gameObject(), false);
      o->SetLocalPosition({0, 0, 0});
      if (name) o->name = name + std::to_string(i);
      o->SetActive(false);
    }
  };
  grow(pools.arrow, pools.pooledArrow, false, nullptr);
  grow(pools.archer, pools.pooledAcher, false, "archer");
  grow(pools.sword, pools.pooledSword, false, "sword");
  grow(pools.witch, pools.pooledWitch, false, nullptr);
  grow(pools.goblin, pools.pooledGoblin, true, "goblin");
  grow(pools.sheildman, pools.pooledSheildman, true, "sheildman");
  grow(pools.enemyWitch, pools.pooledEnemyWitch, true, nullptr);
}

struct PeakBattle {
  fs::path overrides;
  std::unique_ptr<Engine> engine;
  int bands = 1;
  bool endless = true;

  explicit PeakBattle(bool headlessSound, int crowd = 0)
      : overrides(LevelOverride(crowd > 0)), bands(std::max(crowd, 1)), endless(crowd == 0) {
    EngineDef def;
    def.store = std::make_unique<MemorySettingsStore>();
    def.store->SetInt("Tutorial", 1);
    def.store->SetInt(progress_keys::UseHero(0), 1);
    engine = std::make_unique<Engine>(std::move(def));
    if (headlessSound) {
      engine->events().recording = false;
    } else {
      engine->audio().SetBackend(std::make_unique<SilentAudio>());
    }
    RegisterGameScenes(*engine, {.contentDir = DefaultContent()});
    RegisterBattleScene(*engine, {DefaultContent(), overrides});
    Menu::level = 0;
    engine->LoadSceneNow(kBattleSceneIndex);
    for (int i = 0; i < kCountdownFrames; ++i) engine->Frame();

    ObjectPooling& pools = *ObjectPooling::instance;
    GrowPools(pools, engine->world(), bands);
    for (int band = 0; band < bands; ++band) {
      for (int i = 0; i < ObjectPooling::kPoolSize; ++i) {
        SendUnits(band, i);
        // The wave's spawners may have sent some already; the rest come out here.
        const float row = Row(i);
        pools.GetGoblin(At(band, 0.6f, row));
        pools.GetSheildmain(At(band, 0.65f, row));
        pools.GetEnemyWitch(At(band, 0.8f, row));
      }
      GameManager& gm = *GameManager::instance;
      for (int b = 0; b < 2; ++b)
        engine->world().Instantiate(*gm.boss[static_cast<size_t>(b)],
                                    At(band, 0.7f, 0.4f + 0.2f * static_cast<float>(b)), 0);
    }
    if (endless) MakeEndless();
    // The castle stands, and the army is never used up: the battle goes on.
    Castle::instance->health = kEndless;
    for (int& size : GameManager::instance->armySize) size = 1000000000;
  }

  static float Row(int i) { return 0.25f + 0.05f * static_cast<float>(i); }
  // A point of band `band`: the field's fractions of the screen, a screen's height lower for
  // each band after the first.
  Vec3 At(int band, float fx, float fy) const {
    const Camera& camera = engine->camera();
    return camera.ScreenToWorld(
        {fx * static_cast<float>(camera.pixelWidth()),
         (fy + static_cast<float>(band)) * static_cast<float>(camera.pixelHeight()), 0});
  }
  // The i-th archer, swordsman and witch of a band to their posts, where free ones are left.
  void SendUnits(int band, int i) {
    ObjectPooling& pools = *ObjectPooling::instance;
    for (auto take :
         {&ObjectPooling::GetAcher, &ObjectPooling::GetSword, &ObjectPooling::GetWitch}) {
      GameObject* unit = (pools.*take)();
      if (!unit) continue;
      const float column = take == &ObjectPooling::GetAcher   ? 0.3f
                           : take == &ObjectPooling::GetWitch ? 0.35f
                                                              : 0.5f;
      unit->SetPosition(At(band, column, Row(i)));
      unit->SetActive(true);
    }
  }
  // Fallen units of the player back to the field, as a player sends new ones.
  void Reinforce() {
    for (int band = 0; band < bands; ++band)
      for (int i = 0; i < ObjectPooling::kPoolSize; ++i) SendUnits(band, i);
  }
  void MakeEndless() {
    for (GameObject* o : engine->world().objects()) {
      if (o->isTemplate() || !o->activeInHierarchy()) continue;
      if (o->GetComponent<EnemyController>())
        Endless(o, &EnemyController::curretnHealth, &EnemyController::rootHealth);
      if (o->GetComponent<PlayerController>())
        Endless(o, &PlayerController::currentHealth, &PlayerController::rootHealth);
    }
  }
  ~PeakBattle() {
    engine.reset();
    fs::remove_all(overrides);
  }

  static std::string DefaultContent() { return DefaultContentDir(); }

  int InUse() const {
    int n = 0;
    for (const GameObject* o : engine->world().objects())
      if (!o->isTemplate() && !o->destroyed() && o->activeInHierarchy() &&
          (o->GetComponent<PlayerController>() || o->GetComponent<EnemyController>()))
        ++n;
    return n;
  }
  int ArrowsInFlight() const {
    int n = 0;
    for (const GameObject* a : ObjectPooling::instance->pooledArrow) n += a->activeInHierarchy();
    return n;
  }
};

void MeasurePeakBattle(benchmark::State& state, bool headlessSound, bool drawn) {
  PeakBattle battle(headlessSound);
  Engine& engine = *battle.engine;
  for (int i = 0; i < kWarmUpFrames; ++i) {
    engine.Frame();
    if (drawn) engine.drawList();
  }
  std::size_t allocations = 0;
  double arrows = 0;
  for (auto _ : state) {
    const std::size_t before = korvane_bench_allocations();
    engine.Frame();
    if (drawn) benchmark::DoNotOptimize(engine.drawList().items().data());
    allocations += korvane_bench_allocations() - before;
    // Ten flags read in the timed loop cost less than pausing the clock around them would.
    arrows += battle.ArrowsInFlight();
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / frames);
  state.counters["arrows_in_flight"] = benchmark::Counter(arrows / frames);
  state.counters["fighters"] = static_cast<double>(battle.InUse());
}

void PeakBattleFrameCrowd(benchmark::State& state) {
  constexpr int kReinforceFrames = 60;
  PeakBattle battle(false, static_cast<int>(state.range(0)));
  Engine& engine = *battle.engine;
  for (int i = 0; i < kWarmUpFrames; ++i) {
    engine.Frame();
    if (i % kReinforceFrames == 0) battle.Reinforce();
  }
  double fighters = 0, arrows = 0, samples = 0;
  std::size_t allocations = 0;
  std::int64_t frame = 0;
  for (auto _ : state) {
    const std::size_t before = korvane_bench_allocations();
    engine.Frame();
    allocations += korvane_bench_allocations() - before;
    // Once a second, in the timed loop: pausing the clock would cost more.
    if (++frame % kReinforceFrames == 0) {
      fighters += battle.InUse();
      arrows += battle.ArrowsInFlight();
      ++samples;
      battle.Reinforce();
    }
  }
  const double frames = static_cast<double>(state.iterations());
  if (samples == 0) {
    fighters = battle.InUse();
    samples = 1;
  }
  state.counters["fighters"] = fighters / samples;
  state.counters["arrows_in_flight"] = arrows / std::max(samples, 1.0);
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
  // Seconds per fighter and frame.
  state.counters["per_fighter"] = benchmark::Counter(
      fighters / samples * frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void PeakBattleFrame(benchmark::State& state) {
  MeasurePeakBattle(state, false, false);
}
void PeakBattleFrameHeadlessSound(benchmark::State& state) {
  MeasurePeakBattle(state, true, false);
}
void PeakBattleFrameDrawn(benchmark::State& state) {
  MeasurePeakBattle(state, false, true);
}

}  // namespace

BENCHMARK(PeakBattleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(PeakBattleFrameHeadlessSound)->Unit(benchmark::kMicrosecond);
BENCHMARK(PeakBattleFrameDrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(PeakBattleFrameCrowd)->RangeMultiplier(2)->Range(1, 16)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
