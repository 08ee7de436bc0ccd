#pragma once
// When the player looks away (a page hidden for a call, a window minimised or left for another),
// a battle being fought pauses as its pause button pauses it, so the player comes back to the
// pause panel. One already paused, won or lost, and any other scene, are left as they are.

namespace korvane {

class Engine;

void PauseBattleWhileAway(Engine& engine);

}  // namespace korvane
