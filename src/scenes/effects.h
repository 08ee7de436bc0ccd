#pragma once
// Particle effects from content/battle/effects.json: each entry sets one effect's picture,
// emission, flight, size and colour. None loops: every effect plays once and finishes.
#include <string>

#include "platform/content_reader.h"
#include "platform/math.h"

namespace korvane {

class Assets;
class GameObject;
class ParticleEffect;
class World;

// The effect described by `entry`, on a new switched-off object `name` under `parent`, at the
// entry's optional local offset "at". Throws ContentError for a refused entry.
ParticleEffect* BuildEffect(World& world, std::string name, GameObject* parent, Assets& pictures,
                            const ContentReader& entry);

}  // namespace korvane
