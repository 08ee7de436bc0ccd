/*
 * Builds one particle effect from one content entry: the object is created and placed, its
 * component is filled with range-checked values, and it is handed back switched off. Whoever
 * receives it has to switch it on to make it play.
 */
#include "scenes/effects.h"

#include "platform/assets.h"
#include "platform/game_object.h"
#include "platform/particles.h"
#include "platform/world.h"

namespace korvane {

ParticleEffect* BuildEffect(World& world, std::string name, GameObject* parent, Assets& pictures,
                            const ContentReader& entry) {
  GameObject* obj = world.Create(std::move(name), parent);
  // Without "at" the object stays where Create put it under its parent.
  if (entry.Has("at")) {
    const ContentReader at = entry.Array("at", 2);
    obj->localPosition = {at.At(0).AsFloat(), at.At(1).AsFloat(), 0};
  }
  auto* fx = obj->AddComponent<ParticleEffect>();
  fx->picture = pictures.PictureNamedBy(entry.Member("picture"));
  // A duration of 0 would end at once; a long one keeps the castle's ruin from freezing the battle.
  fx->duration = entry.Float("duration", 0.05f, 10);
  // Burst and rate may each be 0, so an effect can emit all at once, steadily, or both ways.
  fx->burst = entry.Int("burst", 0, 200);
  fx->rate = entry.Float("rate", 0, 200);
  fx->lifetime = entry.Float("lifetime", 0.05f, 10);
  fx->speed = entry.Float("speed", 0);
  fx->gravity = entry.Float("gravity");
  fx->startSize = entry.Float("startSize", 0);
  fx->endSize = entry.Float("endSize", 0);
  fx->startColor = entry.Color("startColor");
  fx->endColor = entry.Color("endColor");
  fx->sortingOrder = entry.Int("sortingOrder");
  obj->SetActive(false);
  return fx;
}

}  // namespace korvane
