// The still figures of the battle field ("scenery" in content/battle/layout.json): figures of
// content/art/rigs.json with no collider, animator or battle behaviour, so the fight never
// meets them, and one component that draws them among the units by where they stand.
#include <cstdint>
#include <string>
#include <utility>

#include "platform/sprite_renderer.h"
#include "presentation/y_sorter.h"
#include "scenes/battle_parts.h"
#include "scenes/rig.h"
#include "units/skeleton_spr.h"

namespace korvane {

namespace {

// The skeleton's parts by the shieldman rig's sprite fields: the part that is the enemy's
// `healdSpr` is the skeleton's `head`, its `legRSpr` the skeleton's `rightL`.
constexpr std::pair<const char*, SpriteRenderer * SkeletonSpr::*> kSkeletonParts[] = {
    {"healdSpr", &SkeletonSpr::head},    {"eyeLSpr", &SkeletonSpr::headAlive},
    {"bodySpr", &SkeletonSpr::body},     {"handLSpr", &SkeletonSpr::handL},
    {"sheildSpr", &SkeletonSpr::sheild}, {"handRSpr", &SkeletonSpr::handR},
    {"swordSpr", &SkeletonSpr::sword},   {"legLSpr", &SkeletonSpr::legL},
    {"legRSpr", &SkeletonSpr::rightL}};

void SortAsSkeleton(GameObject* figure, const std::vector<RigPart>& parts,
                    const ContentReader& rig) {
  auto* skeleton = figure->AddComponent<SkeletonSpr>();
  for (const auto& [sprite, member] : kSkeletonParts)
    skeleton->*member = RequireSprite(parts, rig, sprite);
}

// Units take minus their screen height in pixels as their order. With its bounds at the world
// heights of the screen rows its order range stands for, the sorter's offset is that same
// order, so the figure is drawn among the units on a screen of any height.
void SortByHeight(GameObject* figure, const Camera& camera) {
  auto* sorter = figure->AddComponent<YSorter>();
  sorter->minY = camera.ScreenToWorld({0, YSorter::kSortingOrderMin, 0}).y;
  sorter->maxY = camera.ScreenToWorld({0, YSorter::kSortingOrderMax, 0}).y;
}

void Tint(const std::vector<RigPart>& parts, Color32 tint) {
  const auto times = [](std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(a * b / 255);
  };
  for (const RigPart& part : parts)
    if (SpriteRenderer* r = part.renderer)
      r->color = {times(r->color.r, tint.r), times(r->color.g, tint.g), times(r->color.b, tint.b),
                  times(r->color.a, tint.a)};
}

}  // namespace

void BuildScenery(BattleScene& s, Assets& pictures, const ContentReader& rigs,
                  const ContentReader& layoutRoot, const BattleLayout& layout) {
  World& world = *s.world;
  const Camera& camera = s.engine->camera();
  const ContentReader list = layoutRoot.Array("scenery");
  // Each is a rig of its own; the field shows two.
  constexpr size_t kMostFigures = 16;
  if (list.size() > kMostFigures) list.Fail("at most " + std::to_string(kMostFigures) + " figures");
  for (size_t i = 0; i < list.size(); ++i) {
    const ContentReader entry = list.At(i);
    // Where units walk past it: inside the deployment field.
    const ContentReader at = entry.Array("at", 2);
    const float x = at.At(0).AsFloat(layout.fieldLeft, 1);
    const float y = at.At(1).AsFloat(layout.fieldBottom, layout.fieldTop);
    const std::string rigName = entry.String("rig", 1);
    if (!rigs.Has(rigName)) entry.Member("rig").Fail("the name of a figure in art/rigs.json");
    const ContentReader rig = rigs.Object(rigName);

    GameObject* figure = world.Create(entry.String("name", 1));
    figure->SetPosition(camera.ScreenToWorld({x * static_cast<float>(camera.pixelWidth()),
                                              y * static_cast<float>(camera.pixelHeight()), 0}));
    const float scale = entry.Float("scale", 0.01f, 10);
    figure->SetLocalScale({scale, scale, 1});
    // Laid down about its feet: a figure lying in the grass is scenery, not a foe on its way.
    if (entry.Has("rotation")) figure->SetRotation(entry.Float("rotation", -360, 360));
    const std::vector<RigPart> parts = BuildRig(world, figure, rig, pictures);
    // Weathered stone, so that no player takes a still skeleton for an enemy.
    if (entry.Has("tint")) Tint(parts, entry.Color("tint"));
    const std::string sorter = entry.String("sorter");
    if (sorter == "SkeletonSpr")
      SortAsSkeleton(figure, parts, rig);
    else if (sorter == "YSorter")
      SortByHeight(figure, camera);
    else
      entry.Member("sorter").Fail(R"("SkeletonSpr" or "YSorter")");
  }
}

}  // namespace korvane
