#include "battle/level_caption.h"

#include "platform/class_builder.h"
#include "platform/ui_elements.h"

namespace korvane {

KORVANE_DEFINE_CLASS(LevelCaption) {
  // Set once by the builder and never copied, so the table names no field.
}

void LevelCaption::OnStart() {
  if (text) text->text = caption;
}

}  // namespace korvane
