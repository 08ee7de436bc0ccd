/*
 * On creation, looks up the object's RectTransform and logs the camera's pixel height as a bare
 * number.
 */
#include "presentation/scale_background.h"

#include <string>

#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/ui_elements.h"

namespace korvane {

KORVANE_DEFINE_CLASS(ScaleBackground) {}

void ScaleBackground::OnCreate() {
  rt = gameObject()->GetComponent<RectTransform>();
  Log::Write(std::to_string(Engine::Get().camera().pixelHeight()));
}

}  // namespace korvane
