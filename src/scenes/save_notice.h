#pragma once
// The plate that says progress cannot be saved, in front of everything else in a scene.
namespace korvane {

class UiBuilder;

// On a canvas of its own, built after the scene's others so that it stands in front.
void BuildSaveNotice(UiBuilder& ui);

}  // namespace korvane
