#pragma once
// Commanding units on the field by touch: press on a unit, drag the selection marker, let go.
// A twin below level 2 at the marker merges with the held unit into one of the next level; a
// unit of another kind there stops the command; otherwise the held unit walks to the marker.
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/physics2d.h"

namespace korvane {

class GameObject;
class ParticleEffect;
class PlayerController;

class PlayerArmy : public Behaviour {
  KORVANE_CLASS(PlayerArmy)
 public:
  static constexpr int kMaxMergeLevel = 2;  // units of this level or above no longer merge
  static constexpr float kDropRadius = 0.5f;

  RaycastHit2D hit;  // the selection made at the last press; kept after release
  bool canMove = false;
  OverlapResults hitCol;
  GameObject* obj = nullptr;
  GameObject* selectedArrow = nullptr;
  GameObject* heldHighlight = nullptr;  // under the held unit while it is commanded
  float speed = 1;                      // world units per second
  ParticleEffect* effect = nullptr;

  PlayerArmy() = default;
  PlayerArmy(const PlayerArmy&) = default;

  void OnFrame() override;

  GameObject* GetUnit(Vec3 center, float radius);
  void MoveComplete();

 private:
  void Release();
  void Move(PlayerController& held, bool turn);
  void Merge(PlayerController& held, PlayerController& twin);
};

}  // namespace korvane
