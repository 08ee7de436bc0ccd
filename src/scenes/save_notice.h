#pragma once
// The plate that says progress cannot be saved, in front of everything else in a scene.
namespace korvane {

class Engine;

void BuildSaveNotice(Engine& engine);

}  // namespace korvane
