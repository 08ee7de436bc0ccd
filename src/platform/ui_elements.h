#pragma once
// UI elements live under a screen-space root (the canvas). Their object's local position is
// in pixels from the parent's pivot; RectTransform gives each element its size and pivot.
// Images and texts are drawn above every sprite, in hierarchy order (later is in front).
#include <string>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/picture.h"
#include "platform/state_fields.h"

namespace korvane {

class RectTransform : public ComponentT<RectTransform> {
 public:
  Vec2 size{100, 100};     // pixels, before the object's scale
  Vec2 pivot{0.5f, 0.5f};  // 0..1 from the left and from the bottom

  std::string_view TypeName() const override { return "RectTransform"; }
  KORVANE_TELLS_STATE
  // The element's rectangle on screen in pixels: left, bottom, right, top (scale applied).
  void ScreenRect(float& left, float& bottom, float& right, float& top) const;
  bool ContainsScreenPoint(Vec2 p) const;
};

class Image : public ComponentT<Image> {
 public:
  enum class Fill { None, Horizontal, Vertical };
  const Picture* sprite = nullptr;
  Color32 color;  // multiplier, RGBA 8 bits each
  Fill fillMethod = Fill::None;
  float fillAmount = 1;       // 0..1, used when fillMethod is not None
  bool raycastTarget = true;  // hit-tested by pointer events
  bool enabled = true;

  std::string_view TypeName() const override { return "Image"; }
  KORVANE_TELLS_STATE
};

class Text : public ComponentT<Text> {
 public:
  enum class Align { Left, Center, Right };
  std::string text;
  float fontSize = 32;  // pixels
  Color32 color;
  Align align = Align::Center;
  bool bold = false;
  // Drawn around every glyph when its alpha is above 0, so the text reads on any backdrop.
  Color32 outline{0, 0, 0, 0};
  // Above 0, the width the text may take (in its object's units, centred on its rectangle or
  // from its aligned edge): a wider text is drawn smaller to fit, down to minFontSize pixels;
  // what is still too wide there overflows, which the layout tests catch.
  float boxWidth = 0;
  float minFontSize = 0;
  bool enabled = true;

  std::string_view TypeName() const override { return "Text"; }
  KORVANE_TELLS_STATE
};

}  // namespace korvane
