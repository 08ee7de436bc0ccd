#pragma once
// The plate that says progress cannot be saved, in front of everything else in a scene.
#include "platform/math.h"

namespace korvane {

class UiBuilder;

// On a canvas of its own, built after the scene's others so that it stands in front, centred
// at `at` on the reference screen, where the scene has no text of its own.
void BuildSaveNotice(UiBuilder& ui, Vec2 at);

}  // namespace korvane
