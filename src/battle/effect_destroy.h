#pragma once
// On each of the castle's destruction effects: the first one to finish playing stops game
// time, freezing the battle behind the loss notice, and switches itself off.
#include "platform/behaviour.h"

namespace korvane {

class ParticleEffect;

class EffectDestroy : public Behaviour {
  KORVANE_CLASS(EffectDestroy)
 public:
  void OnCreate() override;
  void OnFrame() override;

 private:
  ParticleEffect* castleEff = nullptr;
};

}  // namespace korvane
