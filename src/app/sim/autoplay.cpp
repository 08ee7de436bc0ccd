#include "app/sim/autoplay.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/castle.h"
#include "battle/game_manager.h"
#include "battle/object_pooling.h"
#include "battle/ui_manager.h"
#include "battle/unit_manager.h"
#include "menu/menu.h"
#include "menu/tutorial.h"
#include "platform/game_object.h"
#include "platform/layers.h"
#include "platform/physics2d.h"
#include "platform/settings_store.h"
#include "platform/ui_elements.h"
#include "platform/ui_events.h"
#include "platform/world.h"
#include "units/enemy_controller.h"
#include "units/player_army.h"
#include "units/player_controller.h"

namespace korvane {

nlohmann::json BattleReport::ToJson() const {
  return {{"level", level + 1},
          {"over", over},
          {"won", won},
          {"seconds", seconds},
          {"castleHealth", castleHealth},
          {"castleFull", castleFull},
          {"unitsFallen", unitsFallen},
          {"coinsEarned", coinsEarned}};
}

namespace {

constexpr int kDragMoves = 8;
constexpr int kFirstIcon = 3;          // the row's first entries are fixed pictures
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

struct Icon {
  const GameObject* obj;
  Vec2 centre;
  std::string picture;
  int kind;  // PlayerController kinds 0..2
  int level;
  bool ready;  // not blacked out for want of mana
};

struct FieldUnit {
  PlayerController* unit;
  Vec2 screen;
};

Vec2 Centre(const GameObject& element) {
  float l, b, r, t;
  element.GetComponent<RectTransform>()->ScreenRect(l, b, r, t);
  return {(l + r) / 2, (b + t) / 2};
}

int KindOfPicture(const std::string& name) {
  if (name.find("cher") != std::string::npos) return PlayerController::kArcher;
  if (name.find("word") != std::string::npos) return PlayerController::kSword;
  return PlayerController::kWitch;
}

std::vector<Icon> ReadIcons(const UIManager& ui) {
  std::vector<Icon> icons;
  for (size_t i = kFirstIcon; i < ui.slots.size(); ++i) {
    const Image* image = ui.slots[i];
    const UnitManager* table = image->gameObject()->GetComponent<UnitManager>();
    if (!image->sprite || !table) continue;
    const int kind = KindOfPicture(image->sprite->name);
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

struct FieldEnemy {
  Vec2 screen;
  bool emptyBar;  // standing with its health bar gone: a sword no longer strikes it, an arrow does
};

// The living enemies, bosses included.
std::vector<FieldEnemy> ReadEnemies(Engine& engine) {
  std::vector<FieldEnemy> enemies;
  for (const GameObject* o : engine.world().objects()) {
    if (o->isTemplate() || !o->activeInHierarchy()) continue;
    const auto* enemy = o->GetComponent<EnemyController>();
    if (!enemy || enemy->isDie || enemy->curretnHealth < 0) continue;
    const Vec3 s = engine.camera().WorldToScreen(o->position());
    enemies.push_back({{s.x, s.y}, enemy->healthBar->localScale.x == 0});
  }
  return enemies;
}

int ArcherMask() {
  static const int mask = LayerMask({"Archer"});
  return mask;
}

}  // namespace

void Autoplay::Tap(const GameObject& element) {
  const Vec2 at = Centre(element);
  if (engine_.ui().HitTest(at, engine_.world()) != &element)
    throw std::runtime_error("autoplay: " + element.name +
                             " is not the frontmost element at its centre");
  engine_.input().QueuePointer({PointerEvent::Kind::Down, at});
  host_.RunFrames(1);
  engine_.input().QueuePointer({PointerEvent::Kind::Up, at});
  host_.RunFrames(1);
}

void Autoplay::Tap(std::string_view name) {
  const GameObject* element = engine_.world().Find(name);
  if (!element) throw std::runtime_error("autoplay: no " + std::string(name) + " is shown");
  Tap(*element);
}

void Autoplay::Drag(Vec2 from, Vec2 to, int moves) {
  engine_.input().QueuePointer({PointerEvent::Kind::Down, from});
  host_.RunFrames(1);
  for (int i = 1; i <= moves; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(moves);
    engine_.input().QueuePointer(
        {PointerEvent::Kind::Move, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}});
    host_.RunFrames(1);
  }
  engine_.input().QueuePointer({PointerEvent::Kind::Up, to});
  host_.RunFrames(1);
}

BattleReport Autoplay::PlayBattle(double maxSeconds) {
  BattleReport report;
  report.level = Menu::level;
  const double startTime = engine_.time().seconds();
  const int startCoins = engine_.store().GetInt("coin");
  if (Castle::instance) report.castleFull = Castle::instance->health;
  const std::int64_t lastFrame =
      engine_.time().frame() + static_cast<std::int64_t>(maxSeconds * 60);
  while (engine_.time().frame() < lastFrame) {
    const GameManager* gm = GameManager::instance;
    if (!gm) throw std::runtime_error("autoplay: no battle is running");
    if (gm->finishGameNotice->activeInHierarchy()) {
      report.over = true;
      break;
    }
    Decide();
    host_.RunFrames(kDecisionFrames);
  }
  const GameManager& gm = *GameManager::instance;
  report.won = gm.win;
  report.seconds = engine_.time().seconds() - startTime;
  report.castleHealth = Castle::instance ? Castle::instance->health : 0;
  report.unitsFallen = gm.totalKilled;
  report.coinsEarned = engine_.store().GetInt("coin") - startCoins;
  return report;
}

nlohmann::json Autoplay::Command(double maxSeconds) {
  const GameManager* gm = GameManager::instance;
  if (!gm || !gm->gameObject()->activeInHierarchy())
    throw std::runtime_error(
        "autoplay plays a battle, and none is running (scene load 1 starts one)");
  // A finished battle goes on through its notice: the next level after a win, a retry after a loss.
  if (gm->finishGameNotice->activeInHierarchy()) Tap("retryOrNext");
  return PlayBattle(maxSeconds).ToJson();
}

bool Autoplay::Decide() {
  World& world = engine_.world();
  if (GameObject* overlay = world.Find("Tutorial")) {
    const auto* tutorial = overlay->GetComponent<Tutorial>();
    Tap(tutorial->next->activeInHierarchy() ? *tutorial->next : *tutorial->skip);
    return true;
  }
  if (engine_.time().timeScale == 0) return false;

  const GameManager& gm = *GameManager::instance;
  const UIManager& ui = *UIManager::instance;
  const ObjectPooling& pools = *ObjectPooling::instance;
  const float width = static_cast<float>(engine_.camera().pixelWidth());
  const float height = static_cast<float>(engine_.camera().pixelHeight());

  const std::vector<FieldUnit> units = ReadUnits(engine_, pools, gm);
  const std::vector<FieldEnemy> enemies = ReadEnemies(engine_);
  const int cap = gm.level().unitPerLevel;
  const bool full = gm.unitInBattle >= cap || gm.totalUnit <= 0;

  auto pressPoint = [&](const FieldUnit& u) {
    // A little above the feet, inside the unit's collider.
    const Vec3 p =
        engine_.camera().WorldToScreen(u.unit->gameObject()->position() + Vec3{0, 0.3f, 0});
    return Vec2{p.x, p.y};
  };
  auto pressFinds = [&](const FieldUnit& u, Vec2 screen) {
    const Vec3 w = engine_.camera().ScreenToWorld({screen.x, screen.y, 0});
    const RaycastHit2D hit = engine_.physics().Raycast({w.x, w.y}, {0, 0}, 0, ArcherMask());
    return hit.collider && hit.collider->gameObject() == u.unit->gameObject();
  };

  // An enemy at the gate: the nearest free melee unit goes to meet it, so that it stops there.
  const Vec2* gate = nullptr;
  for (const FieldEnemy& e : enemies)
    if (e.screen.x < kGate * width && (!gate || e.screen.x < gate->x)) gate = &e.screen;
  if (gate) {
    const FieldUnit* guard = nullptr;
    float best = 0;
    for (const FieldUnit& u : units) {
      if (!u.unit->IsMelee() || u.unit->beingAttack) continue;
      const float dx = u.screen.x - gate->x, dy = u.screen.y - gate->y;
      const float d = dx * dx + dy * dy;
      if ((!guard || d < best) && pressFinds(u, pressPoint(u))) guard = &u, best = d;
    }
    if (guard && best > kGuardReach * kGuardReach * height * height) {
      Drag(pressPoint(*guard), {gate->x + kGuardReach * height, gate->y}, kDragMoves);
      return true;
    }
  }

  // Twin icons make one icon of the next level, for nothing but a drag.
  const std::vector<Icon> icons = ReadIcons(ui);
  for (size_t a = 0; a < icons.size(); ++a)
    for (size_t b = a + 1; b < icons.size(); ++b)
      if (icons[a].ready && icons[b].ready && icons[a].level < kTopIconLevel &&
          icons[a].picture == icons[b].picture) {
        Drag(icons[a].centre, icons[b].centre, kDragMoves);
        return true;
      }

  // With the army at its cap, two wounded twins make one whole unit of the next level and
  // free a place.
  if (full) {
    const FieldUnit* held = nullptr;
    const FieldUnit* twin = nullptr;
    float worst = 3;
    for (const FieldUnit& h : units)
      for (const FieldUnit& d : units) {
        if (&h == &d || h.unit->index != d.unit->index ||
            h.unit->index > PlayerController::kWitch || h.unit->unitLevel != d.unit->unitLevel ||
            d.unit->unitLevel >= PlayerArmy::kMaxMergeLevel)
          continue;
        const float share =
            h.unit->currentHealth / h.unit->rootHealth + d.unit->currentHealth / d.unit->rootHealth;
        if (h.unit->currentHealth / h.unit->rootHealth >
                d.unit->currentHealth / d.unit->rootHealth ||
            share >= worst)
          continue;
        const Vec2 press = pressPoint(h);
        if (!pressFinds(h, press)) continue;
        std::vector<Collider2D*> found;
        const Vec3 drop = d.unit->gameObject()->position();
        engine_.physics().OverlapCircleAll({drop.x, drop.y}, PlayerArmy::kDropRadius, ArcherMask(),
                                           found);
        found.erase(
            std::remove_if(found.begin(), found.end(),
                           [&](Collider2D* c) { return c->gameObject() == h.unit->gameObject(); }),
            found.end());
        if (found.empty() || found.front()->gameObject() != d.unit->gameObject()) continue;
        worst = share;
        held = &h;
        twin = &d;
      }
    if (held) {
      Drag(pressPoint(*held), pressPoint(*twin), kDragMoves);
      return true;
    }
  }

  if (!full) {
    int count[3] = {0, 0, 0};
    bool wounded = false;
    for (const FieldUnit& u : units) {
      const int kind = u.unit->IsMelee() ? PlayerController::kSword : u.unit->index;
      ++count[kind];
      if (u.unit->index <= PlayerController::kSword &&
          u.unit->currentHealth < u.unit->rootHealth * kWounded)
        wounded = true;
    }
    int want = PlayerController::kArcher;
    if (count[PlayerController::kWitch] == 0 && wounded && count[0] + count[1] >= 2)
      want = PlayerController::kWitch;
    else if (count[PlayerController::kSword] * 2 < count[PlayerController::kArcher] + 1)
      want = PlayerController::kSword;
    const Icon* pick = nullptr;
    auto better = [&](const Icon& icon) {
      if (!icon.ready) return false;
      if (!pick) return true;
      const bool wanted = icon.kind == want, pickWanted = pick->kind == want;
      if (wanted != pickWanted) return wanted;
      return icon.level > pick->level;
    };
    for (const Icon& icon : icons)
      if (better(icon)) pick = &icon;
    // A witch takes a place only when she has someone to heal.
    if (pick && pick->kind == PlayerController::kWitch && want != PlayerController::kWitch)
      pick = nullptr;
    if (pick) {
      // The lane of the enemy nearest the castle, or the middle of the spawn band.
      float lane = 0.55f * height;
      float nearest = width * 2;
      for (const FieldEnemy& e : enemies)
        if (e.screen.x < nearest) nearest = e.screen.x, lane = e.screen.y;
      const float spread = kSpread[count[pick->kind] % std::size(kSpread)] * height;
      const Vec2 target{kPostX[pick->kind] * width,
                        std::clamp(lane + spread, 0.2f * height, 0.78f * height)};
      // Only a release over the field itself deploys.
      if (engine_.ui().HitTest(target, world) == world.Find("Background")) {
        Drag(pick->centre, target, kDragMoves);
        return true;
      }
    }
  }

  // An enemy whose bar is gone stands until an arrow finishes it: the nearest archer walks
  // into range, just behind it.
  for (const FieldEnemy& e : enemies) {
    if (!e.emptyBar) continue;
    const FieldUnit* archer = nullptr;
    float best = 0;
    for (const FieldUnit& u : units) {
      if (u.unit->index != PlayerController::kArcher) continue;
      const float dx = u.screen.x - e.screen.x, dy = u.screen.y - e.screen.y;
      if ((!archer || dx * dx + dy * dy < best) && pressFinds(u, pressPoint(u)))
        archer = &u, best = dx * dx + dy * dy;
    }
    if (archer && best > kFinishReach * kFinishReach * height * height) {
      Drag(pressPoint(*archer), {e.screen.x - kFinishReach * height, e.screen.y}, kDragMoves);
      return true;
    }
  }

  // An archer or witch that wandered past the front line walks back to its post, unless an
  // archer is out there to finish an enemy.
  const bool finishing =
      std::any_of(enemies.begin(), enemies.end(), [](const FieldEnemy& e) { return e.emptyBar; });
  for (const FieldUnit& u : units) {
    if (finishing) break;
    if (u.unit->IsMelee() || u.screen.x < kFrontLine * width) continue;
    const Vec2 press = pressPoint(u);
    if (!pressFinds(u, press)) continue;
    Drag(press, {kPostX[u.unit->index] * width, u.screen.y}, kDragMoves);
    return true;
  }
  return false;
}

}  // namespace korvane
