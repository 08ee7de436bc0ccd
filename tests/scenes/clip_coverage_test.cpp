// Every animation state the game's behaviours play exists as a loaded clip with the callbacks
// those behaviours wait for, at moments that fit their timers; and every animator of the real
// scenes plays only clips that are loaded, on parts that exist, with pictures that have pixels,
// calling methods that a behaviour of its object answers.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animator.h"
#include "platform/assets.h"
#include "platform/behaviour.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/world.h"
#include "scenes/battle_scene.h"
#include "scenes/game_scenes.h"

namespace korvane {
namespace {

constexpr const char* kContent = KORVANE_SOURCE_DIR "/content";
constexpr const char* kAtlas = KORVANE_BINARY_DIR "/art/atlas.json";
constexpr float kCycle = 1.5f;  // the repeating searches and strikes of both sides

class ClipCoverage : public ::testing::Test {
 protected:
  void Build(int scene) {
    EngineDef def;
    def.assets = std::make_unique<Assets>(AssetsDef{kContent, {}});
    std::string error;
    ASSERT_TRUE(def.assets->LoadAtlasIndex(kAtlas, error))
        << error << " (the art target builds it)";
    engine_ = std::make_unique<Engine>(std::move(def));
    GameOptions options;
    options.contentDir = kContent;
    RegisterGameScenes(*engine_, options);
    engine_->LoadSceneNow(scene);
  }

  GameObject* Object(std::string_view name) const {
    for (GameObject* o : engine_->world().objects())
      if (o->name == name) return o;
    return nullptr;
  }

  // The clip a state of the object's animator plays; null (with a failure) when there is none.
  const AnimationClip* ClipOf(std::string_view object, std::string_view state) const {
    const GameObject* o = Object(object);
    const Animator* anim = o ? o->GetComponent<Animator>() : nullptr;
    if (!anim) {
      ADD_FAILURE() << object << " has no animator";
      return nullptr;
    }
    for (const AnimatorState& s : anim->states) {
      if (s.name != state) continue;
      const AnimationClip* clip = engine_->animations().FindClip(s.clip.empty() ? s.name : s.clip);
      if (!clip) ADD_FAILURE() << object << ": state " << state << " plays no loaded clip";
      return clip;
    }
    ADD_FAILURE() << object << " has no state " << state;
    return nullptr;
  }

  std::unique_ptr<Engine> engine_;
};

// How often the clip calls `method` in its first `seconds` of play, counting a loop's later
// cycles; a callback at a clip's very end counts once the end is reached.
int Calls(const AnimationClip& clip, std::string_view method, float seconds) {
  int n = 0;
  for (const AnimationEvent& e : clip.events) {
    if (e.method != method) continue;
    if (!clip.loop) {
      n += e.time <= seconds ? 1 : 0;
      continue;
    }
    // A callback at the end of a cycle and one at the start of the next are the same moment.
    const float first = e.time == clip.length ? clip.length : e.time;
    for (float t = first; t < seconds; t += clip.length) ++n;
  }
  return n;
}

std::vector<std::string> Methods(const AnimationClip& clip) {
  std::vector<std::string> names;
  for (const AnimationEvent& e : clip.events) names.push_back(e.method);
  return names;
}

// What the behaviours need of a state's clip, by the part the state plays in them.
enum class Role {
  Plain,       // move, walk, idle: nothing to call back
  Death,       // plays once, then takes the figure off the field
  Shoot,       // asked for at every aim, never restarted: one release per aim
  Blow,        // asked for at every strike check, never restarted: blows until told otherwise
  Heal,        // the player's witch: asked for 0.1 s after each search, cut by the next one
  EnemySpell,  // the enemy witch: asked for every 1.5 s, never restarted
  HudNotice,   // a HUD text's refusal notice: plays once and goes back to idle
};

void ExpectRole(const AnimationClip& clip, Role role) {
  const std::vector<std::string> methods = Methods(clip);
  const auto only = [&](const char* method) {
    EXPECT_EQ(methods, std::vector<std::string>{method})
        << clip.name << ": one " << method << " per cycle";
  };
  switch (role) {
    case Role::Plain:
      EXPECT_TRUE(methods.empty()) << clip.name << " calls back";
      break;
    case Role::HudNotice:
      EXPECT_TRUE(methods.empty()) << clip.name << " calls back";
      EXPECT_FALSE(clip.loop) << clip.name;
      break;
    case Role::Death:
      only("DisAppear");
      EXPECT_FALSE(clip.loop) << clip.name << ": a death plays once";
      ASSERT_FALSE(clip.events.empty());
      EXPECT_EQ(clip.events[0].time, clip.length)
          << clip.name << ": the figure goes when the death ends";
      break;
    case Role::Shoot:
      only("Shoot");
      EXPECT_EQ(Calls(clip, "Shoot", kCycle), 1) << clip.name << ": one arrow per aim";
      EXPECT_EQ(Calls(clip, "Shoot", 2 * kCycle), 2) << clip.name << ": one arrow at every aim";
      break;
    case Role::Blow:
      only("GiveDame");
      EXPECT_TRUE(clip.loop) << clip.name << ": the strike goes on while the target stands";
      EXPECT_GE(Calls(clip, "GiveDame", kCycle), 1)
          << clip.name << ": a blow between two strike checks";
      break;
    case Role::Heal:
      only("Rescure");
      EXPECT_EQ(Calls(clip, "Rescure", kCycle - 0.1f), 1)
          << clip.name << ": one heal before the next search";
      break;
    case Role::EnemySpell:
      // "Rescure" is her timer's own name: a clip calling it would cast from inside the spell.
      only("Rescure1");
      EXPECT_EQ(Calls(clip, "Rescure1", kCycle), 1) << clip.name;
      EXPECT_EQ(Calls(clip, "Rescure1", 2 * kCycle), 2) << clip.name << ": one landing per cast";
      break;
  }
}

struct Expected {
  std::string object;  // a figure that plays the state
  std::string state;
  Role role;
};

// The state names as the kind tables build them.
std::vector<Expected> PlayerStates() {
  std::vector<Expected> out;
  struct Kind {
    const char* word;
    const char* object;
    const char* action;
    Role role;
  };
  for (const Kind& k : {Kind{"archer", "archer0", "shoot", Role::Shoot},
                        Kind{"sword", "sword0", "attack", Role::Blow},
                        Kind{"witch", "Witch(Clone)", "spell", Role::Heal}}) {
    for (int level = 0; level <= 2; ++level) {
      const std::string base = k.word + std::to_string(level);
      out.push_back({k.object, base + "move", Role::Plain});
      out.push_back({k.object, base + "idle", Role::Plain});
      out.push_back({k.object, base + k.action, k.role});
      out.push_back({k.object, base + "die", Role::Death});
    }
  }
  for (const char* hero : {"hero0", "hero1", "hero2", "hero3"}) {
    out.push_back({hero, "walk", Role::Plain});
    out.push_back({hero, "Idle", Role::Plain});
    out.push_back({hero, "attack", Role::Blow});
    out.push_back({hero, "death1", Role::Death});
  }
  return out;
}

std::vector<Expected> EnemyAndHudStates() {
  std::vector<Expected> out = {
      {"goblin0", "enemy0move", Role::Plain},
      {"goblin0", "enemy0attack", Role::Blow},
      {"goblin0", "enemy0die", Role::Death},
      {"sheildman0", "walk", Role::Plain},
      {"sheildman0", "attack1", Role::Blow},
      {"sheildman0", "death", Role::Death},
      {"enemyWitch", "enemy2move", Role::Plain},
      {"enemyWitch", "enemy2attack", Role::Blow},
      {"enemyWitch", "enemy2die", Role::Death},
      {"enemyWitch", "enemy2spell", Role::EnemySpell},
      {"unitInBattle", "unitlimit", Role::HudNotice},
      {"totalUnit", "totallimit", Role::HudNotice},
  };
  for (const char* boss : {"boss0", "boss1"}) {
    out.push_back({boss, "walk", Role::Plain});
    out.push_back({boss, "attack1", Role::Blow});
    out.push_back({boss, "die", Role::Death});
  }
  return out;
}

TEST_F(ClipCoverage, EveryStateTheGamePlaysHasItsClipAndCallbacks) {
  Build(kBattleSceneIndex);
  for (const auto& table : {PlayerStates(), EnemyAndHudStates()}) {
    for (const Expected& e : table) {
      SCOPED_TRACE(e.object + " " + e.state);
      if (const AnimationClip* clip = ClipOf(e.object, e.state)) ExpectRole(*clip, e.role);
    }
  }
}

// The rules above, tried on clips that break them.
AnimationClip Probe(float length, bool loop, std::vector<AnimationEvent> events) {
  AnimationClip c;
  c.name = "probe";
  c.length = length;
  c.loop = loop;
  c.events = std::move(events);
  return c;
}

TEST(ClipRoles, CatchClipsThatWouldStallOrDoubleTheGame) {
  EXPECT_EQ(Calls(Probe(1.5f, true, {{0.5f, "Shoot"}}), "Shoot", 3), 2);
  EXPECT_EQ(Calls(Probe(0.75f, true, {{0.375f, "Shoot"}}), "Shoot", 3), 4) << "two arrows per aim";
  EXPECT_EQ(Calls(Probe(1.5f, false, {{0.5f, "Shoot"}}), "Shoot", 3), 1)
      << "a shot that is never restarted";
  EXPECT_EQ(Calls(Probe(0.75f, true, {{0.75f, "GiveDame"}}), "GiveDame", 1.5f), 1)
      << "a blow at the cycle's end is the next cycle's start";
  EXPECT_EQ(Calls(Probe(1.0f, false, {{1.0f, "DisAppear"}}), "DisAppear", 100), 1);
  EXPECT_NONFATAL_FAILURE(ExpectRole(Probe(1.0f, false, {{0.9f, "DisAppear"}}), Role::Death),
                          "death ends");
  EXPECT_NONFATAL_FAILURE(
      ExpectRole(Probe(1.5f, true, {{0.9f, "Rescure1"}, {0.9f, "Rescure"}}), Role::EnemySpell),
      "Rescure1");
  EXPECT_NONFATAL_FAILURE(ExpectRole(Probe(1.0f, true, {{0.3f, "Rescure"}}), Role::Heal),
                          "before the next");
}

// A part below `root` by a clip path of child names separated by '/'.
const GameObject* PartAt(const GameObject* root, std::string_view path) {
  while (root && !path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (const GameObject* c : root->children())
      if (c->name == name) next = c;
    root = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return root;
}

bool Answers(const GameObject& o, std::string_view method) {
  for (const auto& c : o.components()) {
    const ClassInfo* info = c->Class();
    if (info && info->FindMethod(method)) return true;
  }
  return false;
}

TEST_F(ClipCoverage, EveryAnimatorPlaysLoadedClipsOnItsOwnPartsAndCallsWhatItsObjectAnswers) {
  Build(kBattleSceneIndex);
  std::set<std::string> seen;  // pooled copies play what their template plays: one look each
  for (const GameObject* o : engine_->world().objects()) {
    const Animator* anim = o->GetComponent<Animator>();
    if (!anim) continue;
    std::string states;
    for (const AnimatorState& s : anim->states)
      states += s.name + "=" + s.clip + ">" + s.next + ";";
    if (!seen.insert(states).second) continue;
    for (const AnimatorState& s : anim->states) {
      SCOPED_TRACE(o->name + " " + s.name);
      const AnimationClip* clip = engine_->animations().FindClip(s.clip.empty() ? s.name : s.clip);
      ASSERT_NE(clip, nullptr) << "no loaded clip";
      if (!s.next.empty()) {
        bool known = false;
        for (const AnimatorState& other : anim->states) known = known || other.name == s.next;
        EXPECT_TRUE(known) << "goes on to " << s.next << ", which is no state of its own";
      }
      for (const AnimationEvent& e : clip->events)
        EXPECT_TRUE(Answers(*o, e.method)) << e.method << " unanswered";
      for (const AnimationTrack& t : clip->tracks) {
        EXPECT_NE(PartAt(o, t.path), nullptr) << "no part " << t.path;
        if (t.property != AnimatedProperty::Picture) continue;
        for (const AnimationKey& k : t.keys) {
          ASSERT_NE(k.picture, nullptr);
          EXPECT_GE(k.picture->page, 0) << "picture " << k.picture->name << " has no pixels";
        }
      }
    }
  }
}

}  // namespace
}  // namespace korvane
