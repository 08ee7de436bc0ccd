#pragma once
// Fades a panel in each time it is switched on: the alpha of its images and texts rises from
// 0 to what each had, over a count of frames rather than game time, so it also plays over a
// battle whose time has stopped. Hit-testing does not change, so its buttons answer at once.
#include <cstdint>
#include <vector>

#include "platform/behaviour.h"

namespace korvane {

class Image;
class Text;

class FadeIn : public Behaviour {
  KORVANE_CLASS(FadeIn)
 public:
  int frames = 18;  // 0.3 s

  // With room for a panel's images and texts, so that the end notice of a battle, first shown
  // in its last frame, allocates nothing.
  FadeIn() { MakeRoom(); }
  FadeIn(const FadeIn& other) : Behaviour(other), frames(other.frames) { MakeRoom(); }

  void OnActivate() override;
  void OnDeactivate() override;
  void OnFrame() override;

 private:
  struct Faded {
    std::uint8_t* alpha;
    std::uint8_t full;
  };
  void Show(float fraction);
  void MakeRoom();

  std::vector<Faded> faded_;
  std::vector<Image*> images_;
  std::vector<Text*> texts_;
  int shown_ = 0;
};

}  // namespace korvane
