#pragma once
// The draw list: what one frame shows, in drawing order, in screen pixels (origin bottom left,
// y up). Backends only draw it, front to back as listed, each item a rectangle turned about its
// centre. World items (sprites and particles) come first, sorted by sorting order with ties in
// object order; the UI follows in hierarchy order, so it is always in front.
// What cannot be seen is left out: items wholly transparent or off the screen, and items wholly
// under a later opaque one; opaque items are marked, so a backend draws them without blending.
// Building reuses the list's buffers: a steady-state frame allocates nothing.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/host/guard.h"
#include "platform/math.h"
#include "platform/picture.h"
#include "platform/ui_elements.h"

namespace korvane {

class Camera;
class GameObject;
class SpriteRenderer;
class TextMeasure;
class World;

struct DrawItem {
  enum class Kind { Sprite, Image, Text, Particle };
  Kind kind = Kind::Sprite;
  const Picture* picture = nullptr;  // null for a plain rectangle or a text
  float x = 0, y = 0;                // centre, screen pixels
  float width = 0, height = 0;       // pixels; negative means mirrored along that axis
  float rotation = 0;                // degrees, counter-clockwise
  Color32 color;                     // multiplier
  float fillAmount = 1;              // images: the part shown, 0..1
  Image::Fill fillMethod = Image::Fill::None;
  std::string_view text;  // texts: points into the Text component until its next change
  float fontSize = 0;     // pixels
  Text::Align align = Text::Align::Center;
  bool bold = false;
  Color32 outline{0, 0, 0, 0};  // texts: none while its alpha is 0
  int layer = 0;                // 0 world, 1 UI
  int order = 0;                // sorting order (world items)
  bool opaque = false;          // hides everything under its rectangle: drawn without blending
};

class DrawList {
 public:
  DrawList();
  ~DrawList();
  DrawList(const DrawList& other);  // a copy keeps the items (a frame kept to look at later)
  DrawList& operator=(const DrawList& other);

  // Replaces the items. With a measure, a text that asks to fit (Text::boxWidth) is drawn
  // small enough for it.
  void Build(const World& world, const Camera& camera, const TextMeasure* measure = nullptr);
  const std::vector<DrawItem>& items() const;

 private:
  struct Sorting;  // internal/draw_list.h
  std::unique_ptr<Sorting> sorting_;
};

// A sprite's item as the camera shows its picture's whole frame: what SpriteRenderer::isVisible
// tests. The draw list holds only the part of it whose pixels the atlas keeps.
DrawItem SpriteItem(const SpriteRenderer& sprite, const Camera& camera);

}  // namespace korvane
