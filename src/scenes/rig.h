#pragma once
// Multi-part figures from content/art/rigs.json: one object per part under the figure's root,
// at its rest pose, with a sprite where the part has a picture.
#include <string>
#include <string_view>
#include <vector>

#include "platform/content_reader.h"

namespace korvane {

class Assets;
class GameObject;
class SpriteRenderer;
class World;

struct RigPart {
  std::string object;  // the part object's name
  std::string sprite;  // the behaviour field its sprite fills; empty for joints
  GameObject* go = nullptr;
  SpriteRenderer* renderer = nullptr;  // null for joints without a picture
};

// Builds `rig` (an entry of rigs.json) under `root`. Throws ContentError for a part whose
// parent is not listed before it.
std::vector<RigPart> BuildRig(World& world, GameObject* root, const ContentReader& rig,
                              Assets& pictures);

// The part named `object`, or null.
const RigPart* FindPart(const std::vector<RigPart>& parts, std::string_view object);
// The sprite of the part that fills the behaviour field `sprite`, or null.
SpriteRenderer* FindSprite(const std::vector<RigPart>& parts, std::string_view sprite);

// The same for a part or sprite the figure's behaviour cannot do without: a rig built from
// `rig` that lacks it throws a ContentError naming the rig's parts and the missing name.
GameObject* RequirePart(const std::vector<RigPart>& parts, const ContentReader& rig,
                        std::string_view object);
SpriteRenderer* RequireSprite(const std::vector<RigPart>& parts, const ContentReader& rig,
                              std::string_view sprite);

}  // namespace korvane
