#include "platform/host/draw_list.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/internal/draw_list.h"
#include "platform/particles.h"
#include "platform/sprite_renderer.h"
#include "platform/text_measure.h"
#include "platform/ui_events.h"
#include "platform/world.h"

namespace korvane {

namespace {

// The centre of a rectangle whose pivot stands at `pivot`, `toCentre` away before turning by
// `degrees`, whose cosine and sine are `c` and `s`.
void PlaceCentre(DrawItem& item, Vec3 pivot, float toCentreX, float toCentreY, float degrees,
                 float c, float s) {
  item.x = pivot.x + toCentreX * c - toCentreY * s;
  item.y = pivot.y + toCentreX * s + toCentreY * c;
  item.rotation = degrees;
}

// A picture's rectangle in its pixels and the pivot in it: its whole frame, as the game sees
// it, or the part of it that is drawn, the pixels the atlas keeps.
struct Shape {
  float width, height, pivotX, pivotY;
};

Shape Frame(const Picture& pic) {
  return {static_cast<float>(pic.width), static_cast<float>(pic.height), pic.pivotX, pic.pivotY};
}

Shape Drawn(const Picture& pic) {
  if (!pic.kept) return Frame(pic);
  const Picture::Kept& kept = *pic.kept;
  return {static_cast<float>(kept.width), static_cast<float>(kept.height), kept.pivotX,
          kept.pivotY};
}

// An item showing its picture's whole frame about its centre, turned by cosine `c` and sine `s`,
// narrowed to the part drawn, the two pivots on one point.
void ToDrawnPart(DrawItem& item, float c, float s) {
  if (!item.picture || !item.picture->kept) return;
  const Shape frame = Frame(*item.picture), drawn = Drawn(*item.picture);
  const float kx = item.width / frame.width, ky = item.height / frame.height;  // sign mirrors
  const float toCentreX =
      ((0.5f - drawn.pivotX) * drawn.width - (0.5f - frame.pivotX) * frame.width) * kx;
  const float toCentreY =
      ((0.5f - drawn.pivotY) * drawn.height - (0.5f - frame.pivotY) * frame.height) * ky;
  item.x += toCentreX * c - toCentreY * s;
  item.y += toCentreX * s + toCentreY * c;
  item.width = drawn.width * kx;
  item.height = drawn.height * ky;
}

void AddParticles(const ParticleEffect& effect, const Camera& camera, std::vector<DrawItem>& out) {
  const Picture& pic = *effect.picture;
  // A particle's size is its picture's longer side, so the picture keeps its proportions.
  const float longer = static_cast<float>(std::max(std::max(pic.width, pic.height), 1));
  const float k = camera.pixelsPerUnit() / longer;
  for (const Particle& p : effect.particles()) {
    DrawItem item;
    item.kind = DrawItem::Kind::Particle;
    item.picture = &pic;
    const Vec3 s = camera.WorldToScreen(p.position);
    item.x = s.x;
    item.y = s.y;
    item.width = pic.width * p.size * k;
    item.height = pic.height * p.size * k;
    item.rotation = p.rotation;
    if (pic.kept) {
      float c, s;
      TurnCache().CosSin(p.rotation, c, s);
      ToDrawnPart(item, c, s);
    }
    item.color = p.color;
    item.order = effect.sortingOrder;
    out.push_back(item);
  }
}

DrawItem PlacedSprite(const SpriteRenderer& sprite, Shape shape, const Camera& camera, Vec3 pivot,
                      Vec3 scale, float degrees, float c, float s) {
  const float k = camera.pixelsPerUnit() / kArtPixelsPerUnit;
  DrawItem item;
  item.kind = DrawItem::Kind::Sprite;
  item.picture = sprite.picture;
  item.width = shape.width * scale.x * k;  // a negative scale mirrors, pivot included
  item.height = shape.height * scale.y * k;
  PlaceCentre(item, pivot, (0.5f - shape.pivotX) * item.width, (0.5f - shape.pivotY) * item.height,
              degrees, c, s);
  item.color = sprite.color;
  item.order = sprite.sortingOrder;
  return item;
}

}  // namespace

DrawItem SpriteItem(const SpriteRenderer& sprite, const Camera& camera) {
  const GameObject& o = *sprite.gameObject();
  const float degrees = o.worldRotation();
  float c, s;
  sprite.turn_.CosSin(degrees, c, s);
  return PlacedSprite(sprite, Frame(*sprite.picture), camera, o.screenPosition(), o.lossyScale(),
                      degrees, c, s);
}

DrawList::DrawList() : sorting_(std::make_unique<Sorting>()) {}
DrawList::~DrawList() = default;
DrawList::DrawList(const DrawList& other) : sorting_(std::make_unique<Sorting>(*other.sorting_)) {}
DrawList& DrawList::operator=(const DrawList& other) {
  *sorting_ = *other.sorting_;
  return *this;
}

const std::vector<DrawItem>& DrawList::items() const {
  return sorting_->items;
}

void DrawList::Build(const World& world, const Camera& camera, const TextMeasure* measure) {
  Sorting& s = *sorting_;
  s.measure = measure;
  s.world.clear();
  const std::uint64_t pass = GameObject::NewPlacementPass();
  for (const GameObject* o : world.objects()) {
    if (!o->activeInHierarchy()) continue;
    for (const auto& c : o->components()) {
      if (auto* sprite = ComponentCast<SpriteRenderer>(c.get())) {
        if (!sprite->enabled || !sprite->picture) continue;
        const Placement& at = o->PlacementIn(pass);
        const Vec3 pivot = o->inScreenSpace() ? at.origin : camera.WorldToScreen(at.origin);
        s.world.push_back(PlacedSprite(*sprite, Drawn(*sprite->picture), camera, pivot,
                                       at.lossyScale, at.rotation, at.cos, at.sin));
      } else if (auto* effect = ComponentCast<ParticleEffect>(c.get())) {
        if (effect->picture) AddParticles(*effect, camera, s.world);
      }
    }
  }
  // std::stable_sort may allocate; sorting on (order, position) is stable and allocation-free.
  s.keys.clear();
  for (size_t i = 0; i < s.world.size(); ++i) {
    const auto order = static_cast<std::uint32_t>(s.world[i].order) ^ 0x80000000u;
    s.keys.push_back(static_cast<std::uint64_t>(order) << 32 | i);
  }
  std::sort(s.keys.begin(), s.keys.end());
  s.items.clear();
  for (std::uint64_t key : s.keys) s.items.push_back(s.world[key & 0xffffffffu]);

  for (const GameObject* o : world.objects()) {
    if (!o->inScreenSpace() || (o->parent() && o->parent()->inScreenSpace())) continue;
    if (o->activeInHierarchy()) s.AddUi(*o);
  }
  s.DropUnseen(static_cast<float>(camera.pixelWidth()), static_cast<float>(camera.pixelHeight()));
}

namespace {

// A glyph may reach past its text's rectangle by about its size.
float Reach(const DrawItem& item) {
  return item.kind == DrawItem::Kind::Text ? item.fontSize : 0;
}

// The item's own rectangle when it is opaque and unturned, so that it hides exactly that.
bool HidesWhatIsUnder(const DrawItem& item) {
  if (item.kind == DrawItem::Kind::Text || item.color.a != 255) return false;
  if (item.fillMethod != Image::Fill::None && item.fillAmount < 1) return false;
  if (std::fmod(item.rotation, 360.0f) != 0) return false;
  // A picture-less image is a plain rectangle of its colour.
  return item.picture ? item.picture->opaque : item.kind == DrawItem::Kind::Image;
}

}  // namespace

void DrawList::Sorting::DropUnseen(float screenWidth, float screenHeight) {
  covers.clear();
  size_t kept = items.size();
  // From the front: an item is hidden when one of the opaque rectangles before it holds it.
  for (size_t i = items.size(); i-- > 0;) {
    DrawItem& item = items[i];
    const float turn = item.rotation * std::numbers::pi_v<float> / 180;
    const float c = std::fabs(std::cos(turn)), s = std::fabs(std::sin(turn));
    const float w = std::fabs(item.width) / 2, h = std::fabs(item.height) / 2;
    const float reach = Reach(item);
    const Box box{item.x - w * c - h * s - reach, item.y - w * s - h * c - reach,
                  item.x + w * c + h * s + reach, item.y + w * s + h * c + reach};
    bool hidden = item.color.a == 0 || box.right <= 0 || box.left >= screenWidth || box.top <= 0 ||
                  box.bottom >= screenHeight || (w == 0 && h == 0 && reach == 0);
    for (const Box& cover : covers) {
      if (hidden) break;
      hidden = cover.left <= box.left && cover.bottom <= box.bottom && box.right <= cover.right &&
               box.top <= cover.top;
    }
    if (hidden) continue;
    item.opaque = HidesWhatIsUnder(item);
    if (item.opaque) covers.push_back(box);
    items[--kept] = item;
  }
  items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(kept));
}

void DrawList::Sorting::AddUi(const GameObject& o) {
  const size_t first = items.size();
  float centreX = 0, centreY = 0;
  if (const auto* rect = o.GetComponent<RectTransform>()) {
    float left, bottom, right, top;
    rect->ScreenRect(left, bottom, right, top);
    const Vec3 pivot = o.screenPosition();
    const float fontScale = std::fabs(o.lossyScale().y);
    DrawItem placed;
    placed.layer = 1;
    placed.width = right - left;
    placed.height = top - bottom;
    const float degrees = o.worldRotation();
    float cos, sin;
    TurnCache().CosSin(degrees, cos, sin);
    PlaceCentre(placed, pivot, (left + right) * 0.5f - pivot.x, (bottom + top) * 0.5f - pivot.y,
                degrees, cos, sin);
    centreX = placed.x;
    centreY = placed.y;
    for (const auto& c : o.components()) {
      DrawItem item = placed;
      if (auto* image = ComponentCast<Image>(c.get())) {
        if (!image->enabled) continue;
        item.kind = DrawItem::Kind::Image;
        item.picture = image->sprite;
        item.color = image->color;
        item.fillMethod = image->fillMethod;
        item.fillAmount = image->fillAmount;
        ToDrawnPart(item, cos, sin);  // the rectangle is the picture's frame
      } else if (auto* text = ComponentCast<Text>(c.get())) {
        if (!text->enabled || text->text.empty()) continue;
        item.kind = DrawItem::Kind::Text;
        item.text = text->text;
        item.color = text->color;
        item.fontSize = text->fontSize * fontScale;
        if (text->boxWidth > 0 && measure) {
          const float room = text->boxWidth * std::fabs(o.lossyScale().x);
          const float wide = measure->Width(text->text, text->bold, item.fontSize);
          if (wide > room)
            item.fontSize = std::max(text->minFontSize * fontScale, item.fontSize * room / wide);
        }
        item.align = text->align;
        item.bold = text->bold;
        item.outline = text->outline;
      } else {
        continue;
      }
      items.push_back(item);
    }
  }
  for (const GameObject* child : o.children())
    if (child->activeSelf() && !child->destroyed()) AddUi(*child);
  // A highlighted button grows about its centre, with its caption and whatever it holds.
  const Button* button = o.GetComponent<Button>();
  if (!button || !button->highlighted || !o.GetComponent<RectTransform>()) return;
  constexpr float k = Button::kHighlightScale;
  for (size_t i = first; i < items.size(); ++i) {
    DrawItem& item = items[i];
    item.x = centreX + (item.x - centreX) * k;
    item.y = centreY + (item.y - centreY) * k;
    item.width *= k;
    item.height *= k;
    item.fontSize *= k;
  }
}

}  // namespace korvane
