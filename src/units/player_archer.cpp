// The archer's cycle: a search every 1.5 s, a shot released by its animation, and the arrow's
// flight over the tween service.
#include <cmath>

#include "battle/mediate.h"
#include "battle/object_pooling.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/exact_math.h"
#include "platform/game_object.h"
#include "platform/tweens.h"
#include "presentation/game_audio.h"
#include "units/arrow.h"
#include "units/player_controller.h"

namespace korvane {

void PlayerController::PlayShoot() {
  const Vec3 p = gameObject()->position();
  shootTarget = FindEnemy(p, kSearchRadius);
  if (!shootTarget) return;
  const Vec3 t = shootTarget->position();
  if (Distance(p, t) >= shootRange) {
    RandomMove();
    return;
  }
  FaceTarget(t);
  anim->Play(ActionState());
}

void PlayerController::Shoot() {
  if (!shootTarget) return;
  const Vec3 p = gameObject()->position();
  const Vec3 t = shootTarget->position();
  angle = ExactAsin(Distance(t, {t.x, p.y, 0}) / Distance(p, t));
  angleDegre = angle * 180 / 3.1415927f;
  // Level or plumb shots keep the angle of the last shot of any archer.
  if (p.x != t.x && p.y != t.y)
    Mediate::angles = (p.y < t.y) == (p.x < t.x) ? angleDegre : -angleDegre;
  Audio& audio = *Audio::instance;
  audio.PlayOneShot(audio.archerClip, 0);
  arrow = ObjectPooling::instance->GetArrow();
  if (!arrow) return;
  arrow->SetPosition(p);
  Arrow& flight = *arrow->GetComponent<Arrow>();
  flight.arrowLevel = unitLevel;
  flight.parent = gameObject();
  arrow->SetActive(true);
  arrow->SetLocalScale(p.x < t.x ? Vec3{0.3f, 0.3f, 0} : Vec3{-0.3f, 0.3f, 0});
  // The end point is where the target stands now; the arrow does not follow it.
  Engine::Get().tweens().MoveTo(arrow, t, Distance(p, t) / kArrowSpeed, Ease::Linear, gameObject(),
                                KORVANE_METHOD_NAME(PlayerController::ShootComplete));
}

// Puts away the arrow fired last, which may not be the one whose flight just ended; after a
// release that found no free arrow there is none to put away.
void PlayerController::ShootComplete() {
  if (arrow) arrow->SetActive(false);
}

}  // namespace korvane
