/*
 * Places the castle by the camera's view and makes it the shared instance. GameManager's instance
 * must exist before OnStart, since its castleHp table, indexed by the stored upgrade level, gives
 * the health.
 */
#include "battle/castle.h"

#include "battle/game_manager.h"
#include "menu/progress_keys.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/settings_store.h"

namespace korvane {

Castle* Castle::instance = nullptr;

KORVANE_DEFINE_CLASS(Castle) {
  KORVANE_STATIC(c, instance);
  KORVANE_FIELD(c, health);
}

Castle::~Castle() {
  // Another castle may have taken over the instance by now, and its pointer must survive.
  if (instance == this) instance = nullptr;
}

void Castle::OnStart() {
  Engine& engine = Engine::Get();
  const Camera& camera = engine.camera();
  const float x = camera.ScreenToWorld({0, 0, 0}).x;
  const float y = camera.ScreenToWorld({0, 0.5f * static_cast<float>(camera.pixelHeight()), 0}).y;
  gameObject()->SetPosition({x, y, 0});
  instance = this;
  health = GameManager::instance->castleHp[static_cast<size_t>(
      progress_keys::UpgradeLevel(engine.store(), progress_keys::kCastleUpgrade))];
}

}  // namespace korvane
