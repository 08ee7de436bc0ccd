/*
 * Steps alphas from 0 to the values read at activation, once per frame. The list of alpha pointers
 * also tells whether a fade is under way: empty means OnFrame has nothing to do.
 */
#include "presentation/fade_in.h"

#include <algorithm>
#include <cmath>

#include "platform/class_builder.h"
#include "platform/game_object.h"
#include "platform/ui_elements.h"

namespace korvane {

KORVANE_DEFINE_CLASS(FadeIn) {
  KORVANE_FIELD(c, frames);
}

void FadeIn::MakeRoom() {
  constexpr size_t kRoom = 32;
  faded_.reserve(2 * kRoom);
  images_.reserve(kRoom);
  texts_.reserve(kRoom);
}

void FadeIn::OnActivate() {
  faded_.clear();
  images_.clear();
  texts_.clear();
  gameObject()->GetComponentsInChildren(images_);
  gameObject()->GetComponentsInChildren(texts_);
  for (Image* image : images_) faded_.push_back({&image->color.a, image->color.a});
  for (Text* text : texts_) faded_.push_back({&text->color.a, text->color.a});
  shown_ = 0;
  // Only after the full values are recorded, or they would be read as 0.
  Show(0);
}

// Switched off in mid-fade, the panel keeps its full colours for the next time.
void FadeIn::OnDeactivate() {
  Show(1);
  faded_.clear();
}

void FadeIn::OnFrame() {
  if (faded_.empty()) return;
  ++shown_;
  const float fraction = frames > 0 ? std::min(1.0f, static_cast<float>(shown_) / frames) : 1.0f;
  Show(fraction);
  if (fraction >= 1) faded_.clear();
}

void FadeIn::Show(float fraction) {
  // Halfway, 1 - 0.5 * 0.5 gives 0.75, so a full alpha of 200 shows as 150.
  const float eased = 1 - (1 - fraction) * (1 - fraction);  // quick at first, settling at the end
  for (const Faded& f : faded_)
    *f.alpha = static_cast<std::uint8_t>(std::lround(f.full * std::clamp(eased, 0.0f, 1.0f)));
}

}  // namespace korvane
