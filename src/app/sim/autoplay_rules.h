#pragma once
// The bot's rules. At each look it reads the battle as a player sees it (a BattleLook), then
// tries its rules in order; the first that makes a gesture ends the look. Each rule acts only
// through the bot's gestures.
#include <string>
#include <vector>

#include "platform/math.h"

namespace korvane {

class Autoplay;
class Engine;
class GameManager;
class GameObject;
class PlayerController;

struct Icon {
  const GameObject* obj;
  Vec2 centre;
  std::string picture;
  int kind;  // PlayerController kinds 0..2
  int level;
  bool ready;  // not blacked out for want of mana
};

struct FieldUnit {
  PlayerController* unit;
  Vec2 screen;
};

struct FieldEnemy {
  Vec2 screen;
  bool emptyBar;  // standing with its health bar gone: a sword no longer strikes it, an arrow does
};

struct BattleLook {
  Engine& engine;
  float width, height;  // of the screen, in pixels
  std::vector<FieldUnit> units;
  std::vector<FieldEnemy> enemies;  // the living ones, bosses included
  std::vector<Icon> icons;          // the slot row's icons, fixed entries left out
  bool full;                        // no deployment is possible: the cap or the army is reached
};

BattleLook LookAtBattle(Engine& engine);
Vec2 Centre(const GameObject& element);  // a UI element's centre on the screen

using AutoplayRule = bool (*)(Autoplay& bot, const BattleLook& look);  // true: it made a gesture

// An enemy at the gate: the nearest free melee unit goes to meet it, so that it stops there.
bool MeetEnemyAtGate(Autoplay& bot, const BattleLook& look);
// Twin icons make one icon of the next level, for nothing but a drag.
bool MergeTwinIcons(Autoplay& bot, const BattleLook& look);
// With the army at its cap, two wounded twins make one whole unit of the next level and free a
// place.
bool MergeWoundedTwins(Autoplay& bot, const BattleLook& look);
// Below the cap, the kind the field lacks most is deployed in the lane of the nearest enemy.
bool DeployWantedKind(Autoplay& bot, const BattleLook& look);
// An enemy whose bar is gone stands until an arrow finishes it: the nearest archer walks into
// range, just behind it.
bool FinishStandingEnemy(Autoplay& bot, const BattleLook& look);
// An archer or witch that wandered past the front line walks back to its post, unless an
// archer is out there to finish an enemy.
bool RecallWanderers(Autoplay& bot, const BattleLook& look);

inline constexpr AutoplayRule kAutoplayRules[] = {MeetEnemyAtGate,     MergeTwinIcons,
                                                  MergeWoundedTwins,   DeployWantedKind,
                                                  FinishStandingEnemy, RecallWanderers};

}  // namespace korvane
