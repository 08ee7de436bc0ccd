#pragma once
// How the battle looks by the settings panel's choices, which change nothing of what happens:
// health bars safe for colour-blind players (allies' fill blue instead of green, and a round
// mark beside an ally's bar, a pointed one beside an enemy's, so the sides differ in shape as
// well as colour), and fewer moving effects (particle effects run as before, drawing from the
// battle's random source in the same way, but are not drawn). Applied at the start and again
// whenever the panel changes a choice; boss templates are dressed too, as bosses are copied
// from them during the battle.
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/picture.h"

namespace korvane {

class GameObject;
class ParticleEffect;

class BattleLooks : public Behaviour {
  KORVANE_CLASS(BattleLooks)
 public:
  static constexpr const char* kMarkName = "barmark";

  const Picture* allyFill = nullptr;   // the plain ally bar
  const Picture* safeFill = nullptr;   // the colour-blind ally bar
  std::vector<GameObject*> templates;  // copied during the battle (the bosses)

  void OnStart() override;
  void ApplySettings();

 private:
  struct Faded {
    ParticleEffect* effect;
    Color32 start, end;  // as content made them
  };
  void Dress(GameObject& o, bool safe, bool still);
  void DressTree(GameObject& o, bool safe, bool still);  // an object and everything under it
  std::vector<Faded> effects_;
  bool gathered_ = false;
};

}  // namespace korvane
