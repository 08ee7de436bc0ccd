#pragma once
// Keeps a skeleton figure's parts in a fixed stacking order, the whole figure drawn in front
// of what stands higher on the screen.
#include "platform/behaviour.h"

namespace korvane {

class SpriteRenderer;

class SkeletonSpr : public Behaviour {
  KORVANE_CLASS(SkeletonSpr)
 public:
  SpriteRenderer* head = nullptr;
  SpriteRenderer* headAlive = nullptr;
  SpriteRenderer* body = nullptr;
  SpriteRenderer* handL = nullptr;
  SpriteRenderer* sheild = nullptr;
  SpriteRenderer* handR = nullptr;
  SpriteRenderer* sword = nullptr;
  SpriteRenderer* legL = nullptr;
  SpriteRenderer* rightL = nullptr;

  void OnFrame() override;
};

}  // namespace korvane
