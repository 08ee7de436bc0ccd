// The soak: many battles, each from its own seed, with a random saved progress and random
// pointer input (icons dragged onto the field and onto each other, units pressed, held and
// dragged, the HUD's buttons pressed, taps anywhere), some of them with the player bot taking
// turns. Built into the sanitizer build, so a memory or undefined-behaviour fault stops it.
// Each battle must end (won, lost, left for the menu) or reach its time limit with game time
// running, and the store must afterwards hold only what the game writes.
//
// The run is set by the environment (defaults: the CI share):
//   KORVANE_SOAK_SEED     the first battle's seed (1); battle i has seed SEED + i
//   KORVANE_SOAK_BATTLES  how many battles (200), dealt round the shards
//   KORVANE_SOAK_SECONDS  game seconds a battle may last (90)
// One battle again: KORVANE_SOAK_SEED=<its seed> KORVANE_SOAK_BATTLES=1 soak_tests
// --gtest_filter='*/0'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/app_options.h"
#include "app/common/content_dirs.h"
#include "app/sim/autoplay.h"
#include "backends/headless/headless_host.h"
#include "battle/game_manager.h"
#include "battle/object_pooling.h"
#include "battle/ui_manager.h"
#include "menu/menu.h"
#include "menu/progress_keys.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene_manager.h"
#include "platform/settings_store.h"
#include "platform/ui_elements.h"
#include "platform/ui_events.h"
#include "platform/world.h"
#include "scenes/battle_scene.h"
#include "scenes/game_scenes.h"
#include "units/player_controller.h"

namespace korvane {
namespace {

namespace keys = progress_keys;

constexpr int kShards = 8;  // ctest runs them side by side
constexpr int kLevels = 20;
constexpr int kHeroes = 4;
constexpr int kStallFactor = 3;  // frames allowed per frame of game time, for pauses and menus

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

struct SoakRun {
  std::uint64_t firstSeed = EnvNumber("KORVANE_SOAK_SEED", 1);
  int battles = static_cast<int>(EnvNumber("KORVANE_SOAK_BATTLES", 200));
  double seconds = static_cast<double>(EnvNumber("KORVANE_SOAK_SECONDS", 90));
};

// How the random player plays: gesture after gesture; mostly waiting, so that the enemies
// reach the castle; or taking turns with the player bot, so that battles are won.
enum class Style { kBusy, kIdle, kAssisted };
const char* Name(Style s) {
  switch (s) {
    case Style::kBusy:
      return "busy";
    case Style::kIdle:
      return "idle";
    case Style::kAssisted:
      return "bot assisted";
  }
  return "?";
}

// What one seed sets up: the saved progress and the level the player picked on the map.
struct Setup {
  int level = 0;  // Menu::level
  std::vector<std::pair<std::string, int>> store;
  Style style = Style::kBusy;
};

// A store the game could have written: a level index no higher than the open one, upgrade
// levels 0-9, heroes owned and at most one of them equipped, each key sometimes never written.
Setup MakeSetup(Random& r) {
  Setup s;
  s.level = r.Range(0, kLevels);
  auto maybe = [&](std::string key, int value) {
    if (r.Range(0, 4) != 0) s.store.emplace_back(std::move(key), value);
  };
  maybe(std::string(keys::kLevel), r.Range(s.level, kLevels + 1));
  maybe(std::string(keys::kCoin), r.Range(0, 4) == 0 ? r.Range(0, 1000000) : r.Range(0, 3000));
  for (std::string_view k : keys::kUpgrade)
    maybe(std::string(k), r.Range(0, keys::kTopUpgradeLevel + 1));
  std::vector<int> owned;
  for (int i = 0; i < kHeroes; ++i)
    if (r.Range(0, 2) == 1) {
      s.store.emplace_back(keys::Hero(i), 1);
      owned.push_back(i);
    }
  // Equipping writes every index; a player who never equipped has no such key.
  if (!owned.empty() && r.Range(0, 3) != 0) {
    const int equipped = owned[static_cast<size_t>(r.Range(0, static_cast<int>(owned.size())))];
    for (int i = 0; i < kHeroes; ++i) s.store.emplace_back(keys::UseHero(i), i == equipped ? 1 : 0);
  }
  maybe(std::string(keys::kTutorial), r.Range(0, 4) == 0 ? 0 : 1);
  maybe("music", r.Range(0, 2));
  maybe("sound", r.Range(0, 2));
  const int style = r.Range(0, 5);
  s.style = style < 2 ? Style::kBusy : style < 3 ? Style::kIdle : Style::kAssisted;
  return s;
}

// Every way the store may differ from what the game writes, one message each.
std::vector<std::string> StoreFaults(const SettingsStore& store, const Setup& setup) {
  std::set<std::string> known;
  for (std::string_view k :
       {keys::kLevel, keys::kCoin, keys::kTutorial, keys::kMusic, keys::kSound, keys::kGameSpeed,
        keys::kMusicVolume, keys::kSoundVolume, keys::kColourSafeBars, keys::kFewerEffects})
    known.insert(std::string(k));
  for (std::string_view k : keys::kUpgrade) known.insert(std::string(k));
  for (int i = 0; i < kHeroes; ++i)
    known.insert({keys::Hero(i), keys::UseHero(i), keys::MetHero(i)});
  std::set<std::string> stars;
  for (int i = 0; i < kLevels; ++i) stars.insert({keys::Stars(i), keys::ChallengeStars(i)});
  known.insert(stars.begin(), stars.end());
  for (int i = 0; i < keys::kEnemyKindCount; ++i) known.insert(keys::MetEnemy(i));
  auto before = [&](const std::string& key) {
    for (const auto& [k, v] : setup.store)
      if (k == key) return v;
    return 0;
  };

  std::vector<std::string> faults;
  auto fault = [&](const std::string& key, int value, const char* why) {
    faults.push_back("\"" + key + "\" = " + std::to_string(value) + ": " + why);
  };
  int equipped = 0;
  for (const auto& [key, value] : store.Entries()) {
    const bool upgrade = std::find(std::begin(keys::kUpgrade), std::end(keys::kUpgrade), key) !=
                         std::end(keys::kUpgrade);
    // The achievements and hints a battle may mark (1 once earned or shown), and the defeats.
    const bool told = key.rfind("achievement", 0) == 0 || key.rfind("hint", 0) == 0;
    if (!known.count(key) && !told && key != keys::kDefeats) {
      fault(key, value, "not a key of the game");
    } else if (key == keys::kLevel) {
      if (value < before(key) || value > kLevels)
        fault(key, value, "not an open level from the one before to 20");
    } else if (key == keys::kCoin) {
      if (value < 0) fault(key, value, "coins below 0");
    } else if (upgrade || key.rfind("hero", 0) == 0) {
      // Upgrades and heroes are bought in the menu; a battle only reads them.
      if (value != before(key))
        fault(key, value, ("a battle changed it from " + std::to_string(before(key))).c_str());
    } else if (key == keys::kMusicVolume || key == keys::kSoundVolume) {
      if (value < 1 || value > 100) fault(key, value, "not a volume of 1 to 100");
    } else if (key == keys::kDefeats) {
      if (value < before(key)) fault(key, value, "fewer defeats than before");
    } else if (key == keys::kGameSpeed) {
      if (value != 1 && value != 2) fault(key, value, "not 1 or 2");
    } else if (stars.count(key)) {
      if (value < before(key) || value > keys::kTopStars)
        fault(key, value, "best stars below the ones before or past 3");
    } else if (value != 0 && value != 1) {
      fault(key, value, "not 0 or 1");
    }
    if (key.rfind("usehero", 0) == 0 && value == 1) ++equipped;
  }
  if (equipped > 1) faults.push_back(std::to_string(equipped) + " heroes equipped at once");
  return faults;
}

enum class Outcome { kWon, kLost, kMenu, kLimit };
const char* Name(Outcome o) {
  switch (o) {
    case Outcome::kWon:
      return "won";
    case Outcome::kLost:
      return "lost";
    case Outcome::kMenu:
      return "menu";
    case Outcome::kLimit:
      return "limit";
  }
  return "?";
}

Vec2 Centre(const GameObject& element) {
  float l, b, r, t;
  element.GetComponent<RectTransform>()->ScreenRect(l, b, r, t);
  return {(l + r) / 2, (b + t) / 2};
}

// One battle of the soak: the game from a seed, and a player who does anything at all.
class Battle {
 public:
  Battle(std::uint64_t seed, const SoakRun& run) : seed_(seed), run_(run), r_(seed) {
    setup_ = MakeSetup(r_);
    Log::Clear();
    EngineDef def;
    def.seed = seed;
    def.store = std::make_unique<MemorySettingsStore>();
    for (const auto& [k, v] : setup_.store) def.store->SetInt(k, v);
    def.assets = LoadGameAssets({DefaultContentDir(), {}});
    host_ = std::make_unique<HeadlessHost>(std::move(def));
    bot_ = std::make_unique<Autoplay>(*host_);
    RegisterGameScenes(engine(), {DefaultContentDir()});
    Menu::level = setup_.level;
    engine().LoadSceneNow(kBattleSceneIndex);
  }
  ~Battle() {
    host_.reset();
    Menu::level = 0;
    Log::Clear();
  }

  std::string Describe() const {
    std::ostringstream s;
    s << "seed " << seed_ << ": level " << setup_.level + 1 << ", " << Name(setup_.style)
      << ", store {";
    for (const auto& [k, v] : setup_.store) s << ' ' << k << '=' << v;
    s << " }";
    return s.str();
  }

  // Plays until the battle is over or its time is up; a fault of the game fails the test.
  Outcome Play() {
    const double start = engine().time().seconds();
    const std::int64_t frameCap =
        engine().time().frame() + static_cast<std::int64_t>(run_.seconds * 60 * kStallFactor);
    while (engine().time().seconds() - start < run_.seconds) {
      if (engine().time().frame() > frameCap) {
        std::string shown;
        for (const GameObject* b : Buttons()) shown += " " + b->name;
        ADD_FAILURE() << "game time stood still: " << engine().time().seconds() - start << " s of "
                      << run_.seconds << " after " << frameCap << " frames, time scale "
                      << engine().time().timeScale << ", buttons shown:" << shown;
        return Outcome::kLimit;
      }
      if (engine().scenes().currentName() == "Menu") return Outcome::kMenu;
      const GameManager& gm = *GameManager::instance;
      if (gm.finishGameNotice->activeInHierarchy()) {
        const Outcome o = gm.win ? Outcome::kWon : Outcome::kLost;
        AfterTheEnd();
        return o;
      }
      if (setup_.style == Style::kAssisted && r_.Range(0, 3) == 0)
        bot_->PlayBattle(r_.Range(0.5f, 4.0f));
      // A player who waits still closes the tutorial and the pause panel.
      else if (setup_.style == Style::kIdle && engine().time().timeScale > 0 && r_.Range(0, 5) != 0)
        host_->RunFrames(r_.Range(30, 300));
      else
        Gesture();
    }
    return Outcome::kLimit;
  }

  std::vector<std::string> StoreFaults() const {
    return korvane::StoreFaults(host_->engine().store(), setup_);
  }

 private:
  Engine& engine() { return host_->engine(); }
  float Width() { return static_cast<float>(engine().camera().pixelWidth()); }
  float Height() { return static_cast<float>(engine().camera().pixelHeight()); }

  void Pointer(PointerEvent::Kind kind, Vec2 at, int frames = 1) {
    engine().input().QueuePointer({kind, at});
    host_->RunFrames(frames);
  }
  void Drag(Vec2 from, Vec2 to) {
    Pointer(PointerEvent::Kind::Down, from, r_.Range(1, 30));
    const int moves = r_.Range(0, 12);
    for (int i = 1; i <= moves; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(moves);
      Pointer(PointerEvent::Kind::Move,
              {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, r_.Range(1, 3));
    }
    Pointer(PointerEvent::Kind::Up, to);
  }
  // Anywhere on the screen, now and then a little beyond its edges.
  Vec2 AnyPoint() {
    return {r_.Range(-0.05f, 1.05f) * Width(), r_.Range(-0.05f, 1.05f) * Height()};
  }
  Vec2 FieldPoint() {
    return {r_.Range(0.05f, 0.95f) * Width(), r_.Range(0.15f, 0.85f) * Height()};
  }

  std::vector<const GameObject*> Icons() {
    std::vector<const GameObject*> icons;
    const auto& slots = UIManager::instance->slots;
    for (size_t i = 3; i < slots.size(); ++i) icons.push_back(slots[i]->gameObject());
    return icons;
  }
  std::vector<Vec2> Units() {
    std::vector<Vec2> units;
    const ObjectPooling& pools = *ObjectPooling::instance;
    const std::vector<GameObject*>& heroes = GameManager::instance->hero;
    for (const auto* list : {&pools.pooledAcher, &pools.pooledSword, &pools.pooledWitch, &heroes})
      for (const GameObject* o : *list)
        if (o->activeInHierarchy()) {
          const Vec3 s = engine().camera().WorldToScreen(o->position() + Vec3{0, 0.3f, 0});
          units.push_back({s.x, s.y});
        }
    return units;
  }
  // The buttons a press at their centre reaches: none a panel or its shade lies over (the
  // pause panel's under the settings, say), as a player presses only what shows.
  std::vector<const GameObject*> Buttons() {
    std::vector<const GameObject*> buttons;
    for (const GameObject* o : engine().world().objects())
      if (!o->isTemplate() && o->activeInHierarchy() && o->GetComponent<Button>() &&
          Reaches(engine().ui().HitTest(Centre(*o), engine().world()), o))
        buttons.push_back(o);
    return buttons;
  }
  static bool Reaches(const GameObject* hit, const GameObject* button) {
    for (; hit; hit = hit->parent())
      if (hit == button) return true;
    return false;
  }
  template <typename T>
  const T& Pick(const std::vector<T>& from) {
    return from[static_cast<size_t>(r_.Range(0, static_cast<int>(from.size())))];
  }

  // One thing a player might do.
  void Gesture() {
    const std::vector<const GameObject*> icons = Icons();
    const std::vector<Vec2> units = Units();
    std::vector<const GameObject*> buttons = Buttons();
    // Leaving or restarting ends the battle, so those buttons are pressed rarely; so is the
    // pause panel's settings, where game time stands still for as long as it is open.
    std::erase_if(buttons, [&](const GameObject* b) {
      return (b->name == "home" || b->name == "retry" || b->name == "settings") &&
             r_.Range(0, 20) != 0;
    });
    const bool frozen = engine().time().timeScale == 0;
    const int roll = r_.Range(0, 100);
    // A frozen battle (a notice, the pause) is mostly tapped; a running one at its own odds below.
    if (frozen && !buttons.empty() && roll < 60) {  // NOLINT(bugprone-branch-clone)
      Tap(Centre(*Pick(buttons)));
    } else if (roll < 30 && !icons.empty()) {
      Drag(Centre(*Pick(icons)), FieldPoint());
    } else if (roll < 38 && !icons.empty()) {
      Drag(Centre(*Pick(icons)), Centre(*Pick(icons)));
    } else if (roll < 58 && !units.empty()) {
      const Vec2 from = Pick(units);
      switch (r_.Range(0, 3)) {
        case 0:
          Drag(from, FieldPoint());
          break;
        case 1:
          Drag(from, Pick(units));
          break;
        default:
          Drag(from, from);
          break;  // a press held in place
      }
    } else if (roll < 66 && !buttons.empty()) {
      Tap(Centre(*Pick(buttons)));
    } else if (roll < 76) {
      Tap(AnyPoint());
    } else {
      host_->RunFrames(r_.Range(1, 90));
    }
  }
  void Tap(Vec2 at) {
    Pointer(PointerEvent::Kind::Down, at, r_.Range(1, 4));
    Pointer(PointerEvent::Kind::Up, at);
  }

  // The end notice's buttons lead on: the next level or a retry, or the menu; each is built.
  void AfterTheEnd() {
    const std::vector<const GameObject*> buttons = Buttons();
    if (!buttons.empty()) Tap(Centre(*Pick(buttons)));
    host_->RunFrames(r_.Range(1, 120));
  }

  std::uint64_t seed_;
  const SoakRun& run_;
  Random r_;
  Setup setup_;
  std::unique_ptr<HeadlessHost> host_;
  std::unique_ptr<Autoplay> bot_;
};

class SoakTest : public ::testing::TestWithParam<int> {};

TEST_P(SoakTest, RandomBattlesEndCleanlyAndLeaveAStoreTheGameWrites) {
  const SoakRun run;
  int count[4] = {};
  for (int i = GetParam(); i < run.battles; i += kShards) {
    const std::uint64_t seed = run.firstSeed + static_cast<std::uint64_t>(i);
    Battle battle(seed, run);
    // Printed before it runs, so that a sanitizer's report follows the seed that led to it.
    std::cout << battle.Describe() << std::endl;
    const Outcome outcome = battle.Play();
    ++count[static_cast<int>(outcome)];
    std::cout << "  " << Name(outcome) << std::endl;
    for (const std::string& fault : battle.StoreFaults())
      ADD_FAILURE() << battle.Describe() << ": store " << fault;
    if (HasFailure()) FAIL() << battle.Describe();
  }
  std::cout << "won " << count[0] << ", lost " << count[1] << ", left for the menu " << count[2]
            << ", at the time limit " << count[3] << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Shard, SoakTest, ::testing::Range(0, kShards));

}  // namespace
}  // namespace korvane
