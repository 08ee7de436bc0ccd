/*
 * Turns the running battle into a snapshot in screen pixels and the snapshot into at most one
 * drag. LookAtBattle gathers units, enemies and icons from the battle's singletons and the world;
 * each rule then picks its candidates by distance, health or level and returns true right after
 * its drag. A drag runs frames, which makes the snapshot's positions stale, so a rule must not go
 * on using it afterwards. Before a unit is picked up, a physics query confirms that the press
 * would find that very unit.
 */
#include "app/sim/autoplay_rules.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "app/sim/autoplay.h"
#include "battle/game_manager.h"
#include "battle/object_pooling.h"
#include "battle/slot.h"
#include "battle/ui_manager.h"
#include "battle/unit_manager.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/layers.h"
#include "platform/physics2d.h"
#include "platform/ui_elements.h"
#include "platform/ui_events.h"
#include "platform/world.h"
#include "units/enemy_controller.h"
#include "units/player_army.h"
#include "units/player_controller.h"
#include "units/unit_kind.h"

namespace korvane {

namespace {

// With the press and the release a drag by a rule takes 10 frames.
constexpr int kDragMoves = 8;
constexpr int kTopIconLevel = 2;       // the icon and merge tables end at level 2
constexpr float kWounded = 0.7f;       // of full health: a witch is worth a place
constexpr float kFrontLine = 0.5f;     // of the screen width: archers and witches stay behind it
constexpr float kGate = 0.22f;         // of the screen width: an enemy this near the castle is met
constexpr float kFinishReach = 0.25f;  // of the screen height: well inside an archer's range
constexpr float kGuardReach = 0.05f;   // of the screen height: a guard this near is there already

// Where each kind takes its post, in fractions of the screen width.
constexpr float kPostX[] = {0.22f, 0.34f, 0.16f};
// Neighbours of a kind stand apart, so that a press finds the one it means.
constexpr float kSpread[] = {0, 0.08f, -0.08f, 0.16f, -0.16f, 0.04f, -0.04f, 0.12f, -0.12f, 0.2f};

// The kind an icon deploys, numbered as the unit numbers it; -1 for a picture of no kind, which
// the slot row would not deploy.
int KindOfPicture(std::string_view name) {
  switch (UnitKindOfPicture(name)) {
    case UnitKind::Archer:
      return PlayerController::kArcher;
    case UnitKind::Sword:
      return PlayerController::kSword;
    case UnitKind::Witch:
      return PlayerController::kWitch;
    case UnitKind::None:
      break;
  }
  return -1;
}

// An icon's level is not stored anywhere on it: it is the position of its sprite in the picture
// table of its kind, so the second picture means level 1. Slots without a sprite, a table or a
// match in that table are left out.
std::vector<Icon> ReadIcons(const UIManager& ui) {
  std::vector<Icon> icons;
  for (size_t i = UIManager::kFixedSlots; i < ui.slots.size(); ++i) {
    const Image* image = ui.slots[i];
    const UnitManager* table = image->gameObject()->GetComponent<UnitManager>();
    if (!image->sprite || !table) continue;
    const int kind = KindOfPicture(image->sprite->name);
    if (kind < 0) continue;
    const auto& pictures = kind == PlayerController::kArcher  ? table->archerSprite
                           : kind == PlayerController::kSword ? table->swordSprite
                                                              : table->witchSprite;
    const auto at = std::find(pictures.begin(), pictures.end(), image->sprite);
    if (at == pictures.end()) continue;
    icons.push_back({image->gameObject(), Centre(*image->gameObject()), image->sprite->name, kind,
                     static_cast<int>(at - pictures.begin()), image->raycastTarget});
  }
  return icons;
}

std::vector<FieldUnit> ReadUnits(Engine& engine, const ObjectPooling& pools,
                                 const GameManager& gm) {
  std::vector<FieldUnit> units;
  auto add = [&](const std::vector<GameObject*>& list) {
    for (GameObject* o : list) {
      // The pools list inactive objects too; only those active on the field count.
      if (!o->activeInHierarchy()) continue;
      auto* unit = o->GetComponent<PlayerController>();
      if (!unit || unit->currentHealth <= 0) continue;
      const Vec3 s = engine.camera().WorldToScreen(o->position());
      units.push_back({unit, {s.x, s.y}});
    }
  };
  add(pools.pooledAcher);
  add(pools.pooledSword);
  add(pools.pooledWitch);
  add(gm.hero);
  return units;
}

std::vector<FieldEnemy> ReadEnemies(Engine& engine) {
  std::vector<FieldEnemy> enemies;
  for (const GameObject* o : engine.world().objects()) {
    if (o->isTemplate() || !o->activeInHierarchy()) continue;
    const auto* enemy = o->GetComponent<EnemyController>();
    // The health test is below 0, not at 0: an enemy at exactly 0 that is not yet marked isDie
    // stays in the list, where FinishStandingEnemy can still find it by its empty bar.
    if (!enemy || enemy->isDie || enemy->curretnHealth < 0) continue;
    const Vec3 s = engine.camera().WorldToScreen(o->position());
    enemies.push_back({{s.x, s.y}, enemy->healthBar->localScale().x == 0});
  }
  return enemies;
}

// Presses and drops both search this one layer, for melee units as well as archers.
int ArcherMask() {
  static constexpr int mask = LayerMask({kLayerArcher});
  return mask;
}

// A little above the feet, inside the unit's collider.
Vec2 PressPoint(const BattleLook& look, const FieldUnit& u) {
  const Vec3 p =
      look.engine.camera().WorldToScreen(u.unit->gameObject()->position() + Vec3{0, 0.3f, 0});
  return {p.x, p.y};
}

// Whether a press at `screen` finds the unit, and no other in front of it.
bool PressFinds(const BattleLook& look, const FieldUnit& u, Vec2 screen) {
  const Vec3 w = look.engine.camera().ScreenToWorld({screen.x, screen.y, 0});
  // A ray of length 0 is a point test: it reports a collider lying under the press itself.
  const RaycastHit2D hit = look.engine.physics().Raycast({w.x, w.y}, {0, 0}, 0, ArcherMask());
  return hit.collider && hit.collider->gameObject() == u.unit->gameObject();
}

// Left squared to spare the root, so any reach compared with it must be squared as well.
float SquaredDistance(Vec2 a, Vec2 b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

float HealthShare(const PlayerController& unit) {
  return unit.currentHealth / unit.rootHealth;
}

// Whether a drop of `held` on `twin` finds the twin first, as the army command's merge does.
bool DropFindsTwin(const BattleLook& look, const FieldUnit& held, const FieldUnit& twin) {
  std::vector<Collider2D*> found;
  const Vec3 drop = twin.unit->gameObject()->position();
  look.engine.physics().OverlapCircleAll({drop.x, drop.y}, PlayerArmy::kDropRadius, ArcherMask(),
                                         found);
  // The held unit may itself stand within the drop radius and must not hide the twin.
  std::erase_if(found, [&](Collider2D* c) { return c->gameObject() == held.unit->gameObject(); });
  return !found.empty() && found.front()->gameObject() == twin.unit->gameObject();
}

}  // namespace

Vec2 Centre(const GameObject& element) {
  float l, b, r, t;
  element.GetComponent<RectTransform>()->ScreenRect(l, b, r, t);
  return {(l + r) / 2, (b + t) / 2};
}

BattleLook LookAtBattle(Engine& engine) {
  // A battle must be running: the three singletons are used here without a null check. PlayBattle
  // tests for the GameManager before each decision.
  const GameManager& gm = *GameManager::instance;
  const int cap = gm.level().unitPerLevel;
  return {engine,
          static_cast<float>(engine.camera().pixelWidth()),
          static_cast<float>(engine.camera().pixelHeight()),
          ReadUnits(engine, *ObjectPooling::instance, gm),
          ReadEnemies(engine),
          ReadIcons(*UIManager::instance),
          gm.unitInBattle >= cap || gm.totalUnit <= 0};
}

// The target is the leftmost enemy within the gate zone, on a screen 1000 pixels wide one left of
// 220. The pointer goes into look.enemies, so it lives as long as the look.
bool MeetEnemyAtGate(Autoplay& bot, const BattleLook& look) {
  const Vec2* gate = nullptr;
  for (const FieldEnemy& e : look.enemies)
    if (e.screen.x < kGate * look.width && (!gate || e.screen.x < gate->x)) gate = &e.screen;
  if (!gate) return false;
  const FieldUnit* guard = nullptr;
  float best = 0;
  for (const FieldUnit& u : look.units) {
    if (!u.unit->IsMelee() || u.unit->beingAttack) continue;
    const float d = SquaredDistance(u.screen, *gate);
    // The distance is compared first, so the physics query runs only for a unit that would become
    // the new best.
    if ((!guard || d < best) && PressFinds(look, u, PressPoint(look, u))) guard = &u, best = d;
  }
  // On a screen 720 pixels high the reach is 36 pixels, compared as 1296. Returning false for a
  // guard already there lets the later rules have their turn; otherwise this one would drag the
  // same guard again at each look.
  if (!guard || best <= kGuardReach * kGuardReach * look.height * look.height) return false;
  bot.Drag(PressPoint(look, *guard), {gate->x + kGuardReach * look.height, gate->y}, kDragMoves);
  return true;
}

bool MergeTwinIcons(Autoplay& bot, const BattleLook& look) {
  const std::vector<Icon>& icons = look.icons;
  // Starting b after a visits each pair once and never pairs an icon with itself. The first match
  // in slot order wins.
  for (size_t a = 0; a < icons.size(); ++a)
    for (size_t b = a + 1; b < icons.size(); ++b)
      if (icons[a].ready && icons[b].ready && icons[a].level < kTopIconLevel &&
          icons[a].picture == icons[b].picture) {
        bot.Drag(icons[a].centre, icons[b].centre, kDragMoves);
        return true;
      }
  return false;
}

bool MergeWoundedTwins(Autoplay& bot, const BattleLook& look) {
  if (!look.full) return false;
  const FieldUnit* held = nullptr;
  const FieldUnit* twin = nullptr;
  // Two health shares add up to 2 for a pair at full health, so 3 lets the first usable pair in. A
  // pair at full health therefore qualifies too, when no other pair is worse off.
  float worst = 3;
  for (const FieldUnit& h : look.units)
    for (const FieldUnit& d : look.units) {
      // Both must have the same kind and level, with the level still below the merge limit; units
      // numbered above kWitch are passed over.
      if (&h == &d || h.unit->index != d.unit->index || h.unit->index > PlayerController::kWitch ||
          h.unit->unitLevel != d.unit->unitLevel || d.unit->unitLevel >= PlayerArmy::kMaxMergeLevel)
        continue;
      const float share = HealthShare(*h.unit) + HealthShare(*d.unit);
      // Pairs come up in both orders, and this keeps the one where the weaker unit is held. With
      // equal shares both orders pass, so the second gets a try if the first could not be pressed
      // or dropped.
      if (HealthShare(*h.unit) > HealthShare(*d.unit) || share >= worst) continue;
      if (!PressFinds(look, h, PressPoint(look, h)) || !DropFindsTwin(look, h, d)) continue;
      worst = share;
      held = &h;
      twin = &d;
    }
  if (!held) return false;
  bot.Drag(PressPoint(look, *held), PressPoint(look, *twin), kDragMoves);
  return true;
}

bool DeployWantedKind(Autoplay& bot, const BattleLook& look) {
  if (look.full) return false;
  int count[3] = {0, 0, 0};
  bool wounded = false;
  for (const FieldUnit& u : look.units) {
    // Melee units count as swords whatever their index, which keeps the subscript inside the three
    // counters.
    const int kind = u.unit->IsMelee() ? PlayerController::kSword : u.unit->index;
    ++count[kind];
    if (u.unit->index <= PlayerController::kSword &&
        u.unit->currentHealth < u.unit->rootHealth * kWounded)
      wounded = true;
  }
  // Without a call for a witch the mix tends to two archers per sword. An empty field gives 0 < 1,
  // a sword; one sword alone gives 2 < 1, which fails, so an archer; one sword and two archers
  // give 2 < 3, a sword again.
  int want = PlayerController::kArcher;
  if (count[PlayerController::kWitch] == 0 && wounded && count[0] + count[1] >= 2)
    want = PlayerController::kWitch;
  else if (count[PlayerController::kSword] * 2 < count[PlayerController::kArcher] + 1)
    want = PlayerController::kSword;
  const Icon* pick = nullptr;
  // The wanted kind beats a higher level, and level decides only between icons equal in that
  // respect. On a tie the earlier slot stays. When no wanted icon is ready, one of another kind
  // can still be picked.
  auto better = [&](const Icon& icon) {
    if (!icon.ready) return false;
    if (!pick) return true;
    const bool wanted = icon.kind == want, pickWanted = pick->kind == want;
    if (wanted != pickWanted) return wanted;
    return icon.level > pick->level;
  };
  for (const Icon& icon : look.icons)
    if (better(icon)) pick = &icon;
  // A witch takes a place only when she has someone to heal.
  if (!pick || (pick->kind == PlayerController::kWitch && want != PlayerController::kWitch))
    return false;
  // The lane of the enemy nearest the castle, or the middle of the spawn band.
  float lane = 0.55f * look.height;
  // Starts beyond the right edge, so that an enemy still off the screen can set the lane too.
  float nearest = look.width * 2;
  for (const FieldEnemy& e : look.enemies)
    if (e.screen.x < nearest) nearest = e.screen.x, lane = e.screen.y;
  // The number already on the field chooses the offset: the third unit of a kind has count 2 and
  // goes 0.08 of the height below the lane's value, 57.6 pixels at a height of 720. After ten the
  // offsets start again, and the clamp keeps the result between 0.2 and 0.78 of the height.
  const float spread = kSpread[count[pick->kind] % std::size(kSpread)] * look.height;
  const Vec2 target{kPostX[pick->kind] * look.width,
                    std::clamp(lane + spread, 0.2f * look.height, 0.78f * look.height)};
  // Only a release over the field itself deploys.
  World& world = look.engine.world();
  // A target covered by something else gives up this look without a gesture, leaving the turn to
  // the next rule.
  if (look.engine.ui().HitTest(target, world) != world.Find(Slot::kFieldName)) return false;
  bot.Drag(pick->centre, target, kDragMoves);
  return true;
}

bool FinishStandingEnemy(Autoplay& bot, const BattleLook& look) {
  for (const FieldEnemy& e : look.enemies) {
    if (!e.emptyBar) continue;
    const FieldUnit* archer = nullptr;
    float best = 0;
    for (const FieldUnit& u : look.units) {
      if (u.unit->index != PlayerController::kArcher) continue;
      const float d = SquaredDistance(u.screen, e.screen);
      if ((!archer || d < best) && PressFinds(look, u, PressPoint(look, u))) archer = &u, best = d;
    }
    // At a height of 720 the reach is 180 pixels. An archer already within it is left alone to
    // shoot, and the search goes on to the next enemy with an empty bar.
    if (archer && best > kFinishReach * kFinishReach * look.height * look.height) {
      bot.Drag(PressPoint(look, *archer), {e.screen.x - kFinishReach * look.height, e.screen.y},
               kDragMoves);
      return true;
    }
  }
  return false;
}

bool RecallWanderers(Autoplay& bot, const BattleLook& look) {
  const bool finishing = std::any_of(look.enemies.begin(), look.enemies.end(),
                                     [](const FieldEnemy& e) { return e.emptyBar; });
  // Without this the two rules would pull one archer back and forth, since FinishStandingEnemy may
  // send it past the front line.
  if (finishing) return false;
  for (const FieldUnit& u : look.units) {
    if (u.unit->IsMelee() || u.screen.x < kFrontLine * look.width) continue;
    const Vec2 press = PressPoint(look, u);
    if (!PressFinds(look, u, press)) continue;
    // Only the x changes; the unit keeps its lane. The subscript relies on units that are not
    // melee having an index within the three posts.
    bot.Drag(press, {kPostX[u.unit->index] * look.width, u.screen.y}, kDragMoves);
    return true;
  }
  return false;
}

}  // namespace korvane
