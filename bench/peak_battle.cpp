/*
 * Starts the game's battle scene on a one-level table and fills the field by hand, so that a
 * benchmark can time frames of a full fight. The constructor does all the setup: it writes the
 * level override, loads the scene, runs the countdown, and only then enlarges the pools and places
 * the units. From there the caller drives the frames, and for a crowd calls Reinforce at
 * intervals. The helpers reach the game through its global instance pointers, so they need the
 * scene loaded.
 */
#include "peak_battle.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "app/common/content_dirs.h"
#include "battle/castle.h"
#include "battle/game_manager.h"
#include "battle/object_pooling.h"
#include "menu/menu.h"
#include "menu/progress_keys.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/host/event_log.h"
#include "platform/settings_store.h"
#include "platform/world.h"
#include "scenes/battle_scene.h"
#include "scenes/game_scenes.h"
#include "units/enemy_controller.h"
#include "units/player_controller.h"

namespace korvane_bench {

namespace {

namespace fs = std::filesystem;
using namespace korvane;

// Near 1e9 neighbouring floats lie 64 apart, so a hit of less than 32 rounds away and leaves the
// value unchanged.
constexpr float kEndless = 1e9f;
constexpr int kCountdownFrames = 200;

// One level whose single wave the bench fills by hand; the spawners find its pools taken.
fs::path LevelOverride() {
  // The process id keeps benchmark processes that run at the same time out of each other's
  // directory.
  fs::path dir = fs::temp_directory_path() / ("korvane_battle_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir / "battle");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the scene reads it.
  std::ofstream(dir / "battle/levels.json")
      << R"({"levels": [{"unitPerLevel": 30, "wave": [{"goblin": 10, "sheleman": 10, "witch": 10, "boss": 0}]}]})";
  return dir;
}

// The engine still makes its sound calls, and their cost is still timed; the backend adds nothing
// to it.
class SilentAudio : public AudioBackend {
 public:
  void OnPlay(const AudioChannel&, const SoundClip&, bool) override {}
  void OnStop(const AudioChannel&) override {}
  void OnOneShot(const AudioChannel&, const SoundClip&) override {}
  void OnMute(const AudioChannel&, bool) override {}
  void OnLoop(const AudioChannel&, bool) override {}
};

// The two controllers name their health fields differently, hence the member pointers. The object
// must have a T, which MakeEndless checks first.
template <class T>
void Endless(GameObject* o, float T::*current, float T::*root) {
  T* c = o->GetComponent<T>();
  c->*current = kEndless;
  c->*root = kEndless;
}

// Pools `times` as large, as the pooling fills them: copies under the pool, switched off.
void GrowPools(ObjectPooling& pools, World& world, int times) {
  // Starts where the pooling stopped: with pools of 10 and `times` 2 it adds numbers 10 to 19, and
  // with `times` 1 nothing.
  const auto grow = [&](GameObject* original, std::vector<GameObject*>& pool, bool isEnemy,
                        const char* name) {
    for (int i = ObjectPooling::kPoolSize; i < ObjectPooling::kPoolSize * times; ++i) {
      GameObject* o = world.Instantiate(*original);
      pool.push_back(o);
      // Enemies belong to two lists, their own pool and the one shared by every kind of enemy.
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

}  // namespace

// `crowd` 0 and 1 both give one band, but only 0 is endless; 1 is fought with the content's
// health.
PeakBattle::PeakBattle(bool headlessSound, int crowd)
    : overrides(LevelOverride()), bands(std::max(crowd, 1)), endless(crowd == 0) {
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
  RegisterGameScenes(*engine, {.contentDir = DefaultContentDir()});
  RegisterBattleScene(*engine, {DefaultContentDir(), overrides});
  Menu::level = 0;
  engine->LoadSceneNow(kBattleSceneIndex);
  if (crowd > 0) {
    // A crowd's wave never runs out, so its spawners send every enemy that falls out again, and
    // its army has no cap: more than a level's table may say, so set once the scene has started
    // with the table's level, with the counts its start took from the table.
    GameManager& gm = *GameManager::instance;
    Level& level = gm.levels[0];
    level.unitPerLevel = 100000;
    level.wave[0] = {.goblin = 1000000, .sheleman = 1000000, .witch = 1000000, .boss = 0};
    gm.enemyPerWaves = gm.totalEnemy = level.wave[0].size();
  }
  for (int i = 0; i < kCountdownFrames; ++i) engine->Frame();

  ObjectPooling& pools = *ObjectPooling::instance;
  // Must come before the sending below, or the bands after the first would find the pools empty.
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
  // Only after everyone is out, since MakeEndless passes over units still switched off in the
  // pools.
  if (endless) MakeEndless();
  // The castle stands, and the army is never used up: the battle goes on.
  Castle::instance->health = kEndless;
  for (int& size : GameManager::instance->armySize) size = 1000000000;
}

PeakBattle::~PeakBattle() {
  // Members would outlive this body, so the engine is reset by hand to be gone before the
  // directory its scene was registered with.
  engine.reset();
  fs::remove_all(overrides);
}

// Ten units stand from 0.25 (i = 0) to 0.70 (i = 9) of the screen's height.
float PeakBattle::Row(int i) {
  return 0.25f + 0.05f * static_cast<float>(i);
}

// Bands after the first lie outside the screen: band 1 at `fy` 0.25 with 720 pixels of height
// gives y = 1.25 * 720 = 900.
Vec3 PeakBattle::At(int band, float fx, float fy) const {
  const Camera& camera = engine->camera();
  return camera.ScreenToWorld(
      {fx * static_cast<float>(camera.pixelWidth()),
       (fy + static_cast<float>(band)) * static_cast<float>(camera.pixelHeight()), 0});
}

void PeakBattle::SendUnits(int band, int i) {
  ObjectPooling& pools = *ObjectPooling::instance;
  for (auto take : {&ObjectPooling::GetAcher, &ObjectPooling::GetSword, &ObjectPooling::GetWitch}) {
    GameObject* unit = (pools.*take)();
    // An empty pool skips this kind only; the other kinds are still tried.
    if (!unit) continue;
    const float column = take == &ObjectPooling::GetAcher   ? 0.3f
                         : take == &ObjectPooling::GetWitch ? 0.35f
                                                            : 0.5f;
    unit->SetPosition(At(band, column, Row(i)));
    // Switched on last, so the unit is already at its post when it becomes active.
    unit->SetActive(true);
  }
}

// Asks for a full army, and the pools yield only what is free. Places are filled from the first
// band on, wherever the units fell: three free archers take rows 0 to 2 of band 0.
void PeakBattle::Reinforce() {
  for (int band = 0; band < bands; ++band)
    for (int i = 0; i < ObjectPooling::kPoolSize; ++i) SendUnits(band, i);
}

void PeakBattle::MakeEndless() {
  for (GameObject* o : engine->world().objects()) {
    // Templates keep the content's health, and so do the copies made from them later.
    if (o->isTemplate() || !o->activeInHierarchy()) continue;
    if (o->GetComponent<EnemyController>())
      Endless(o, &EnemyController::curretnHealth, &EnemyController::rootHealth);
    if (o->GetComponent<PlayerController>())
      Endless(o, &PlayerController::currentHealth, &PlayerController::rootHealth);
  }
}

// Walks every object in the world, so its cost grows with the crowd; callers sample it rather than
// call it each frame.
int PeakBattle::InUse() const {
  int n = 0;
  for (const GameObject* o : engine->world().objects())
    if (!o->isTemplate() && !o->destroyed() && o->activeInHierarchy() &&
        (o->GetComponent<PlayerController>() || o->GetComponent<EnemyController>()))
      ++n;
  return n;
}

int PeakBattle::ArrowsInFlight() const {
  int n = 0;
  for (const GameObject* a : ObjectPooling::instance->pooledArrow) n += a->activeInHierarchy();
  return n;
}

}  // namespace korvane_bench
