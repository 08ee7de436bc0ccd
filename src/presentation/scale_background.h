#pragma once
// On a background image: finds its screen rectangle and reports the screen height to the log.
#include "platform/behaviour.h"

namespace korvane {

class RectTransform;

class ScaleBackground : public Behaviour {
  KORVANE_CLASS(ScaleBackground)
 public:
  void OnCreate() override;

 private:
  RectTransform* rt = nullptr;
};

}  // namespace korvane
