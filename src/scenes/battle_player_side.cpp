// The player's side of the battle scene. Sections:
//   slots    - each unit icon held as the second child of a drop target, the field target
//   units    - the archer, swordsman, witch and arrow templates on their pools
//   heroes   - the four hero objects with the parts of their rigs
//   command  - the army command with its selection marker and merge effect
#include <string>
#include <string_view>

#include "battle/drag_handeler.h"
#include "battle/slot.h"
#include "battle/ui_manager.h"
#include "platform/animator.h"
#include "platform/layers.h"
#include "platform/particles.h"
#include "platform/physics2d.h"
#include "platform/sprite_renderer.h"
#include "platform/ui_elements.h"
#include "platform/ui_events.h"
#include "platform/world.h"
#include "scenes/battle_parts.h"
#include "scenes/battle_scene.h"
#include "scenes/effects.h"
#include "scenes/rig.h"
#include "units/arrow.h"
#include "units/player_army.h"
#include "units/player_controller.h"

namespace korvane {

namespace {

// The order a unit's animator lists its states in, idle first.
constexpr PlayerController::Act kStateOrder[] = {PlayerController::kIdle, PlayerController::kMove,
                                                 PlayerController::kAction,
                                                 PlayerController::kDeath};

// Each level of a unit kind is a pool of its own; more than a few would be a slip in the file.
constexpr int kMostUnitLevels = 10;

void LoadPlayerClips(BattleScene& s, std::string_view file) {
  const ContentDocument doc = s.content->Open(file);
  std::string error;
  if (!s.engine->animations().LoadClipsFromJson(doc.data, doc.file, error))
    throw ContentError(error);
}

Vec2 Pair(const ContentReader& entry, std::string_view key, float min = -ContentReader::kNoLimit,
          float max = ContentReader::kNoLimit) {
  const ContentReader v = entry.Array(key, 2);
  return {v.At(0).AsFloat(min, max), v.At(1).AsFloat(min, max)};
}

// ---- slots -------------------------------------------------------------------------------

// A slot of the row keeps a frame as its first child and its icon as its second, where the
// drop looks for a twin; the icon lets touches through to the targets below while dragged.
void BuildSlots(BattleScene& s) {
  World& world = *s.world;
  Assets& pictures = s.engine->assets();
  for (size_t i = UIManager::kFixedSlots; i < s.slots.size(); ++i) {
    GameObject* icon = s.slots[i];
    const RectTransform& iconRect = *icon->GetComponent<RectTransform>();
    GameObject* slot = world.Create("slotHolder" + std::to_string(i), s.canvas);
    auto* rect = slot->AddComponent<RectTransform>();
    rect->size = iconRect.size;
    rect->pivot = iconRect.pivot;
    slot->SetLocalPosition(icon->localPosition());
    slot->AddComponent<Slot>();
    GameObject* frame = world.Create("frame", slot);
    auto* frameRect = frame->AddComponent<RectTransform>();
    frameRect->size = iconRect.size;
    frame->AddComponent<Image>()->sprite = pictures.GetPicture("slot_frame");
    icon->SetParent(slot, false);
    icon->SetLocalPosition({0, 0, 0});
    icon->AddComponent<CanvasGroup>();
    icon->AddComponent<DragHandeler>();
  }
  // The field never takes an icon: a target with a child is not an empty slot.
  s.field->AddComponent<Slot>();
  GameObject* ground = s.world->Create("ground", s.field);
  ground->AddComponent<RectTransform>()->size = {0, 0};
}

// ---- units -------------------------------------------------------------------------------

struct Figure {
  GameObject* root;
  Vec2 collider;    // local units, standing on the feet
  float barHeight;  // local units above the feet
};

// What every player figure carries: a collider on "Archer" for the queries, the shadow
// under it and the "healthbar" child, whose horizontal scale shows the health left. The bar's
// back plate hangs from the shadow, so a dying unit, whose shadow goes, drags neither along.
SpriteRenderer* Dress(World& world, Assets& pictures, const Figure& f) {
  f.root->layer = kLayerArcher;
  auto* collider = f.root->AddComponent<BoxCollider2D>();
  collider->size = f.collider;
  collider->offset = {0, f.collider.y * 0.5f};
  auto* shadow = world.Create("shadow", f.root)->AddComponent<SpriteRenderer>();
  shadow->picture = pictures.GetPicture("shadow");
  GameObject* back = world.Create("healthbar_back", shadow->gameObject());
  back->SetLocalPosition({-0.6f, f.barHeight, 0});
  back->AddComponent<SpriteRenderer>()->picture = pictures.GetPicture("healthbar_back");
  AddBarMark(world, pictures, back, "barmark_ally");
  GameObject* bar = world.Create(std::string(PlayerController::kHealthBarName), f.root);
  bar->SetLocalPosition({-0.6f, f.barHeight, 0});
  auto* fill = bar->AddComponent<SpriteRenderer>();
  fill->picture = pictures.GetPicture("healthbar_fill");
  fill->sortingOrder = 1;
  return shadow;
}

// An archer, swordsman or witch: one sprite whose picture each state of its level sets.
void PooledUnit(BattleScene& s, GameObject* root, int index, const char* kind,
                const ContentReader& table, int levels) {
  World& world = *s.world;
  Assets& pictures = s.engine->assets();
  root->SetLocalScale({0.3f, 0.3f, 0});
  auto* sprite = root->AddComponent<SpriteRenderer>();
  sprite->picture = pictures.GetPicture(std::string(kind) + "0");
  auto* anim = root->AddComponent<Animator>();
  for (int level = 0; level < levels; ++level)
    for (PlayerController::Act act : kStateOrder)
      anim->AddState(PlayerController::StateName(index, level, act));
  SpriteRenderer* shadow = Dress(world, pictures, {root, Pair(table, "collider"), 2.8f});
  auto* unit = root->AddComponent<PlayerController>();
  unit->index = index;
  unit->anim = anim;
  unit->spr = sprite;
  unit->shadowSpr = shadow;
  unit->shootRange = table.Float("shootRange", 0);
  const ContentReader health = table.Array("health", static_cast<size_t>(levels));
  for (size_t i = 0; i < health.size(); ++i) unit->health.push_back({health.At(i).AsFloat()});
}

void BuildArrow(BattleScene& s, const ContentReader& table) {
  GameObject* root = s.arrowTemplate;
  // Off "Archer", so that neither a press nor an enemy's search takes an arrow for a unit.
  root->layer = kLayerDefault;
  root->SetLocalScale({0.3f, 0.3f, 0});
  root->AddComponent<SpriteRenderer>()->picture = s.engine->assets().GetPicture("arrow");
  auto* collider = root->AddComponent<BoxCollider2D>();
  collider->isTrigger = true;
  collider->size = Pair(table, "collider");
  root->AddComponent<Arrow>();
}

// ---- heroes ------------------------------------------------------------------------------

// The sprites a hero's drawing order moves, by kind: every hero has the common ones, the knight
// his helmet and eyes, the samurai his arms, eyes, scarf and bands.
std::vector<const char*> HeroSprites(int index) {
  std::vector<const char*> fields = {"bodySpr",   "handRSpr", "swordSpr", "handLSpr",
                                     "sheildSpr", "healdSpr", "legL",     "legR"};
  const auto add = [&](std::initializer_list<const char*> more) {
    fields.insert(fields.end(), more);
  };
  if (index == PlayerController::kKnight || index == PlayerController::kSamurai)
    add({"eyeLSpr", "eyeRSpr", "eyeD1Spr", "eyeD2Spr"});
  if (index == PlayerController::kKnight) add({"helmetSpr"});
  if (index == PlayerController::kSamurai)
    add({"armL", "armR", "scarf", "band", "bandBack1", "bandBack2"});
  return fields;
}

void BuildHero(BattleScene& s, GameObject* hero, const ContentReader& entry,
               const ContentReader& rigs, const ContentReader& table) {
  World& world = *s.world;
  Assets& pictures = s.engine->assets();
  const std::string rig = entry.String("rig", 1);
  const int index = entry.Int("index", PlayerController::kKnight, PlayerController::kSamurai);
  const Camera& camera = s.engine->camera();
  const Vec2 at = Pair(table, "at", 0, 1);  // a point of the screen, as fractions of its sides
  hero->SetLocalPosition(
      camera.ScreenToWorld({at.x * static_cast<float>(camera.pixelWidth()),
                            at.y * static_cast<float>(camera.pixelHeight()), 0}));
  const float scale = index == PlayerController::kSamurai ? 0.4f : 0.3f;
  hero->SetLocalScale({-scale, scale, 0});  // drawn facing left, standing facing the enemies

  auto* anim = hero->AddComponent<Animator>();
  anim->entryState = PlayerController::StateName(index, 0, PlayerController::kIdle);
  for (PlayerController::Act act : kStateOrder) {
    const std::string state = PlayerController::StateName(index, 0, act);
    anim->AddState(state, std::string(rig).append("_").append(state));
  }
  SpriteRenderer* shadow = Dress(world, pictures, {hero, Pair(table, "collider"), 2.3f});
  const std::vector<RigPart> parts = BuildRig(world, hero, rigs.Object(rig), pictures);
  for (const char* dead : {"eyeD1", "eyeD2"})
    if (const RigPart* eye = FindPart(parts, dead)) eye->go->SetActive(false);

  auto* unit = hero->AddComponent<PlayerController>();
  unit->index = index;
  unit->anim = anim;
  unit->shadowSpr = shadow;
  unit->shootRange = table.Float("shootRange", 0);
  static constexpr std::pair<const char*, SpriteRenderer * PlayerController::*> kParts[] = {
      {"bodySpr", &PlayerController::bodySpr},     {"handRSpr", &PlayerController::handRSpr},
      {"swordSpr", &PlayerController::swordSpr},   {"handLSpr", &PlayerController::handLSpr},
      {"sheildSpr", &PlayerController::sheildSpr}, {"healdSpr", &PlayerController::healdSpr},
      {"helmetSpr", &PlayerController::helmetSpr}, {"eyeLSpr", &PlayerController::eyeLSpr},
      {"eyeRSpr", &PlayerController::eyeRSpr},     {"eyeD1Spr", &PlayerController::eyeD1Spr},
      {"eyeD2Spr", &PlayerController::eyeD2Spr},   {"legL", &PlayerController::legL},
      {"legR", &PlayerController::legR},           {"armL", &PlayerController::armL},
      {"armR", &PlayerController::armR},           {"scarf", &PlayerController::scarf},
      {"band", &PlayerController::band},           {"bandBack1", &PlayerController::bandBack1},
      {"bandBack2", &PlayerController::bandBack2}};
  for (const auto& [field, member] : kParts) unit->*member = FindSprite(parts, field);
  const ContentReader rigEntry = rigs.Object(rig);
  for (const char* field : HeroSprites(index)) RequireSprite(parts, rigEntry, field);
}

// ---- command -----------------------------------------------------------------------------

void BuildArmyCommand(BattleScene& s, const ContentReader& table) {
  World& world = *s.world;
  Assets& pictures = s.engine->assets();
  GameObject* root = world.Create("PlayerArmy");
  auto* army = root->AddComponent<PlayerArmy>();
  army->speed = table.Float("speed", 0.01f);

  army->selectedArrow = world.Create("selectedArrow");
  army->selectedArrow->SetLocalScale({0.3f, 0.3f, 0});
  auto* marker = army->selectedArrow->AddComponent<SpriteRenderer>();
  marker->picture = pictures.GetPicture("selection_marker");
  marker->sortingOrder = -1000;  // over the ground, under every unit
  army->selectedArrow->SetActive(false);

  // A glow under the unit being commanded, so the player sees which one the finger holds.
  army->heldHighlight = world.Create("heldHighlight");
  army->heldHighlight->SetLocalScale({0.4f, 0.4f, 0});
  auto* glow = army->heldHighlight->AddComponent<SpriteRenderer>();
  glow->picture = pictures.GetPicture("unit_highlight");
  glow->sortingOrder = -1001;
  army->heldHighlight->SetActive(false);

  const ContentDocument effects = s.content->Open("battle/effects.json");
  army->effect =
      BuildEffect(world, "mergeEffect", root, pictures, effects.root().Object("mergeEffect"));
}

}  // namespace

void BuildPlayerSide(BattleScene& s) {
  LoadPlayerClips(s, "anim/player/units.json");
  LoadPlayerClips(s, "anim/player/heroes.json");
  const ContentDocument unitsDoc = s.content->Open("battle/player_units.json");
  const ContentDocument rigsDoc = s.content->Open("art/rigs.json");
  const ContentReader units = unitsDoc.root();

  BuildSlots(s);

  const int levels = units.Int("levels", 1, kMostUnitLevels);
  PooledUnit(s, s.archerTemplate, PlayerController::kArcher, "archer", units.Object("archer"),
             levels);
  PooledUnit(s, s.swordTemplate, PlayerController::kSword, "sword", units.Object("sword"), levels);
  PooledUnit(s, s.witchTemplate, PlayerController::kWitch, "witch", units.Object("witch"), levels);
  BuildArrow(s, units.Object("arrow"));

  const ContentReader heroes = units.Array("heroes", s.heroes.size());
  for (size_t i = 0; i < s.heroes.size(); ++i)
    BuildHero(s, s.heroes[i], heroes.At(i), rigsDoc.root(), units.Object("hero"));

  BuildArmyCommand(s, units.Object("army"));
}

}  // namespace korvane
