#pragma once
// The endless battle chosen from the map, once the campaign is won: the endless run, or the
// day's battle, which is the same for every player that day. The choice is class-wide, as the
// chosen level is: the battle scene reads it as it is built, and the menu's creation step sets
// it back to the campaign. Its buttons show on the map once the last level is won.
#include <string>

#include "platform/behaviour.h"

namespace korvane {

class GameObject;
class Menu;
class Text;

class EndlessChoice : public Behaviour {
  KORVANE_CLASS(EndlessChoice)
 public:
  enum Mode : int { kCampaign, kEndless, kDaily };
  static int mode;  // a Mode
  static int day;   // the daily battle's day: days since 1970-01-01, UTC

  Menu* menu = nullptr;
  GameObject* buttons = nullptr;  // shown once the last level is won
  Text* bestText = nullptr;

  void OnCreate() override;
  void OnFrame() override;

  void Play(int chosen);  // a Mode: the battle is fought in the last level's place

  static int Today();                 // the day now, UTC
  static std::string DayText(int d);  // "2027-01-03"
  static std::string Title();         // the battle's title on the HUD: "Endless", "Daily"

 private:
  int shownBest_ = -1;
};

}  // namespace korvane
