#pragma once
// What the slot row and the field show a player beside the rules of a drop: the field where a
// held card may be dropped, the mana cost on every card, and for a moment near the drop the
// reason a drop changed nothing ("Army full", "No reserve left", "Drop it on the field") or a
// blacked-out card would not lift ("Not enough mana"). It only watches: the drop, the limits
// and the mana keep deciding everything, and a refusal changes nothing but this notice.
#include <vector>

#include "platform/behaviour.h"
#include "platform/picture.h"

namespace korvane {

class GameObject;
class Image;
class Text;
class UnitManager;

class DropHint : public Behaviour {
  KORVANE_CLASS(DropHint)
 public:
  // The reasons' keys in the text tables.
  static constexpr const char* kArmyFull = "hint.armyFull";
  static constexpr const char* kNoReserve = "hint.noReserve";
  static constexpr const char* kNoMana = "hint.noMana";
  static constexpr const char* kOffField = "hint.offField";
  static constexpr int kShownFrames = 84;  // 1.4 s, the last quarter fading
  static constexpr int kFieldAlpha = 48;   // the field's veil while a card is held

  Image* field = nullptr;         // the drop target "Background", veiled while a card is held
  GameObject* outline = nullptr;  // the field's edges, shown with the veil
  GameObject* canvas = nullptr;   // the HUD's canvas, in reference pixels
  GameObject* notice = nullptr;   // the refusal's plate, on the canvas
  Text* noticeText = nullptr;
  std::vector<UnitManager*> icons;  // the unit icons, each with its cost text
  std::vector<Text*> costs;
  int shownFor = 0;  // frames the notice has still to show

  DropHint() = default;
  DropHint(const DropHint&) = default;

  void OnStart() override;
  void OnFrame() override;

 private:
  struct Held {
    const Picture* picture;
    int unitLevel;
  };

  void Show(const char* reason, float screenX, float screenY);
  void WatchPresses();
  void Explain(float screenX, float screenY);
  bool IconsChanged() const;

  bool watching_ = false;  // a card is held, with the row and the counters as they were
  GameObject* dragged_ = nullptr;
  int unitInBattle_ = 0, totalUnit_ = 0;
  std::vector<Held> row_;
};

}  // namespace korvane
