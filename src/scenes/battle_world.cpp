// The battle's world outside the figures: the background layers, the castle and its ruin,
// the player's bare templates.
#include <string>

#include "battle/battle_looks.h"
#include "battle/castle.h"
#include "battle/effect_destroy.h"
#include "battle/game_manager.h"
#include "battle/ui_manager.h"
#include "menu/progress_keys.h"
#include "platform/layers.h"
#include "platform/particles.h"
#include "platform/physics2d.h"
#include "platform/sprite_renderer.h"
#include "scenes/battle_parts.h"
#include "scenes/effects.h"

namespace korvane {

namespace {

// A world sprite stretched over the whole screen, for the background layers.
SpriteRenderer* ScreenSprite(World& world, const Camera& camera, const char* name, int order) {
  GameObject* obj = world.Create(name);
  const float width = static_cast<float>(camera.pixelWidth());
  const float height = static_cast<float>(camera.pixelHeight());
  obj->SetLocalPosition(camera.ScreenToWorld({width * 0.5f, height * 0.5f, 0}));
  // The band pictures are drawn for a 1280 x 720 screen.
  const float unitsWide = 2 * camera.orthographicSize * width / height;
  obj->SetLocalScale({unitsWide * kArtPixelsPerUnit / 1280,
                      2 * camera.orthographicSize * kArtPixelsPerUnit / 720, 1});
  auto* sprite = obj->AddComponent<SpriteRenderer>();
  sprite->sortingOrder = order;
  return sprite;
}

}  // namespace

void BuildBackdrop(World& world, const Camera& camera, UIManager& ui, Assets& pictures,
                   const BattleLayout& layout) {
  ui.bgBehind = ScreenSprite(world, camera, "bgBehind", layout.behindOrder);
  ui.bgMid = ScreenSprite(world, camera, "bgMid", layout.midOrder);
  ui.bgInfont = ScreenSprite(world, camera, "bgInfront", layout.infrontOrder);
  ui.bgBehindSpr = Pictures(pictures, {"bg0_behind", "bg1_behind", "bg2_behind", "bg3_behind"});
  ui.bgMidSpr = Pictures(pictures, {"bg0_mid", "bg1_mid", "bg2_mid", "bg3_mid"});
  ui.bgInfrontSpr =
      Pictures(pictures, {"bg0_infront", "bg1_infront", "bg2_infront", "bg3_infront"});
  ui.bgBehind->picture = ui.bgBehindSpr[0];
  ui.bgMid->picture = ui.bgMidSpr[0];
  ui.bgInfont->picture = ui.bgInfrontSpr[0];
}
// A bare template for the player's side to fill; pool templates are switched off.
GameObject* PlayerTemplate(World& world, const char* name) {
  GameObject* t = world.CreateTemplate(name);
  t->layer = kLayerArcher;
  t->SetActive(false);
  return t;
}

void BuildCastle(BattleScene& s, GameManager& gm, Assets& pictures, const ContentReader& effects,
                 const BattleLayout& layout) {
  World& world = *s.world;
  const Camera& camera = s.engine->camera();
  s.castle = world.Create("Castle");
  s.castle->tag = Castle::kTag;
  s.castle->SetLocalScale({layout.castleScale, layout.castleScale, 1});
  auto* castleSprite = s.castle->AddComponent<SpriteRenderer>();
  castleSprite->picture = pictures.GetPicture("castle");
  // Behind every unit (their orders are minus their screen height), in front of the band's
  // rear and middle layers.
  castleSprite->sortingOrder = layout.castleOrder;
  auto* collider = s.castle->AddComponent<BoxCollider2D>();
  collider->isTrigger = true;
  // Tall enough to cover the whole battle band (a third of the screen's height above and below
  // mid-height at this camera), so no enemy can walk past the castle and never be removed.
  collider->size = layout.castleCollider;
  s.castleBehaviour = s.castle->AddComponent<Castle>();

  const float midHeight = static_cast<float>(camera.pixelHeight()) * 0.5f;
  const Vec3 at{camera.ScreenToWorld({0, 0, 0}).x, camera.ScreenToWorld({0, midHeight, 0}).y, 0};
  GameObject* ruin = world.Create("CastleDestroyEff");
  ruin->SetLocalPosition(at);
  const ContentReader list = effects.Array("castleDestroyEff", 1);
  // Each effect keeps room for its most particles (up to about 2 MB); the castle has four.
  constexpr size_t kMostEffects = 16;
  if (list.size() > kMostEffects) list.Fail("at most " + std::to_string(kMostEffects) + " effects");
  for (size_t i = 0; i < list.size(); ++i) {
    const ContentReader entry = list.At(i);
    ParticleEffect* fx = BuildEffect(world, entry.String("picture", 1), ruin, pictures, entry);
    if (entry.Has("leaves")) {
      const ContentReader leaves = entry.Object("leaves");
      const ContentReader offset = leaves.Array("at", 2);
      const float scale = leaves.Float("scale", 0.01f, 10);
      GameObject* left = world.Create("ruin", fx->gameObject());
      left->SetLocalPosition({offset.At(0).AsFloat(), offset.At(1).AsFloat(), 0});
      left->SetLocalScale({scale, scale, 1});
      auto* sprite = left->AddComponent<SpriteRenderer>();
      sprite->picture = pictures.PictureNamedBy(leaves.Member("picture"));
      sprite->sortingOrder = castleSprite->sortingOrder;
    }
    fx->gameObject()->AddComponent<EffectDestroy>();
    gm.castleDestroyEff.push_back(fx->gameObject());
  }
}

void BuildSpellEffects(BattleScene& s, GameManager& gm, Assets& pictures,
                       const ContentReader& effects) {
  World& world = *s.world;
  s.witchEff =
      BuildEffect(world, "witchEff", s.manager, pictures, effects.Object("witchEff"))->gameObject();
  s.witchEffEnemy =
      BuildEffect(world, "witchEffEnemy", s.manager, pictures, effects.Object("witchEffEnemy"))
          ->gameObject();
  gm.witchEff = s.witchEff->GetComponent<ParticleEffect>();
  gm.witchEffEnemy = s.witchEffEnemy->GetComponent<ParticleEffect>();
}

void BuildHeroes(BattleScene& s, GameManager& gm) {
  for (int i = 0; i < 4; ++i) {
    GameObject* hero = s.world->Create("hero" + std::to_string(i));
    hero->layer = kLayerArcher;
    hero->SetActive(false);
    MarkMet(hero, progress_keys::MetHero(i));
    s.heroes.push_back(hero);
    gm.hero.push_back(hero);
  }
}

// Left of the plate, in front of the bar, a little larger than the picture so the shape reads.
void AddBarMark(World& world, Assets& pictures, GameObject* back, const char* picture) {
  GameObject* mark = world.Create(BattleLooks::kMarkName, back);
  mark->SetLocalPosition({-0.2f, 0, 0});
  mark->SetLocalScale({2.2f, 2.2f, 1});
  auto* sprite = mark->AddComponent<SpriteRenderer>();
  sprite->picture = pictures.GetPicture(picture);
  sprite->sortingOrder = 2;
  mark->SetActive(false);
}

void BuildBattleLooks(BattleScene& s) {
  auto* looks = s.world->Create("BattleLooks")->AddComponent<BattleLooks>();
  looks->allyFill = s.engine->assets().GetPicture("healthbar_fill");
  looks->safeFill = s.engine->assets().GetPicture("healthbar_fill_safe");
  looks->templates = s.bossTemplates;
}

}  // namespace korvane
