// The battle scene, laid out the way the editor would. Sections:
//   content   - the level table and the per-upgrade tables, checked as they are read
//   HUD       - the canvas: field, texts, bars, slot row, switches, countdown, panels
//   world     - camera, background, castle and its effects, pools and templates, enemies
//   build     - BuildBattleScene, in the order the creation steps need
#include "scenes/battle_scene.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "battle/castle.h"
#include "battle/effect_destroy.h"
#include "battle/game_manager.h"
#include "battle/object_pooling.h"
#include "battle/ui_manager.h"
#include "battle/unit_manager.h"
#include "menu/menu.h"
#include "platform/animator.h"
#include "platform/draw_list.h"
#include "platform/layers.h"
#include "platform/log.h"
#include "platform/named_calls.h"
#include "platform/particles.h"
#include "platform/physics2d.h"
#include "platform/scene_manager.h"
#include "platform/sprite_renderer.h"
#include "platform/ui_elements.h"
#include "platform/ui_events.h"
#include "platform/world.h"
#include "presentation/fade_in.h"
#include "scenes/audio_object.h"
#include "scenes/button_click.h"
#include "scenes/effects.h"
#include "scenes/escape_key.h"
#include "scenes/menu_scene.h"
#include "scenes/rig.h"
#include "units/enemy_controller.h"

namespace korvane {

namespace {

// ---- content -----------------------------------------------------------------------------

constexpr size_t kUpgradeLevels = 10;  // stored upgrade levels run 0..9

std::vector<Level> ReadLevels(const ContentReader& root) {
  std::vector<Level> levels;
  const ContentReader list = root.Array("levels", 1);
  for (size_t i = 0; i < list.size(); ++i) {
    const ContentReader entry = list.At(i);
    Level level;
    level.unitPerLevel = entry.Int("unitPerLevel", 0);
    const ContentReader waves = entry.Array("wave", 1);
    // The battle counts enemies in int: a wave's and a level's totals must fit one.
    constexpr long long kMostEnemies = std::numeric_limits<int>::max();
    long long levelEnemies = 0;
    for (size_t w = 0; w < waves.size(); ++w) {
      const ContentReader r = waves.At(w);
      Wave wave{r.Int("goblin", 0), r.Int("sheleman", 0), r.Int("witch", 0), r.Int("boss", 0)};
      const long long enemies = 0LL + wave.goblin + wave.sheleman + wave.witch + wave.boss;
      // A wave is cleared only at an enemy's removal, so an empty one would never end.
      if (enemies == 0) r.Fail("a wave with at least one enemy");
      levelEnemies += enemies;
      if (levelEnemies > kMostEnemies) r.Fail("at most 2147483647 enemies in a level");
      level.wave.push_back(wave);
    }
    levels.push_back(std::move(level));
  }
  return levels;
}

template <class T>
std::vector<T> ReadTable(const ContentReader& root, std::string_view key, size_t minLength) {
  const ContentReader list = root.Array(key, minLength);
  std::vector<T> table;
  for (size_t i = 0; i < list.size(); ++i) {
    if constexpr (std::is_integral_v<T>)
      table.push_back(list.At(i).AsInt(0));
    else
      table.push_back(list.At(i).AsFloat(0));
  }
  return table;
}

void ReadTables(GameManager& gm, const ContentReader& root) {
  gm.castleHp = ReadTable<float>(root, "castleHp", kUpgradeLevels);
  gm.armySize = ReadTable<int>(root, "armySize", kUpgradeLevels);
  gm.manaFillSpeed = ReadTable<float>(root, "manaFillSpeed", kUpgradeLevels);
  gm.fillMinused = ReadTable<float>(root, "fillMinused", kUpgradeLevels);
  gm.swordDame = ReadTable<float>(root, "swordDame", kUpgradeLevels);
  gm.archerDame = ReadTable<float>(root, "archerDame", kUpgradeLevels);
  gm.wizadRescurePercent = ReadTable<float>(root, "wizadRescurePercent", kUpgradeLevels);
  gm.coinReward = ReadTable<int>(root, "coinReward", gm.levels.size());
}

void LoadClips(Engine& engine, const Assets& content, std::string_view file) {
  const ContentDocument doc = content.Open(file);
  std::string error;
  if (!engine.animations().LoadClipsFromJson(doc.data, doc.file, error)) throw ContentError(error);
}

std::vector<const Picture*> Pictures(Assets& pictures,
                                     std::initializer_list<std::string_view> names) {
  std::vector<const Picture*> out;
  for (std::string_view name : names) out.push_back(pictures.GetPicture(name));
  return out;
}

// ---- HUD ---------------------------------------------------------------------------------

class Hud {
 public:
  Hud(World& world, Assets& pictures, const ContentReader& layout)
      : world_(world), pictures_(pictures), layout_(layout) {}

  // An element placed by its layout entry relative to its parent's rectangle.
  GameObject* Element(std::string_view name, GameObject* parent) {
    const ContentReader entry = layout_.Object(name);
    GameObject* obj = world_.Create(std::string(name), parent);
    auto* rect = obj->AddComponent<RectTransform>();
    rect->size = Pair(entry, "size");
    if (entry.Has("pivot")) rect->pivot = Pair(entry, "pivot");
    const Vec2 anchor = Pair(entry, "anchor");
    const Vec2 at = Pair(entry, "at");
    const RectTransform& outer = *parent->GetComponent<RectTransform>();
    obj->localPosition = {(anchor.x - outer.pivot.x) * outer.size.x + at.x,
                          (anchor.y - outer.pivot.y) * outer.size.y + at.y, 0};
    return obj;
  }

  Image* ImageElement(std::string_view name, GameObject* parent) {
    GameObject* obj = Element(name, parent);
    auto* image = obj->AddComponent<Image>();
    image->sprite = pictures_.PictureNamedBy(layout_.Object(name).Member("picture"));
    return image;
  }

  Text* TextElement(std::string_view name, GameObject* parent) {
    GameObject* obj = Element(name, parent);
    auto* text = obj->AddComponent<Text>();
    text->fontSize = layout_.Object(name).Float("fontSize", 1);
    text->bold = true;
    text->outline = kTextOutline;
    return text;
  }

  Image* ButtonElement(std::string_view name, GameObject* parent, GameObject* target,
                       const char* method, int arg) {
    Image* image = ImageElement(name, parent);
    auto* button = image->gameObject()->AddComponent<Button>();
    button->onClick = {ClickBinding(Engine::Get()), {target, method, arg}};
    return image;
  }

  const ContentReader& layout() const { return layout_; }

 private:
  static Vec2 Pair(const ContentReader& entry, std::string_view key) {
    const ContentReader v = entry.Array(key, 2);
    return {v.At(0).AsFloat(), v.At(1).AsFloat()};
  }

  World& world_;
  Assets& pictures_;
  const ContentReader& layout_;
};

constexpr Color32 kNoticeInk{74, 50, 34, 255};  // dark brown on the notice's cream board

// An animator on a HUD text that idles until a deployment refusal plays its state, and goes
// back to idle when that ends, so the next refusal plays it again.
Animator* RefusalAnimator(GameObject* obj, const char* state) {
  auto* anim = obj->AddComponent<Animator>();
  anim->AddState("hud_idle");
  anim->AddState(state, {}, "hud_idle");
  return anim;
}

void BuildHud(BattleScene& s, GameManager& gm, UIManager& ui, Hud& hud, Assets& pictures) {
  World& world = *s.world;
  // The canvas spans the whole screen in reference pixels, scaled as the menu's is, so the
  // HUD keeps its proportions to the screen's short side and its corners to the screen's.
  const Camera& camera = s.engine->camera();
  const float scale = ReferenceFitScale(camera);
  const float width = static_cast<float>(camera.pixelWidth()) / scale;
  const float height = static_cast<float>(camera.pixelHeight()) / scale;

  s.canvas = world.Create("Canvas");
  s.canvas->SetScreenSpaceRoot(true);
  s.canvas->localScale = {scale, scale, 1};
  auto* canvasRect = s.canvas->AddComponent<RectTransform>();
  canvasRect->size = {width, height};
  canvasRect->pivot = {0, 0};

  // The deployment field: from 12.5 % of the width to the right edge, 16.25 % to 85 % of the
  // height.
  s.field = world.Create("Background", s.canvas);
  auto* fieldRect = s.field->AddComponent<RectTransform>();
  fieldRect->pivot = {0, 0};
  fieldRect->size = {width * (1 - 0.125f), height * (0.85f - 0.1625f)};
  s.field->localPosition = {0.125f * width, 0.1625f * height, 0};
  auto* fieldImage = s.field->AddComponent<Image>();
  fieldImage->sprite = pictures.PictureNamedBy(hud.layout().Object("field").Member("picture"));
  fieldImage->color = {255, 255, 255, 0};

  GameObject* wavePlate = hud.ImageElement("wavePlate", s.canvas)->gameObject();
  ui.wave = hud.TextElement("wave", wavePlate);
  hud.ImageElement("waveIcon", wavePlate)->raycastTarget = false;
  GameObject* unitPlate = hud.ImageElement("unitPlate", s.canvas)->gameObject();
  ui.unitInBattle = hud.TextElement("unitInBattle", unitPlate);
  hud.ImageElement("unitIcon", unitPlate)->raycastTarget = false;
  gm.waveAnim = RefusalAnimator(ui.unitInBattle->gameObject(), "unitlimit");
  GameObject* levelPlate = hud.ImageElement("levelPlate", s.canvas)->gameObject();
  ui.levelText = hud.TextElement("levelText", levelPlate);
  GameObject* totalPlate = hud.ImageElement("totalPlate", s.canvas)->gameObject();
  ui.totalUnit = hud.TextElement("totalUnit", totalPlate);
  hud.ImageElement("totalIcon", totalPlate)->raycastTarget = false;
  gm.totalAnim = RefusalAnimator(ui.totalUnit->gameObject(), "totallimit");

  GameObject* castleBar = hud.ImageElement("castleBar", s.canvas)->gameObject();
  ui.castleHealthBar = hud.ImageElement("castleHealthBar", castleBar);
  ui.castleHealthBar->fillMethod = Image::Fill::Horizontal;
  ui.castleHealthBar->gameObject()->GetComponent<RectTransform>()->pivot = {0, 0.5f};
  GameObject* manaBar = hud.ImageElement("manaBar", s.canvas)->gameObject();
  ui.manaStatus = hud.ImageElement("manaStatus", manaBar);
  ui.manaStatus->fillMethod = Image::Fill::Horizontal;
  ui.manaStatus->gameObject()->GetComponent<RectTransform>()->pivot = {0, 0.5f};

  hud.ButtonElement("pause", s.canvas, s.manager, "Pause", 0);

  Image* countDownDisc = hud.ImageElement("countDownDisc", s.canvas);
  // The countdown is only shown: a drop on it must reach the field beneath.
  countDownDisc->raycastTarget = false;
  gm.coutDownObj = countDownDisc->gameObject();
  ui.countDown = hud.TextElement("countDown", gm.coutDownObj);
  ui.countDown->text = "3";

  ui.winNotice = Pictures(
      pictures, {"notice_win_board", "notice_win_ribbon", "notice_win_wings", "notice_win_text"});
  ui.loseNotice = Pictures(pictures, {"notice_lose_board", "notice_lose_ribbon",
                                      "notice_lose_wings", "notice_lose_text"});
  gm.musicSpr = Pictures(pictures, {"music_off", "music_on"});
  gm.soundSpr = Pictures(pictures, {"sound_off", "sound_on"});
}

// A dim shade over the whole canvas that takes every press, so nothing on the field or in the
// slot row answers while a panel shows, as the tutorial's shade does.
GameObject* Shade(World& world, Assets& pictures, GameObject* canvas, const char* name) {
  GameObject* shade = world.Create(name, canvas);
  auto* rect = shade->AddComponent<RectTransform>();
  rect->size = canvas->GetComponent<RectTransform>()->size;
  rect->pivot = {0, 0};
  auto* image = shade->AddComponent<Image>();
  image->sprite = pictures.GetPicture("ui_white");
  image->color = {0, 0, 0, 140};
  return shade;
}

// The pause panel and the end notice over their shades, then the music and sound switches in
// front of both, so they stay within reach. Built after the player's side has added the slot
// holders to the canvas, since a later sibling lies in front.
void BuildHudOverlays(BattleScene& s, GameManager& gm, UIManager& ui, Hud& hud, Assets& pictures) {
  World& world = *s.world;
  gm.pausePanel = Shade(world, pictures, s.canvas, "PauseShade");
  GameObject* pausePanel = hud.ImageElement("pausePanel", gm.pausePanel)->gameObject();
  hud.ButtonElement("resume", pausePanel, s.manager, "Pause", 2);
  hud.ButtonElement("retry", pausePanel, s.manager, "Pause", 1);
  hud.ButtonElement("home", pausePanel, s.manager, "Pause", 3);
  gm.pausePanel->SetActive(false);

  gm.finishGameNotice = Shade(world, pictures, s.canvas, "FinishGameNotice");
  ui.doiCanh = hud.ImageElement("doiCanh", gm.finishGameNotice);
  ui.noticeBoard = hud.ImageElement("noticeBoard", gm.finishGameNotice);
  ui.arrow = hud.ImageElement("arrow", gm.finishGameNotice);
  ui.noticeText = hud.ImageElement("noticeText", gm.finishGameNotice);
  GameObject* retryOrNext =
      hud.ButtonElement("retryOrNext", gm.finishGameNotice, s.manager, "RetryNext", 0)
          ->gameObject();
  ui.retryOrNextLevel = hud.TextElement("retryOrNextLevel", retryOrNext);
  ui.coinsEarned = hud.TextElement("coinsEarned", gm.finishGameNotice);
  ui.coinsEarned->color = kNoticeInk;
  ui.coinsEarned->outline = {};
  const ContentReader star = hud.layout().Object("star");
  for (int i = 0; i < 3; ++i) {
    Image* image = hud.ImageElement("star", gm.finishGameNotice);
    image->gameObject()->name = "star" + std::to_string(i);
    image->gameObject()->localPosition.x += star.Float("spacing") * static_cast<float>(i - 1);
    image->raycastTarget = false;
    ui.stars.push_back(image);
  }
  ui.starFull = pictures.GetPicture("star_full");
  ui.starEmpty = pictures.GetPicture(star.String("picture", 1));
  GameObject* toMenu =
      hud.ButtonElement("toMenu", gm.finishGameNotice, s.manager, "ToMenu", 0)->gameObject();
  hud.TextElement("toMenuText", toMenu)->text = "Menu";
  gm.finishGameNotice->AddComponent<FadeIn>();
  gm.finishGameNotice->SetActive(false);

  ui.music = hud.ButtonElement("music", s.canvas, s.manager, "MusicAndSound", 0);
  ui.sound = hud.ButtonElement("sound", s.canvas, s.manager, "MusicAndSound", 1);
}

// More slots than a screen's width holds would be a slip in the file, not a row.
constexpr int kMostSlots = 32;

// The slot row: the first entries are fixed pictures, the rest unit icons. Their creation
// steps come before the display's, which draws the row.
void BuildSlotRow(BattleScene& s, UIManager& ui, Hud& hud, Assets& pictures) {
  const ContentReader row = hud.layout().Object("slotRow");
  const int count = row.Int("count", 1, kMostSlots);
  const float spacing = row.Float("spacing", 0);
  ui.slotLock = pictures.GetPicture("slotLock");
  ui.slotUnlock = pictures.GetPicture("slotUnlock");
  const auto archer = Pictures(pictures, {"icon_archer0", "icon_archer1", "icon_archer2"});
  const auto sword = Pictures(pictures, {"icon_sword0", "icon_sword1", "icon_sword2"});
  const auto witch = Pictures(pictures, {"icon_witch0", "icon_witch1", "icon_witch2"});
  for (int i = 0; i < count; ++i) {
    GameObject* slot = hud.Element("slotRow", s.canvas);
    slot->name = "slot" + std::to_string(i);
    slot->localPosition.x += spacing * static_cast<float>(i);
    auto* image = slot->AddComponent<Image>();
    image->sprite = ui.slotLock;
    auto* icon = slot->AddComponent<UnitManager>();
    icon->unitSprite = {archer[0], sword[0], witch[0]};
    icon->archerSprite = archer;
    icon->swordSprite = sword;
    icon->witchSprite = witch;
    ui.slots.push_back(image);
    s.slots.push_back(slot);
    if (i >= 3) s.icons.push_back(icon);
  }
}

// ---- world -------------------------------------------------------------------------------

// A world sprite stretched over the whole screen, for the background layers.
SpriteRenderer* ScreenSprite(World& world, const Camera& camera, const char* name, int order) {
  GameObject* obj = world.Create(name);
  const float width = static_cast<float>(camera.pixelWidth());
  const float height = static_cast<float>(camera.pixelHeight());
  obj->localPosition = camera.ScreenToWorld({width * 0.5f, height * 0.5f, 0});
  // The band pictures are drawn for a 1280 x 720 screen.
  const float unitsWide = 2 * camera.orthographicSize * width / height;
  obj->localScale = {unitsWide * kArtPixelsPerUnit / 1280,
                     2 * camera.orthographicSize * kArtPixelsPerUnit / 720, 1};
  auto* sprite = obj->AddComponent<SpriteRenderer>();
  sprite->sortingOrder = order;
  return sprite;
}

// The health bar of an enemy figure: the scaled fill ("healthbar") and its back plate, which
// hangs from the shadow, so a dying enemy, whose shadow goes, drags neither along.
GameObject* HealthBar(World& world, GameObject* figure, const SpriteRenderer& shadow,
                      Assets& pictures, float height) {
  GameObject* back = world.Create("healthbar_back", shadow.gameObject());
  back->localPosition = {-0.6f, height, 0};
  back->AddComponent<SpriteRenderer>()->picture = pictures.GetPicture("healthbar_back");
  GameObject* bar = world.Create("healthbar", figure);
  bar->localPosition = {-0.6f, height, 0};
  bar->localScale = {1, 1.5f, 0};
  auto* fill = bar->AddComponent<SpriteRenderer>();
  fill->picture = pictures.GetPicture("healthbar_fill_enemy");
  fill->sortingOrder = 1;
  return bar;
}

// A template root on the layer "enemy" with its trigger collider, animator and controller.
EnemyController* EnemyFigure(GameObject* root, int index, Vec2 colliderSize,
                             std::initializer_list<std::pair<const char*, const char*>> states) {
  root->layer = kLayerEnemy;
  root->localScale = {
      index == EnemyController::kSheildman || index == EnemyController::kBoss ? 0.3f : -0.3f, 0.3f,
      0};
  auto* collider = root->AddComponent<BoxCollider2D>();
  collider->isTrigger = true;
  collider->size = colliderSize;
  collider->offset = {0, colliderSize.y * 0.5f};
  auto* anim = root->AddComponent<Animator>();
  for (const auto& [state, clip] : states) anim->AddState(state, clip);
  auto* enemy = root->AddComponent<EnemyController>();
  enemy->index = index;
  enemy->attackRange = 1;
  return enemy;
}

SpriteRenderer* Shadow(World& world, GameObject* figure, Assets& pictures, const char* picture) {
  auto* shadow = world.Create("shadow", figure)->AddComponent<SpriteRenderer>();
  shadow->picture = pictures.GetPicture(picture);
  return shadow;
}

GameObject* SingleSpriteEnemy(World& world, Assets& pictures, const char* name, int index,
                              const char* picture, float rescurePercent) {
  GameObject* root = world.CreateTemplate(name);
  root->AddComponent<SpriteRenderer>()->picture = pictures.GetPicture(picture);
  const std::string kind = "enemy" + std::to_string(index);
  const std::string move = kind + "move", attack = kind + "attack", die = kind + "die",
                    spell = kind + "spell";
  EnemyController* enemy =
      index == EnemyController::kEnemyWitch
          ? EnemyFigure(
                root, index, {1.6f, 2.6f},
                {{move.c_str(), ""}, {attack.c_str(), ""}, {die.c_str(), ""}, {spell.c_str(), ""}})
          : EnemyFigure(root, index, {1.6f, 2.4f},
                        {{move.c_str(), ""}, {attack.c_str(), ""}, {die.c_str(), ""}});
  enemy->rescurePercent = rescurePercent;
  enemy->shadowSpr = Shadow(world, root, pictures, "shadow");
  enemy->healthBar = HealthBar(world, root, *enemy->shadowSpr, pictures, 2.8f);
  root->SetActive(false);
  return root;
}

GameObject* Sheildman(World& world, Assets& pictures, const ContentReader& rigs) {
  GameObject* root = world.CreateTemplate("sheildman");
  EnemyController* e = EnemyFigure(
      root, EnemyController::kSheildman, {1.6f, 2.6f},
      {{"walk", "sheildman_walk"}, {"attack1", "sheildman_attack1"}, {"death", "sheildman_death"}});
  e->shadowSpr = Shadow(world, root, pictures, "shadow");
  const ContentReader rig = rigs.Object("shieldman");
  const std::vector<RigPart> parts = BuildRig(world, root, rig, pictures);
  static constexpr std::pair<const char*, GameObject * EnemyController::*> kParts[] = {
      {"hip", &EnemyController::hip},   {"body", &EnemyController::body},
      {"armR", &EnemyController::armR}, {"sword", &EnemyController::sword},
      {"armL", &EnemyController::armL}, {"sheild", &EnemyController::sheild},
      {"head", &EnemyController::head}, {"headAlive", &EnemyController::headAlive},
      {"legL", &EnemyController::legL}, {"legR", &EnemyController::legR}};
  for (const auto& [object, member] : kParts) e->*member = RequirePart(parts, rig, object);
  static constexpr std::pair<const char*, SpriteRenderer * EnemyController::*> kSprites[] = {
      {"bodySpr", &EnemyController::bodySpr},     {"handRSpr", &EnemyController::handRSpr},
      {"swordSpr", &EnemyController::swordSpr},   {"handLSpr", &EnemyController::handLSpr},
      {"sheildSpr", &EnemyController::sheildSpr}, {"healdSpr", &EnemyController::healdSpr},
      {"eyeLSpr", &EnemyController::eyeLSpr},     {"legLSpr", &EnemyController::legLSpr},
      {"legRSpr", &EnemyController::legRSpr}};
  for (const auto& [field, member] : kSprites) e->*member = RequireSprite(parts, rig, field);
  e->healthBar = HealthBar(world, root, *e->shadowSpr, pictures, 3.0f);
  root->SetActive(false);
  return root;
}

// Boss templates stay switched on, so that each new copy starts at once.
GameObject* Boss(World& world, Assets& pictures, const ContentReader& rigs, const char* name) {
  GameObject* root = world.CreateTemplate(name);
  EnemyController* e =
      EnemyFigure(root, EnemyController::kBoss, {2.0f, 3.2f},
                  {{"walk", "boss_walk"}, {"attack1", "boss_attack1"}, {"die", "boss_die"}});
  e->shadowSpr = Shadow(world, root, pictures, "shadow_big");
  const ContentReader rig = rigs.Object(name);
  const std::vector<RigPart> parts = BuildRig(world, root, rig, pictures);
  static constexpr std::pair<const char*, SpriteRenderer * EnemyController::*> kSprites[] = {
      {"bodySpr", &EnemyController::bodySpr},   {"handLSpr", &EnemyController::handLSpr},
      {"handRSpr", &EnemyController::handRSpr}, {"Club", &EnemyController::Club},
      {"healdSpr", &EnemyController::healdSpr}, {"jaw", &EnemyController::jaw},
      {"eyeAngry", &EnemyController::eyeAngry}, {"eyeDead", &EnemyController::eyeDead},
      {"skirt", &EnemyController::skirt},       {"skirtUpper", &EnemyController::skirtUpper},
      {"legLSpr", &EnemyController::legLSpr},   {"legRSpr", &EnemyController::legRSpr}};
  for (const auto& [field, member] : kSprites) e->*member = RequireSprite(parts, rig, field);
  RequirePart(parts, rig, "eyeDead")->SetActive(false);
  e->healthBar = HealthBar(world, root, *e->shadowSpr, pictures, 3.6f);
  return root;
}

// A bare template for the player's side to fill; pool templates are switched off.
GameObject* PlayerTemplate(World& world, const char* name) {
  GameObject* t = world.CreateTemplate(name);
  t->layer = kLayerArcher;
  t->SetActive(false);
  return t;
}

void BuildCastle(BattleScene& s, GameManager& gm, Assets& pictures, const ContentReader& effects) {
  World& world = *s.world;
  const Camera& camera = s.engine->camera();
  s.castle = world.Create("Castle");
  s.castle->tag = "castle";
  s.castle->localScale = {0.5f, 0.5f, 1};
  auto* castleSprite = s.castle->AddComponent<SpriteRenderer>();
  castleSprite->picture = pictures.GetPicture("castle");
  // Behind every unit (their orders are minus their screen height), in front of the band's
  // rear and middle layers.
  castleSprite->sortingOrder = -30000;
  auto* collider = s.castle->AddComponent<BoxCollider2D>();
  collider->isTrigger = true;
  // Tall enough to cover the whole battle band (a third of the screen's height above and below
  // mid-height at this camera), so no enemy can walk past the castle and never be removed.
  collider->size = {3, 14};
  s.castleBehaviour = s.castle->AddComponent<Castle>();

  const float midHeight = static_cast<float>(camera.pixelHeight()) * 0.5f;
  const Vec3 at{camera.ScreenToWorld({0, 0, 0}).x, camera.ScreenToWorld({0, midHeight, 0}).y, 0};
  GameObject* ruin = world.Create("CastleDestroyEff");
  ruin->localPosition = at;
  const ContentReader list = effects.Array("castleDestroyEff", 1);
  for (size_t i = 0; i < list.size(); ++i) {
    const ContentReader entry = list.At(i);
    ParticleEffect* fx = BuildEffect(world, entry.String("picture", 1), ruin, pictures, entry);
    if (entry.Has("leaves")) {
      const ContentReader leaves = entry.Object("leaves");
      const ContentReader offset = leaves.Array("at", 2);
      const float scale = leaves.Float("scale", 0.01f, 10);
      GameObject* left = world.Create("ruin", fx->gameObject());
      left->localPosition = {offset.At(0).AsFloat(), offset.At(1).AsFloat(), 0};
      left->localScale = {scale, scale, 1};
      auto* sprite = left->AddComponent<SpriteRenderer>();
      sprite->picture = pictures.PictureNamedBy(leaves.Member("picture"));
      sprite->sortingOrder = castleSprite->sortingOrder;
    }
    fx->gameObject()->AddComponent<EffectDestroy>();
    gm.castleDestroyEff.push_back(fx->gameObject());
  }
}

// The pairs of layers whose colliders meet, by name.
std::vector<std::pair<int, int>> ReadMeetingLayers(const ContentReader& physics) {
  const ContentReader meet = physics.Array("meet");
  std::vector<std::pair<int, int>> pairs;
  for (size_t i = 0; i < meet.size(); ++i) {
    const ContentReader pair = meet.At(i).AsArray(2);
    int layers[2];
    for (size_t k = 0; k < 2; ++k) {
      const ContentReader name = pair.At(k);
      layers[k] = NameToLayer(name.AsString());
      if (layers[k] < 0) name.Fail("a layer name (Default, Archer or enemy)");
    }
    pairs.emplace_back(layers[0], layers[1]);
  }
  return pairs;
}

}  // namespace

// ---- build -------------------------------------------------------------------------------

void BuildBattleScene(Engine& engine, const AssetsDef& contentDef) {
  const Assets content(contentDef);
  const ContentDocument levelsDoc = content.Open("battle/levels.json");
  const ContentDocument tablesDoc = content.Open("battle/tables.json");
  const ContentDocument hudDoc = content.Open("battle/hud.json");
  const ContentDocument rigsDoc = content.Open("art/rigs.json");
  const ContentDocument effectsDoc = content.Open("battle/effects.json");
  engine.physics().MeetOnly(ReadMeetingLayers(content.Open("battle/physics.json").root()));
  LoadClips(engine, content, "anim/enemies.json");
  LoadClips(engine, content, "anim/hud.json");

  World& world = engine.world();
  Assets& pictures = engine.assets();
  Camera& camera = engine.camera();
  camera.orthographicSize = kBattleOrthographicSize;
  camera.position = {0, 0, 0};

  BattleScene s;
  s.engine = &engine;
  s.world = &world;
  s.content = &content;

  BuildAudioObject(world);

  SpriteRenderer* bgBehind = ScreenSprite(world, camera, "bgBehind", -32000);
  SpriteRenderer* bgMid = ScreenSprite(world, camera, "bgMid", -31000);
  SpriteRenderer* bgInfront = ScreenSprite(world, camera, "bgInfront", 31000);

  s.manager = world.Create("GameManager");
  s.manager->AddComponent<EscapeKey>();
  // The behaviours are filled here and put on their objects at the end; the display's object
  // comes after the slot row, since its creation step draws the row from the icons' own.
  UIManager ui;
  GameManager gm;
  gm.levels = ReadLevels(levelsDoc.root());
  // The map only offers levels of the table; a level chosen from elsewhere (a script, an old
  // --level) is fought as the nearest level the table has rather than read past it.
  const int lastLevel = static_cast<int>(gm.levels.size()) - 1;
  if (Menu::level < 0 || Menu::level > lastLevel) {
    const int chosen = Menu::level;
    Menu::level = std::clamp(Menu::level, 0, lastLevel);
    Log::Write("battle: level index " + std::to_string(chosen) +
               " is not in the level table; fighting level index " + std::to_string(Menu::level));
  }
  ReadTables(gm, tablesDoc.root());
  const ContentReader tables = tablesDoc.root();
  const ContentReader layout = hudDoc.root();
  Hud hud(world, pictures, layout);
  BuildHud(s, gm, ui, hud, pictures);
  BuildSlotRow(s, ui, hud, pictures);
  s.ui = world.Create("UIManager");
  ui.manaStatus->fillAmount = tables.Float("startMana", 0, 1);
  ui.bgBehind = bgBehind;
  ui.bgMid = bgMid;
  ui.bgInfont = bgInfront;
  ui.bgBehindSpr = Pictures(pictures, {"bg0_behind", "bg1_behind", "bg2_behind", "bg3_behind"});
  ui.bgMidSpr = Pictures(pictures, {"bg0_mid", "bg1_mid", "bg2_mid", "bg3_mid"});
  ui.bgInfrontSpr =
      Pictures(pictures, {"bg0_infront", "bg1_infront", "bg2_infront", "bg3_infront"});
  bgBehind->picture = ui.bgBehindSpr[0];
  bgMid->picture = ui.bgMidSpr[0];
  bgInfront->picture = ui.bgInfrontSpr[0];

  const ContentReader effects = effectsDoc.root();
  BuildCastle(s, gm, pictures, effects);
  s.witchEff =
      BuildEffect(world, "witchEff", s.manager, pictures, effects.Object("witchEff"))->gameObject();
  s.witchEffEnemy =
      BuildEffect(world, "witchEffEnemy", s.manager, pictures, effects.Object("witchEffEnemy"))
          ->gameObject();
  gm.witchEff = s.witchEff->GetComponent<ParticleEffect>();
  gm.witchEffEnemy = s.witchEffEnemy->GetComponent<ParticleEffect>();

  for (int i = 0; i < 4; ++i) {
    GameObject* hero = world.Create("hero" + std::to_string(i));
    hero->layer = kLayerArcher;
    hero->SetActive(false);
    s.heroes.push_back(hero);
    gm.hero.push_back(hero);
  }

  const ContentReader rigs = rigsDoc.root();
  s.arrowTemplate = PlayerTemplate(world, "arrow");
  s.archerTemplate = PlayerTemplate(world, "archer");
  s.swordTemplate = PlayerTemplate(world, "sword");
  s.witchTemplate = PlayerTemplate(world, "Witch");
  s.goblinTemplate =
      SingleSpriteEnemy(world, pictures, "goblin", EnemyController::kGoblin, "goblin", 0);
  s.sheildmanTemplate = Sheildman(world, pictures, rigs);
  s.enemyWitchTemplate =
      SingleSpriteEnemy(world, pictures, "enemyWitch", EnemyController::kEnemyWitch, "enemy_witch",
                        tables.Float("enemyWitchRescurePercent", 0));
  s.bossTemplates = {Boss(world, pictures, rigs, "boss0"), Boss(world, pictures, rigs, "boss1")};
  gm.boss = s.bossTemplates;
  // Each boss the level sends is a new copy of either template, made now so that the copy in
  // the middle of the battle allocates nothing.
  int bosses = 0;
  for (const Wave& w : gm.level().wave) bosses += w.boss;
  for (GameObject* t : s.bossTemplates) world.PrepareCopies(*t, bosses);

  s.poolObject = world.Create("ObjectPooling");
  ObjectPooling pools;
  pools.arrow = s.arrowTemplate;
  pools.archer = s.archerTemplate;
  pools.sword = s.swordTemplate;
  pools.witch = s.witchTemplate;
  pools.goblin = s.goblinTemplate;
  pools.sheildman = s.sheildmanTemplate;
  pools.enemyWitch = s.enemyWitchTemplate;

  s.gameManager = static_cast<GameManager*>(s.manager->AddComponent(gm.Clone()));
  s.uiManager = static_cast<UIManager*>(s.ui->AddComponent(ui.Clone()));
  s.pooling = static_cast<ObjectPooling*>(s.poolObject->AddComponent(pools.Clone()));

  BuildPlayerSide(s);
  BuildSpeedSwitch(s);
  BuildHudOverlays(s, *s.gameManager, *s.uiManager, hud, pictures);
  BuildTutorial(s);
  engine.animations().CheckParts(world);
}

void RegisterBattleScene(Engine& engine, AssetsDef content) {
  engine.scenes().Register(kBattleSceneIndex, "Battle", [&engine, content = std::move(content)] {
    BuildBattleScene(engine, content);
    CheckCallsByName(engine.world());  // a misspelt name stops the game, as bad content does
  });
}

}  // namespace korvane
