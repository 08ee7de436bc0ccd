#include "platform/key_focus.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui_elements.h"
#include "platform/ui_events.h"
#include "platform/world.h"

namespace korvane {

KORVANE_DEFINE_CLASS(KeyFocus) {
  KORVANE_FIELD(c, ring);
  KORVANE_FIELD(c, cursor);
}

namespace {

constexpr float kStickDead = 0.25f;   // a resting stick's drift
constexpr float kStickFlick = 0.5f;   // a stick pushed this far moves the focus once
constexpr float kCursorSteps = 18;    // arrow presses across the screen's short side
constexpr float kCursorSpeed = 0.9f;  // short sides a second, with the stick pushed fully

struct Control {
  GameObject* object;
  float l, b, r, t;
  Vec2 centre() const { return {(l + r) / 2, (b + t) / 2}; }
};

Vec2 Along(Vec2 from, Vec2 way, float by) {
  return {from.x + way.x * by, from.y + way.y * by};
}

Vec2 ScreenSize() {
  const Camera& camera = Engine::Get().camera();
  return {static_cast<float>(camera.pixelWidth()), static_cast<float>(camera.pixelHeight())};
}

bool TakesDrags(const GameObject& o) {
  for (const auto& c : o.components())
    if (auto* b = dynamic_cast<const Behaviour*>(c.get());
        b && b->enabled && dynamic_cast<const IBeginDragHandler*>(b))
      return true;
  return false;
}

bool IsControl(const GameObject& o) {
  if (const Button* button = o.GetComponent<Button>()) return button->interactable;
  return TakesDrags(o);
}

const GameObject* ControlOf(const GameObject* o) {
  for (; o; o = o->parent())
    if (IsControl(*o)) return o;
  return nullptr;
}

ScrollRect* ScrollerOf(const GameObject* o) {
  for (const GameObject* p = o->parent(); p; p = p->parent())
    if (auto* s = p->GetComponent<ScrollRect>(); s && s->enabled && s->content) return s;
  return nullptr;
}

Control Measure(GameObject* o) {
  Control c{o, 0, 0, 0, 0};
  o->GetComponent<RectTransform>()->ScreenRect(c.l, c.b, c.r, c.t);
  return c;
}

bool WholeScreen(const Control& c) {
  const Vec2 size = ScreenSize();
  return c.r - c.l >= 0.9f * size.x && c.t - c.b >= 0.9f * size.y;
}

// A control is shown when a press at its centre reaches it: on the screen, or on a scroll
// view's content that can bring it in, and under no panel or shade.
bool Reached(const Control& c) {
  const Vec2 size = ScreenSize(), at = c.centre();
  const bool inView = at.x >= 0 && at.x <= size.x && at.y >= 0 && at.y <= size.y;
  if (!inView && !ScrollerOf(c.object)) return false;
  Engine& engine = Engine::Get();
  GameObject* hit = engine.ui().HitTest(at, engine.world());
  if (ControlOf(hit) == c.object) return true;
  // On a scroll view's content a plate over part of the view (not a shade over the screen)
  // hides a control only until the view scrolls it clear.
  return ScrollerOf(c.object) && hit && hit->GetComponent<RectTransform>() &&
         !WholeScreen(Measure(hit));
}

// Where a control can be seen: the screen and, on a scroll view's content, the view.
void SightOf(const GameObject* o, float& l, float& b, float& r, float& t) {
  const Vec2 size = ScreenSize();
  l = 0, b = 0, r = size.x, t = size.y;
  if (const ScrollRect* scroller = ScrollerOf(o)) {
    float vl, vb, vr, vt;
    scroller->gameObject()->GetComponent<RectTransform>()->ScreenRect(vl, vb, vr, vt);
    l = std::max(l, vl), b = std::max(b, vb), r = std::min(r, vr), t = std::min(t, vt);
  }
}

bool InSight(const Control& c) {
  float l, b, r, t;
  SightOf(c.object, l, b, r, t);
  return c.l >= l - 1 && c.b >= b - 1 && c.r <= r + 1 && c.t <= t + 1;
}

// The controls shown, in the order the scene made them (the map's markers by level, a panel's
// buttons as laid out), which scrolling does not change. Catchers as large as the screen (the
// title's "tap anywhere") count only where nothing else is shown.
std::vector<Control> Shown() {
  std::vector<Control> found, whole;
  for (GameObject* o : Engine::Get().world().objects()) {
    if (o->destroyed() || !o->activeInHierarchy() || !o->inScreenSpace() || !IsControl(*o) ||
        !o->GetComponent<RectTransform>())
      continue;
    const Control c = Measure(o);
    if (!Reached(c)) continue;
    (WholeScreen(c) ? whole : found).push_back(c);
  }
  if (found.empty()) found = std::move(whole);
  return found;
}

float ShortSide() {
  const Vec2 size = ScreenSize();
  return std::min(size.x, size.y);
}

// Lays a root's first four children out as a frame's edges around a rectangle.
void Frame(GameObject* root, float l, float b, float r, float t) {
  const float edge = std::max(3.0f, ShortSide() / 120);
  l -= edge;
  b -= edge;
  r += edge;
  t += edge;
  const struct {
    Vec2 at, size;
  } sides[] = {{{(l + r) / 2, b + edge / 2}, {r - l, edge}},
               {{(l + r) / 2, t - edge / 2}, {r - l, edge}},
               {{l + edge / 2, (b + t) / 2}, {edge, t - b}},
               {{r - edge / 2, (b + t) / 2}, {edge, t - b}}};
  for (size_t i = 0; i < 4; ++i)
    if (GameObject* side = root->child(i)) {
      side->SetLocalPosition({sides[i].at.x, sides[i].at.y, 0});
      side->GetComponent<RectTransform>()->size = sides[i].size;
    }
}

void SetShown(GameObject* root, bool shown) {
  if (root && root->activeSelf() != shown) root->SetActive(shown);
}

}  // namespace

bool KeyFocus::Handles(std::string_view key) {
  for (std::string_view k : {"left", "right", "up", "down", "tab", "shift+tab", "enter", "space"})
    if (key == k) return true;
  return false;
}

std::string_view KeyFocus::KeyOfPadButton(std::string_view button) {
  static constexpr std::pair<std::string_view, std::string_view> kKeys[] = {
      {"a", "enter"},          {"b", "escape"},
      {"start", "escape"},     {"dpup", "up"},
      {"dpdown", "down"},      {"dpleft", "left"},
      {"dpright", "right"},    {"leftshoulder", "shift+tab"},
      {"rightshoulder", "tab"}};
  for (auto [name, key] : kKeys)
    if (name == button) return key;
  return {};
}

GameObject* KeyFocus::focused() const {
  if (!showing_ || focusedId_ == 0) return nullptr;
  for (GameObject* o : Engine::Get().world().objects())
    if (o->id() == focusedId_)
      return !o->destroyed() && o->activeInHierarchy() && IsControl(*o) && Reached(Measure(o))
                 ? o
                 : nullptr;
  return nullptr;
}

void KeyFocus::OnStart() {
  SetShown(ring, false);
  SetShown(cursor, false);
}

bool KeyFocus::CursorMode() const {
  return cursor && Engine::Get().time().timeScale > 0;
}

void KeyFocus::OnFrame() {
  Input& input = Engine::Get().input();
  if (input.pointerWentDown() && !pressQueued_) {
    showing_ = grabbing_ = false;
    focusedId_ = 0;
  }
  pressQueued_ = false;
  const bool cursorMode = CursorMode();
  if (grabbing_ && !cursorMode) {  // time stopped under a held grab: let go where it is
    Queue(PointerEvent::Kind::Up, cursorAt_);
    grabbing_ = false;
  }
  for (const std::string& key : input.frameKeys())
    if (Handles(key)) OnKey(key, cursorMode);

  const Vec2 stick = input.stick();
  if (cursorMode && std::hypot(stick.x, stick.y) > kStickDead) {
    Show();
    MoveCursor(
        Along(cursorAt_, stick, kCursorSpeed * ShortSide() * static_cast<float>(kFrameSeconds)));
  } else if (!cursorMode) {
    auto flicked = [](float now, float was) {
      return std::fabs(now) > kStickFlick && std::fabs(was) <= kStickFlick;
    };
    if (flicked(stick.x, stickWas_.x) || flicked(stick.y, stickWas_.y)) {
      const bool across = std::fabs(stick.x) >= std::fabs(stick.y);
      const Vec2 direction =
          across ? Vec2{stick.x > 0 ? 1.0f : -1.0f, 0} : Vec2{0, stick.y > 0 ? 1.0f : -1.0f};
      if (showing_)
        Move(direction);
      else
        Show();
    }
  }
  stickWas_ = stick;

  if (framesToPressActing_ > 0 && --framesToPressActing_ == 0) FocusWhatOpened();
  // A press that changed the screen leaves the focus on the new screen's first control.
  if (showing_ && !cursorMode && !focused()) Step(0);
  GameObject* on = focused();
  SetShown(ring, on != nullptr);
  if (on) {
    const Control c = Measure(on);
    Frame(ring, c.l, c.b, c.r, c.t);
  }
  SetShown(cursor, showing_ && cursorMode);
  if (showing_ && cursorMode) {
    const float half = ShortSide() / 40;
    Frame(cursor, cursorAt_.x - half, cursorAt_.y - half, cursorAt_.x + half, cursorAt_.y + half);
  }
}

void KeyFocus::Show() {
  if (showing_) return;
  showing_ = true;
  const Vec2 size = ScreenSize();
  const Vec2 at = Engine::Get().input().pointerPosition();
  const bool inView = at.x > 0 && at.x < size.x && at.y > 0 && at.y < size.y;
  cursorAt_ = inView ? at : Vec2{size.x / 2, size.y / 2};
  if (!CursorMode() && !focused()) Step(0);
}

// A press that opened something over the screen (a briefing beside the map's markers) takes
// the focus to the first control it brought.
void KeyFocus::FocusWhatOpened() {
  for (const Control& c : Shown())
    if (std::find(shownBeforePress_.begin(), shownBeforePress_.end(), c.object->id()) ==
        shownBeforePress_.end())
      return FocusOn(c.object);
}

void KeyFocus::OnKey(std::string_view key, bool cursorMode) {
  const bool press = key == "enter" || key == "space";
  if (!showing_) {
    Show();
    if (!press) return;  // the first move only shows where the focus is
  }
  if (press) {
    Press(cursorMode);
  } else if (key == "tab" || key == "shift+tab") {
    Step(key == "tab" ? 1 : -1);
  } else {
    const Vec2 direction = key == "left"    ? Vec2{-1, 0}
                           : key == "right" ? Vec2{1, 0}
                           : key == "up"    ? Vec2{0, 1}
                                            : Vec2{0, -1};
    if (cursorMode) {
      focusedId_ = 0;
      MoveCursor(Along(cursorAt_, direction, ShortSide() / kCursorSteps));
    } else {
      Move(direction);
    }
  }
}

void KeyFocus::Step(int by) {
  const std::vector<Control> shown = Shown();
  if (shown.empty()) return;
  const int n = static_cast<int>(shown.size());
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (shown[i].object->id() == focusedId_) at = i;
  if (at >= 0) return FocusOn(shown[((at + by) % n + n) % n].object);
  // A focus that starts takes a control in sight, so the map stays where it was scrolled to.
  for (int k = 0; k < n; ++k) {
    const Control& c = shown[by < 0 ? n - 1 - k : k];
    if (InSight(c)) return FocusOn(c.object);
  }
  FocusOn(shown[by < 0 ? n - 1 : 0].object);
}

// To the nearest control that way, nearer for lying straight ahead.
void KeyFocus::Move(Vec2 direction) {
  GameObject* from = focused();
  if (!from) return Step(0);
  const Vec2 here = Measure(from).centre();
  GameObject* best = nullptr;
  float bestScore = 0;
  for (const Control& c : Shown()) {
    const Vec2 d = Along(c.centre(), here, -1);
    const float ahead = d.x * direction.x + d.y * direction.y;
    if (c.object == from || ahead < 1) continue;
    const float score = ahead + 2 * std::fabs(d.x * direction.y - d.y * direction.x);
    if (!best || score < bestScore) {
      best = c.object;
      bestScore = score;
    }
  }
  if (best) FocusOn(best);
}

// Focuses a control, bringing it into its scroll view's sight as a finger's drag would.
void KeyFocus::FocusOn(GameObject* control) {
  focusedId_ = control->id();
  if (ScrollRect* scroller = ScrollerOf(control)) {
    const Control c = Measure(control);
    Engine& engine = Engine::Get();
    const bool clear = ControlOf(engine.ui().HitTest(c.centre(), engine.world())) == control;
    if (!InSight(c) || !clear) {
      // To the middle of the view, as far as the content goes: clear of the plates at its edges.
      float l, b, r, t;
      SightOf(control, l, b, r, t);
      scroller->ScrollBy({(l + r) / 2 - c.centre().x, (b + t) / 2 - c.centre().y});
    }
  }
  if (CursorMode()) MoveCursor(Measure(control).centre());
}

void KeyFocus::MoveCursor(Vec2 to) {
  const Vec2 size = ScreenSize();
  cursorAt_ = {std::clamp(to.x, 0.0f, size.x - 1), std::clamp(to.y, 0.0f, size.y - 1)};
  if (grabbing_) Queue(PointerEvent::Kind::Move, cursorAt_);
}

void KeyFocus::Press(bool cursorMode) {
  using Kind = PointerEvent::Kind;
  if (!cursorMode) {
    GameObject* on = focused();
    if (!on) {
      Step(0);
      on = focused();
    }
    if (!on) return;
    const Vec2 at = Measure(on).centre();
    Queue(Kind::Down, at);
    Queue(Kind::Up, at);
    shownBeforePress_.clear();
    for (const Control& c : Shown()) shownBeforePress_.push_back(c.object->id());
    framesToPressActing_ = 2;  // the event system clicks next frame, the frame after shows it
  } else if (grabbing_) {
    Queue(Kind::Up, cursorAt_);
    grabbing_ = false;
  } else {
    Engine& engine = Engine::Get();
    const GameObject* under = ControlOf(engine.ui().HitTest(cursorAt_, engine.world()));
    Queue(Kind::Down, cursorAt_);
    if (under && under->GetComponent<Button>())
      Queue(Kind::Up, cursorAt_);  // a button is tapped, not held
    else
      grabbing_ = true;
  }
}

void KeyFocus::Queue(PointerEvent::Kind kind, Vec2 at) {
  if (kind == PointerEvent::Kind::Down) pressQueued_ = true;
  Engine::Get().input().QueuePointer({kind, at});
}

}  // namespace korvane
