/*
 * Turns a rig's flat list of parts into a tree of game objects, and finds finished parts by object
 * or sprite name. BuildRig looks parents up among the parts made so far, so the list's order
 * matters. Its result is then passed to the Find functions, which answer null for a missing name,
 * or to the Require ones, which wrap them and fail through the rig's reader instead.
 */
#include "scenes/rig.h"

#include "platform/assets.h"
#include "platform/game_object.h"
#include "platform/sprite_renderer.h"
#include "platform/world.h"

namespace korvane {

namespace {

// The largest rig has 19 parts. A boss's rig is built twice for each boss of a level, so its
// parts are capped like the level's bosses, and the battle's objects stay bounded.
constexpr size_t kMostParts = 64;

}  // namespace

std::vector<RigPart> BuildRig(World& world, GameObject* root, const ContentReader& rig,
                              Assets& pictures) {
  std::vector<RigPart> parts;
  const ContentReader list = rig.Array("parts", 1);
  // Checked before the loop, so a list that is too long is refused before any object is created.
  if (list.size() > kMostParts) list.Fail("at most " + std::to_string(kMostParts) + " parts");
  for (size_t i = 0; i < list.size(); ++i) {
    const ContentReader entry = list.At(i);
    RigPart part;
    part.object = entry.String("object", 1);
    part.sprite = entry.String("sprite");
    const std::string parentName = entry.String("parent");
    GameObject* parent = root;
    if (!parentName.empty()) {
      const RigPart* p = FindPart(parts, parentName);
      if (!p) entry.Member("parent").Fail("the name of a part listed earlier");
      parent = p->go;
    }
    part.go = world.Create(part.object, parent);
    // Relative to the parent part, not to the figure's root.
    part.go->SetLocalPosition({entry.Float("x"), entry.Float("y"), 0});
    if (!entry.String("picture").empty()) {
      part.renderer = part.go->AddComponent<SpriteRenderer>();
      part.renderer->picture = pictures.PictureNamedBy(entry.Member("picture"));
      part.renderer->sortingOrder = entry.Int("order");
    }
    // Added only when complete, so a part that names itself as its parent is not found and is
    // refused.
    parts.push_back(std::move(part));
  }
  return parts;
}

const RigPart* FindPart(const std::vector<RigPart>& parts, std::string_view object) {
  // With duplicate names the first part wins. The result points into `parts`, so it must not be
  // kept while the vector grows.
  for (const RigPart& p : parts)
    if (p.object == object) return &p;
  return nullptr;
}

SpriteRenderer* FindSprite(const std::vector<RigPart>& parts, std::string_view sprite) {
  // Joints have an empty sprite name; without the first test a search for "" would match one of
  // them.
  for (const RigPart& p : parts)
    if (!sprite.empty() && p.sprite == sprite) return p.renderer;
  return nullptr;
}

GameObject* RequirePart(const std::vector<RigPart>& parts, const ContentReader& rig,
                        std::string_view object) {
  const RigPart* p = FindPart(parts, object);
  if (!p) rig.Member("parts").Fail("a part whose object is \"" + std::string(object) + "\"");
  return p->go;
}

SpriteRenderer* RequireSprite(const std::vector<RigPart>& parts, const ContentReader& rig,
                              std::string_view sprite) {
  // Null also when the named part has no picture, which is why the message asks for a part with
  // one.
  SpriteRenderer* s = FindSprite(parts, sprite);
  if (!s)
    rig.Member("parts").Fail("a part with a picture whose sprite is \"" + std::string(sprite) +
                             "\"");
  return s;
}

}  // namespace korvane
