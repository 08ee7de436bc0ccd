#pragma once
// The settings panel, reached from the title, the map and the battle's pause panel: music and
// sound volume, health bars told apart by shape, fewer moving effects, the game speed a battle
// starts at and, in the menu, "Erase progress" behind a confirmation. Every choice is kept in
// the store at once (keys in progress_keys.h); the music and sound switches keep their keys, a
// volume of 0 being the switch off.
#include <vector>

#include "platform/behaviour.h"
#include "platform/picture.h"

namespace korvane {

class GameObject;
class Image;
class Text;

class SettingsPanel : public Behaviour {
  KORVANE_CLASS(SettingsPanel)
 public:
  static constexpr int kVolumeStep = 10;

  GameObject* board = nullptr;    // the panel over its shade, switched on while open
  GameObject* confirm = nullptr;  // the erase's question and its two answers
  Text* musicValue = nullptr;
  Text* soundValue = nullptr;
  Text* barsValue = nullptr;
  Text* effectsValue = nullptr;
  Text* speedValue = nullptr;
  // The battle's music and sound switches, which show a volume of 0 as off (null in the menu).
  Image* musicSwitch = nullptr;
  Image* soundSwitch = nullptr;
  std::vector<const Picture*> musicSpr;  // 0 switched off, 1 switched on
  std::vector<const Picture*> soundSpr;
  // Objects told "ApplySettings" after a choice that changes how the battle looks.
  std::vector<GameObject*> onChange;

  void Open();
  void Close();
  void Music(int steps);  // the volume, up or down by steps of kVolumeStep
  void Sound(int steps);
  void ColourBars();
  void FewerEffects();
  void GameSpeed();
  void AskErase();
  void KeepProgress();  // the erase's "Keep": nothing erased

  void Show();  // every value as the store holds it

 private:
  void Changed();
};

}  // namespace korvane
