#pragma once
// The keyboard's and the gamepad's focus on one scene (platform/key_focus.h): its object, the
// gold frame drawn round the focused control and, in a battle, the cursor's frame. Built last,
// so both frames are drawn in front of every panel.
namespace korvane {

class Assets;
class World;

void BuildKeyFocus(World& world, Assets& pictures, bool withCursor);

}  // namespace korvane
