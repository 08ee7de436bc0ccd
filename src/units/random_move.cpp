// The random approach step: a two-second move of random length roughly towards a target that
// is seen but out of range, over the tween service. A newer step replaces the one running.
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/tweens.h"
#include "units/player_controller.h"

namespace korvane {

namespace {

constexpr float kStepSeconds = 2;
constexpr float kNearEdge = 2;  // within this of a band edge the step turns away from it

}  // namespace

void PlayerController::RandomMove() {
  GameObject* target = index == kArcher  ? shootTarget
                       : index == kWitch ? rescureTarget
                                         : attackTarget;
  if (!target) return;
  Engine& engine = Engine::Get();
  GameObject& self = *gameObject();
  const Vec3 p = self.position();
  const Vec3 t = target->position();
  if (p.x == t.x) return;

  Random& random = engine.random();
  // Each coordinate takes a fresh draw, x before y.
  const auto r = [&random] { return random.Range(0.0f, 2.0f); };
  const auto s = [&random] { return random.Range(-2.0f, 2.0f); };
  const auto step = [&](Vec3 to) {
    engine.tweens().MoveTo(&self, to, kStepSeconds, Ease::Linear, &self,
                           KORVANE_METHOD_NAME(PlayerController::RunDone));
  };

  const bool right = p.x < t.x;
  Face(right);
  anim->Play(MoveState());
  if (right && p.y < t.y) {
    const Camera& camera = engine.camera();
    const float h = static_cast<float>(camera.pixelHeight());
    const float yTop = camera.ScreenToWorld({0, 0.8375f * h, 0}).y;
    const float yBottom = camera.ScreenToWorld({0, 0.1625f * h, 0}).y;
    // Two moves in a row: the second replaces the first, so only the second is walked.
    const float x1 = p.x + r();
    step({x1, Distance(p, {p.x, yTop, 0}) < kNearEdge ? p.y - r() : p.y + s(), 0});
    const float x2 = p.x + r();
    step({x2, Distance(p, {p.x, yBottom, 0}) < kNearEdge ? p.y + r() : p.y + s(), 0});
  } else if (right) {
    const float x = p.x + r();
    step({x, p.y - r(), 0});
  } else {
    const float x = p.x - r();
    step({x, t.y <= p.y ? p.y - r() : p.y + r(), 0});
  }
}

// Every kind goes back to its own idle state when a step ends.
void PlayerController::RunDone() {
  anim->Play(IdleState());
}

}  // namespace korvane
