#pragma once
// An archer's arrow: pooled, sent on a straight flight by its archer, it takes health from the
// first enemy it touches, target or not, and goes back to the pool when it hits, when it
// leaves the screen, or when its archer puts it away.
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/behaviour.h"
#include "platform/record.h"

namespace korvane {

class Collider2D;
class GameObject;
class SpriteRenderer;

struct Dame {
  float dame = 0;  // editor record; hits take the battle manager's `archerDame`
};
KORVANE_RECORD(Dame, dame)

class Arrow : public Behaviour {
  KORVANE_CLASS(Arrow)
 public:
  SpriteRenderer* spr = nullptr;
  float angle = 0;     // degrees about the screen axis, copied from Mediate::angles
  int arrowLevel = 0;  // the firing archer's level
  std::vector<Dame> dame;
  GameObject* parent = nullptr;  // the archer that fired it

  Arrow() = default;
  Arrow(const Arrow&) = default;

  void OnCreate() override;
  void OnActivate() override;
  void OnFrame() override;
  void OnTriggerEnter(Collider2D* other) override;
};

}  // namespace korvane
