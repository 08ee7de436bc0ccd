#pragma once
// The player bot. It looks at what a player sees (the slot icons and their blackout, the mana
// bar, the units on the field and the enemies' positions, the panels that are up) and acts
// only through the pointer: it drags icons onto the field or onto their twins, presses a unit
// and drags it onto its twin or back to its post, and taps buttons. It never writes the game's
// state itself, and it draws no random numbers, so a seed and a script give one game.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "backends/headless/headless_host.h"
#include "platform/math.h"

namespace korvane {

class GameObject;

// How one battle went, read off the battle screen when it ended (or when time ran out).
struct BattleReport {
  int level = 0;      // 0-based level index
  bool over = false;  // the end notice is up
  bool won = false;
  double seconds = 0;      // game time from the battle's start
  float castleHealth = 0;  // left at the end
  float castleFull = 0;    // at the start
  int unitsFallen = 0;
  int coinsEarned = 0;

  nlohmann::json ToJson() const;
};

class Autoplay {
 public:
  static constexpr int kDecisionFrames = 20;  // frames between two looks at the field

  explicit Autoplay(HeadlessHost& host) : host_(host), engine_(host.engine()) {}

  // Plays the running battle scene until its end notice shows or `maxSeconds` of frames pass.
  // The tutorial, when it shows, is read and closed through its buttons.
  BattleReport PlayBattle(double maxSeconds);

  // The `autoplay [SECONDS]` script command: presses the end notice's button when a battle has
  // ended, then plays the battle; what it prints.
  nlohmann::json Command(double maxSeconds);

  // Gestures, each run frame by frame through the host.
  // A press and release on the element's centre; throws when another element is in front.
  void Tap(const GameObject& element);
  void Tap(std::string_view name);  // the first active object of that name
  void Drag(Vec2 from, Vec2 to, int moves);
  void Wait(int frames) { host_.RunFrames(frames); }

  HeadlessHost& host() { return host_; }

 private:
  bool Decide();  // one look at the battle and at most one gesture; false when none was made

  HeadlessHost& host_;
  Engine& engine_;
};

}  // namespace korvane
