#pragma once
// The scene object that carries the game's Audio component: its two channels and the clip
// lists. Every scene builds one; only the first one created survives (Audio's own rule).
namespace korvane {

class GameObject;
class World;

GameObject* BuildAudioObject(World& world);

}  // namespace korvane
