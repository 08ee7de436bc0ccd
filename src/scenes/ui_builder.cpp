// The reference-screen canvas builder of both scenes.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/game_object.h"
#include "platform/ui_elements.h"
#include "platform/ui_events.h"
#include "platform/words.h"
#include "platform/world.h"
#include "presentation/button_click.h"
#include "scenes/menu_scene.h"

namespace korvane {

namespace {

// Light texts get a dark outline, so they read on sky, grass, stone and bright buttons alike.
bool IsLight(Color32 c) {
  // The Rec. 709 weights, applied to the stored values as they are. White gives 255 and is light;
  // the menu's brown (74, 50, 34) gives about 54 and is not.
  return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b > 128;
}

constexpr Color32 kCaption{255, 255, 255, 255};

}  // namespace

Vec2 UiBuilder::Point(const ContentReader& r) {
  r.AsArray(2);
  return {r.At(0).AsFloat(), r.At(1).AsFloat()};
}

Vec2 UiBuilder::SizeOf(std::string_view picture) const {
  const ContentReader size = sizes_.Member(picture);
  // Checked before Point so that the error names the picture that has no size.
  if (!size.exists()) sizes_.Fail("a size for the picture \"" + std::string(picture) + "\"");
  return Point(size);
}

const Picture* UiBuilder::Art(std::string_view picture) const {
  return engine_.assets().GetPicture(picture);
}

GameObject* UiBuilder::Canvas(std::string name) {
  GameObject* canvas = engine_.world().Create(std::move(name));
  canvas->SetScreenSpaceRoot(true);
  const Vec2 screen = PixelSize();
  const float scale = FitScale();
  canvas->SetLocalScale({scale, scale, 1});
  // Centres the scaled reference screen. At 1920x1200 the scale is 1.5, the reference screen takes
  // 1920x1080, and the canvas moves up by 60 pixels. The camera's size is read once, when the
  // canvas is made.
  canvas->SetLocalPosition(
      {(screen.x - kReferenceWidth * scale) / 2, (screen.y - kReferenceHeight * scale) / 2, 0});
  return canvas;
}

Vec2 UiBuilder::PixelSize() const {
  const Camera& camera = engine_.camera();
  return {static_cast<float>(camera.pixelWidth()), static_cast<float>(camera.pixelHeight())};
}

float ReferenceFitScale(const Camera& camera) {
  // The smaller ratio, so that both sides fit; the larger would push one side off the screen.
  return std::min(static_cast<float>(camera.pixelHeight()) / UiBuilder::kReferenceHeight,
                  static_cast<float>(camera.pixelWidth()) / UiBuilder::kReferenceWidth);
}

float UiBuilder::FitScale() const {
  return ReferenceFitScale(engine_.camera());
}

Vec2 UiBuilder::ScreenSize() const {
  const Vec2 screen = PixelSize();
  // One side comes out at its reference length and the other at that or more: 1920x1200 at scale
  // 1.5 gives 1280x800.
  return {screen.x / FitScale(), screen.y / FitScale()};
}

void UiBuilder::Cover(Image* picture) const {
  const Vec2 screen = ScreenSize();
  // The larger ratio here, so no edge is left bare: for 1280x800 it is 800 / 720, about 1.11, and
  // the picture overhangs at the sides. This replaces any scale AddImage set and counts on a
  // picture of the reference size.
  const float k = std::max(screen.x / kReferenceWidth, screen.y / kReferenceHeight);
  picture->gameObject()->SetLocalScale({k, k, 1});
}

GameObject* UiBuilder::AddElement(GameObject* parent, std::string name, Vec2 at, Vec2 size) {
  GameObject* o = engine_.world().Create(std::move(name), parent);
  o->SetLocalPosition({at.x, at.y, 0});
  o->AddComponent<RectTransform>()->size = size;
  return o;
}

Image* UiBuilder::AddImage(GameObject* parent, std::string name, std::string_view picture, Vec2 at,
                           float scale) {
  // SizeOf runs before the object is created, so a picture without a size leaves no half-made
  // element behind.
  GameObject* o = AddElement(parent, std::move(name), at, SizeOf(picture));
  // Scales the children as well, while the rectangle keeps the picture's own size.
  o->SetLocalScale({scale, scale, 1});
  auto* image = o->AddComponent<Image>();
  image->sprite = Art(picture);
  return image;
}

// Texts are never hit-tested; the rectangle only places them.
const std::string& UiBuilder::Say(std::string_view key) const {
  return engine_.words().Text(key);
}

namespace {

// What a label may take of its parent's width, from where it stands to the parent's edges
// less a margin: a text in any language keeps within the plate, button or panel it is on.
float RoomIn(const GameObject* parent, Vec2 at, Text::Align align) {
  // No parent, or one without a rectangle, counts as having no width; a centred label then gets a
  // negative room, at most -8.
  const auto* rect = parent ? parent->GetComponent<RectTransform>() : nullptr;
  const float half = rect ? rect->size.x / 2 : 0;
  const float margin = std::max(4.0f, half * 0.06f);
  if (align == Text::Align::Left) return half - at.x - margin;
  if (align == Text::Align::Right) return half + at.x - margin;
  // A centred text grows both ways, so the nearer edge decides. In a parent 400 wide the margin is
  // 12, and a label at x = 50 gets 2 * (200 - 50 - 12) = 276.
  return 2 * (half - std::fabs(at.x) - margin);
}

}  // namespace

Text* UiBuilder::AddLabel(GameObject* parent, std::string name, std::string text, Vec2 at,
                          float fontSize, Color32 color, Text::Align align) {
  const float room = RoomIn(parent, at, align);
  // A rough width from the count of bytes, not letters. The extra one keeps an empty text from
  // having no width.
  const float width = fontSize * 0.6f * static_cast<float>(text.size() + 1);
  GameObject* o = AddElement(parent, std::move(name), at, {width, fontSize * 1.2f});
  // Moves the pivot to the edge the text starts from, so `at` marks that edge instead of the
  // middle.
  if (align == Text::Align::Left) o->GetComponent<RectTransform>()->pivot = {0, 0.5f};
  if (align == Text::Align::Right) o->GetComponent<RectTransform>()->pivot = {1, 0.5f};
  auto* label = o->AddComponent<Text>();
  label->text = std::move(text);
  label->fontSize = fontSize;
  label->color = color;
  label->align = align;
  label->bold = true;
  // Without room of its own (a holder of no size) the label keeps its size.
  if (room > 0) {
    label->boxWidth = room;
    // A caption of size 36 may shrink to 25.2.
    label->minFontSize = fontSize * kSmallestShare;
  }
  if (IsLight(color)) label->outline = kTextOutline;
  return label;
}

GameObject* UiBuilder::AddPictureButton(GameObject* parent, std::string name,
                                        std::string_view picture, Vec2 at, float scale,
                                        std::vector<Button::Binding> onClick) {
  GameObject* o = AddImage(parent, std::move(name), picture, at, scale)->gameObject();
  // Put in front of the caller's bindings here, so picture and text buttons alike get it without
  // asking.
  onClick.insert(onClick.begin(), ClickBinding(engine_));
  o->AddComponent<Button>()->onClick = std::move(onClick);
  return o;
}

GameObject* UiBuilder::AddTextButton(GameObject* parent, std::string name, std::string_view picture,
                                     Vec2 at, float scale, std::string caption,
                                     std::vector<Button::Binding> onClick, float captionSize) {
  GameObject* o = AddPictureButton(parent, std::move(name), picture, at, scale, std::move(onClick));
  // Added straight after the button is made, which keeps it the first child; other builders look
  // it up by that position or by this name.
  AddLabel(o, "Caption", std::move(caption), {0, 0}, captionSize, kCaption);
  return o;
}

}  // namespace korvane
