#include "units/player_army.h"

#include "battle/castle.h"
#include "battle/game_manager.h"
#include "battle/ui_manager.h"
#include "platform/animator.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/layers.h"
#include "platform/particles.h"
#include "platform/tweens.h"
#include "units/player_controller.h"

namespace korvane {

KORVANE_DEFINE_CLASS(PlayerArmy) {
  KORVANE_METHOD(c, MoveComplete);
  KORVANE_FIELD(c, canMove);
  KORVANE_FIELD(c, hitCol);
  KORVANE_FIELD(c, obj);
  KORVANE_FIELD(c, selectedArrow);
  KORVANE_FIELD(c, heldHighlight);
  KORVANE_FIELD(c, speed);
  KORVANE_FIELD(c, effect);
}

namespace {

int ArcherMask() {
  static constexpr int mask = LayerMask({kLayerArcher});
  return mask;
}

GameObject* Held(const RaycastHit2D& hit) {
  return hit.collider ? hit.collider->gameObject() : nullptr;
}

// The pause panel and the end notice lie over the field: a press there commands no unit.
bool FieldCovered() {
  const GameManager* gm = GameManager::instance;
  return gm && (gm->pausePanel->activeSelf() || gm->finishGameNotice->activeSelf());
}

}  // namespace

// The release comes before the hold, so it uses the marker placed while the finger was down.
void PlayerArmy::OnFrame() {
  Engine& engine = Engine::Get();
  const Input& input = engine.input();
  const Vec2 touch = input.pointerPosition();
  const Vec3 world = engine.camera().ScreenToWorld({touch.x, touch.y, 0});
  if (input.pointerWentDown() && !FieldCovered()) {
    hit = engine.physics().Raycast({world.x, world.y}, {0, 0}, 0, ArcherMask());
    // Off "Archer" while held, so that neither the drop query nor an enemy finds it.
    if (GameObject* held = Held(hit); held && held->layer == kLayerArcher)
      held->layer = kLayerDefault;
    canMove = true;
  }
  if (input.pointerWentUp() && hit.collider) Release();
  if (canMove && hit.collider) {
    if (!selectedArrow->activeSelf()) selectedArrow->SetActive(true);
    selectedArrow->SetPosition({world.x, world.y, 0});
    heldHighlight->SetActive(true);
    heldHighlight->SetPosition(Held(hit)->position());
  }
  if (!effect->isPlaying()) {
    effect->gameObject()->SetActive(false);
    effect->gameObject()->SetParent(gameObject());
  }
}

void PlayerArmy::Release() {
  canMove = false;
  selectedArrow->SetActive(false);
  heldHighlight->SetActive(false);
  obj = GetUnit(selectedArrow->position(), kDropRadius);
  GameObject& heldObject = *Held(hit);
  auto* held = heldObject.GetComponent<PlayerController>();
  auto* found = obj ? obj->GetComponent<PlayerController>() : nullptr;
  if (held && found) {
    if (held->index == found->index && held->unitLevel == found->unitLevel &&
        found->unitLevel < kMaxMergeLevel)
      Merge(*held, *found);
    else if (held->index == found->index)
      Move(*held, true);
  } else if (held) {
    Move(*held, heldObject.tag != Castle::kTag);
  }
  if (heldObject.layer == kLayerDefault) heldObject.layer = kLayerArcher;
}

void PlayerArmy::Move(PlayerController& held, bool turn) {
  GameObject& unit = *held.gameObject();
  const Vec3 to = selectedArrow->position();
  held.beingMoved = true;
  // Anything but a move towards greater x counts as moving left.
  if (turn) held.Face(to.x > unit.position().x);
  held.anim->Play(held.MoveState());
  Engine::Get().tweens().MoveTo(&unit, to, Distance(unit.position(), to) / speed, Ease::Linear,
                                gameObject(), KORVANE_METHOD_NAME(PlayerArmy::MoveComplete));
}

void PlayerArmy::Merge(PlayerController& held, PlayerController& twin) {
  // The held unit leaves the field alive: an enemy's claim on it ends with it, or the pooled
  // unit would come back unclaimable at its next deployment.
  held.beingAttack = false;
  held.gameObject()->SetActive(false);
  twin.unitLevel = twin.unitLevel + 1;
  twin.rootHealth = twin.rootHealth * 2;
  twin.currentHealth = twin.rootHealth;
  if (!twin.IsHero()) twin.anim->Play(twin.IdleState());
  GameObject& fx = *effect->gameObject();
  fx.SetPosition(twin.gameObject()->position());
  fx.SetParent(twin.gameObject());
  fx.SetActive(true);
  GameManager& gm = *GameManager::instance;
  gm.unitInBattle = gm.unitInBattle - 1;
  UIManager::instance->SetUnitInBattle(gm.unitInBattle);
}

GameObject* PlayerArmy::GetUnit(Vec3 center, float radius) {
  Engine::Get().physics().OverlapCircleAll({center.x, center.y}, radius, ArcherMask(), hitCol);
  return hitCol.empty() ? nullptr : hitCol.front()->gameObject();
}

// Acts on the selection of the moment, which a later press may have changed.
void PlayerArmy::MoveComplete() {
  if (GameObject* held = Held(hit))
    if (auto* unit = held->GetComponent<PlayerController>()) unit->beingMoved = false;
}

}  // namespace korvane
