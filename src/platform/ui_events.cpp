#include "platform/ui_events.h"

#include <algorithm>

#include "platform/behaviour.h"
#include "platform/game_object.h"
#include "platform/internal/ui_events.h"
#include "platform/log.h"
#include "platform/named_calls.h"
#include "platform/reflect_value.h"
#include "platform/state_fields.h"
#include "platform/ui_elements.h"
#include "platform/world.h"

namespace korvane {

namespace {

// A component takes events while it is enabled; its object must also be active.
bool Receives(const Component* c) {
  if (auto* b = dynamic_cast<const Behaviour*>(c)) return b->enabled;
  if (auto* s = dynamic_cast<const ScrollRect*>(c)) return s->enabled;
  return true;
}

template <class I>
bool Handles(const GameObject* o) {
  if (!o->activeInHierarchy()) return false;
  for (const auto& c : o->components())
    if (dynamic_cast<const I*>(c.get()) && Receives(c.get())) return true;
  return false;
}

// Receives has no case for Button, so a button that is not interactable still takes the click: it
// stops there instead of going on to an ancestor, and Click does nothing.
bool TakesClicks(const GameObject* o) {
  return Handles<Button>(o) || Handles<IPointerClickHandler>(o);
}
// One of the three is enough: an element with just an end-drag handler can start a drag too.
bool TakesDrags(const GameObject* o) {
  return Handles<IBeginDragHandler>(o) || Handles<IDragHandler>(o) || Handles<IEndDragHandler>(o);
}

// The element itself or its nearest ancestor that takes the event.
template <class Takes>
GameObject* Nearest(GameObject* o, Takes takes) {
  for (; o; o = o->parent())
    if (takes(o)) return o;
  return nullptr;
}

// Every receiving handler on the object, re-checked before each call because a handler may
// switch the object off, destroy it or add components to it.
template <class I, class F>
void Deliver(GameObject* o, F&& call) {
  if (!o) return;
  const auto& comps = o->components();
  for (size_t i = 0; i < comps.size(); ++i) {
    if (!o->activeInHierarchy()) return;
    Component* c = comps[i].get();
    if (auto* h = dynamic_cast<I*>(c); h && Receives(c)) call(*h);
  }
}

bool IsHitTarget(const GameObject& o, Vec2 p) {
  const Image* image = o.GetComponent<Image>();
  if (!image || !image->enabled || !image->raycastTarget) return false;
  const RectTransform* rect = o.GetComponent<RectTransform>();
  return rect && rect->ContainsScreenPoint(p);
}

// Depth-first order puts later elements in front, so the walk runs it backwards: last child
// first, and an element after its children.
GameObject* Frontmost(GameObject* o, Vec2 p) {
  // activeSelf is enough here, because the walk starts at an object active in the hierarchy and
  // checks each level on its way down.
  if (!o->activeSelf() || o->destroyed()) return nullptr;
  // The whole subtree drops out, and the point goes on to whatever lies behind the group.
  if (const auto* group = o->GetComponent<CanvasGroup>(); group && !group->blocksRaycasts)
    return nullptr;
  const auto& children = o->children();
  for (size_t i = children.size(); i-- > 0;)
    if (GameObject* hit = Frontmost(children[i], p)) return hit;
  // Children were tried without asking whether the point is inside this element, so a child that
  // sticks out of its parent can be hit.
  return IsHitTarget(*o, p) ? o : nullptr;
}

// The two limits come in either order, depending on which is larger. With a view of 0..100,
// content at 0..300 gives 0 and -200, so delta stays in [-200, 0]; content at 20..60 gives -20 and
// 40, so it can move until it touches either edge.
float ClampAxis(float delta, float toLowEdge, float toHighEdge) {
  return std::clamp(delta, std::min(toLowEdge, toHighEdge), std::max(toLowEdge, toHighEdge));
}

}  // namespace

void Button::TellState(StateFields& out) const {
  out.Bool("interactable", interactable);
  out.BeginList("onClick");
  for (const Binding& b : onClick) {
    out.BeginRecord({}, true);
    out.Name("target", ReferredName(b.target));
    out.Text("method", b.method);
    out.Int("arg", b.arg);
    out.End();
  }
  out.End();
}

void Button::RemapReferences(const CloneMap& map) {
  for (Binding& b : onClick) b.target = b.target ? map.Map(b.target) : nullptr;
}

void Button::Click() {
  const GameObject* self = gameObject();
  if (!interactable || !self || !self->activeInHierarchy()) return;
  for (size_t i = 0; i < onClick.size(); ++i) {
    const Binding b = onClick[i];  // a handler may change the list
    if (!b.target) {
      Log::Write("button " + self->name + ": binding " + std::to_string(i) + " has no target");
      continue;
    }
    // An inactive target is passed over without a report, unlike a missing target or a method
    // nobody registers.
    if (!b.target->activeInHierarchy()) continue;
    bool called = false;
    // By index, and only while the target stays on: a handler may change both.
    const auto& comps = b.target->components();
    for (size_t k = 0; k < comps.size() && b.target->activeInHierarchy(); ++k) {
      auto* behaviour = dynamic_cast<Behaviour*>(comps[k].get());
      const ClassInfo* info = behaviour ? behaviour->Class() : nullptr;
      const MethodInfo* m = info ? info->FindMethod(b.method) : nullptr;
      if (!m) continue;
      m->call(*behaviour, b.arg);
      called = true;
    }
    if (!called)
      ReportMissedCall("button " + self->name + ": no behaviour on \"" + b.target->name +
                       "\" has the method \"" + b.method +
                       "\" registered for calls by name; add it to the class table");
  }
}

void CanvasGroup::TellState(StateFields& out) const {
  out.Bool("blocksRaycasts", blocksRaycasts);
}

void ScrollRect::TellState(StateFields& out) const {
  out.Bool("enabled", enabled);
  out.Name("content", ReferredName(content));
  out.Bool("horizontal", horizontal);
  out.Bool("vertical", vertical);
}

void ScrollRect::RemapReferences(const CloneMap& map) {
  if (content) content = map.Map(content);
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
  // From the press, so the content stays under the finger once the drag threshold is passed.
  dragStart_ = e.pressPosition;
  if (content) contentStart_ = content->localPosition();
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  if (!content) return;
  content->SetLocalPosition(contentStart_);
  ScrollBy({e.position.x - dragStart_.x, e.position.y - dragStart_.y});
}

void ScrollRect::ScrollBy(Vec2 pixels) {
  if (!content) return;
  float dx = horizontal ? pixels.x : 0;
  float dy = vertical ? pixels.y : 0;
  const RectTransform* view = gameObject()->GetComponent<RectTransform>();
  const RectTransform* inner = content->GetComponent<RectTransform>();
  if (view && inner) {
    float vl, vb, vr, vt, cl, cb, cr, ct;
    view->ScreenRect(vl, vb, vr, vt);
    inner->ScreenRect(cl, cb, cr, ct);
    dx = ClampAxis(dx, vl - cl, vr - cr);
    dy = ClampAxis(dy, vb - cb, vt - ct);
  }
  // The offset is in screen pixels; the content's position is in its parent's scaled pixels.
  const Vec3 s = content->parent() ? content->parent()->lossyScale() : Vec3{1, 1, 1};
  Vec3 p = content->localPosition();
  if (s.x != 0) p.x += dx / s.x;
  if (s.y != 0) p.y += dy / s.y;
  content->SetLocalPosition(p);
}

namespace {
GameObject* HitTestWorld(Vec2 screen, World& world) {
  const auto& objects = world.objects();
  // Backwards through creation order, so the screen-space root created last is tried first.
  // Elements below a root are skipped in this loop because Frontmost reaches them from it.
  for (size_t i = objects.size(); i-- > 0;) {
    GameObject* o = objects[i];
    // The roots of screen space, as the draw list walks them.
    if (!o->inScreenSpace() || (o->parent() && o->parent()->inScreenSpace())) continue;
    if (!o->activeInHierarchy()) continue;
    if (GameObject* hit = Frontmost(o, screen)) return hit;
  }
  return nullptr;
}
}  // namespace

EventSystem::EventSystem() : gesture_(std::make_unique<Gesture>()) {}
EventSystem::~EventSystem() = default;

GameObject* EventSystem::HitTest(Vec2 screen, World& world) const {
  return HitTestWorld(screen, world);
}

bool EventSystem::dragging() const {
  return gesture_->dragging;
}

void EventSystem::Process(const Input& input, World& world) {
  // A button switched off, or made not interactable, under a resting pointer loses its highlight.
  if (gesture_->hovered) {
    const Button* b = gesture_->hovered->GetComponent<Button>();
    if (!b || !b->interactable || !gesture_->hovered->activeInHierarchy()) gesture_->Hover(nullptr);
  }
  for (const PointerEvent& e : input.frameEvents()) {
    switch (e.kind) {
      case PointerEvent::Kind::Down:
        gesture_->Down(e.position, world);
        break;
      case PointerEvent::Kind::Move:
        gesture_->Move(e.position, world);
        break;
      case PointerEvent::Kind::Up:
        gesture_->Up(e.position, world);
        break;
    }
  }
}

void EventSystem::Gesture::Listen(World& world) {
  if (listening == &world) return;
  listening = &world;
  world.AddDestroyListener([this](GameObject* o) { Forget(o); });
}

void EventSystem::Gesture::Down(Vec2 p, World& world) {
  Listen(world);
  // A press ends the highlight: a finger's touch shows none, and a mouse's returns as it moves.
  Hover(nullptr);
  // A second press without a release (a lost touch) ends the gesture that was running.
  if (pressed) EndGesture();
  GameObject* hit = HitTestWorld(p, world);
  pressed = true;
  dragging = false;
  clickEligible = true;
  data = {p, {0, 0}, p, nullptr};
  clickTarget = Nearest(hit, TakesClicks);
  dragTarget = Nearest(hit, TakesDrags);
  Deliver<IPointerDownHandler>(Nearest(hit, Handles<IPointerDownHandler>),
                               [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::Gesture::Move(Vec2 p, World& world) {
  if (!pressed) {
    Listen(world);
    GameObject* button = Nearest(HitTestWorld(p, world), Handles<Button>);
    const Button* b = button ? button->GetComponent<Button>() : nullptr;
    Hover(b && b->interactable ? button : nullptr);
    return;
  }
  data.delta = {p.x - data.position.x, p.y - data.position.y};
  data.position = p;
  if (!dragging) {
    const float dx = p.x - data.pressPosition.x, dy = p.y - data.pressPosition.y;
    if (!dragTarget ||
        dx * dx + dy * dy < EventSystem::kDragThreshold * EventSystem::kDragThreshold)
      return;
    if (!TakesDrags(dragTarget)) return;  // switched off since the press
    dragging = true;
    clickEligible = false;
    data.pointerDrag = dragTarget;
    Deliver<IBeginDragHandler>(dragTarget, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
  }
  Deliver<IDragHandler>(dragTarget, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::Gesture::Up(Vec2 p, World& world) {
  if (!pressed) return;
  data.delta = {p.x - data.position.x, p.y - data.position.y};
  data.position = p;
  if (dragging) {
    // Hit-tested now, so an element that stopped blocking during the drag is seen through.
    if (dragTarget)
      Deliver<IDropHandler>(Nearest(HitTestWorld(p, world), Handles<IDropHandler>),
                            [&](IDropHandler& h) { h.OnDrop(data); });
  } else if (clickEligible && clickTarget &&
             Nearest(HitTestWorld(p, world), TakesClicks) == clickTarget) {
    GameObject* target = clickTarget;
    Deliver<Button>(target, [](Button& b) { b.Click(); });
    Deliver<IPointerClickHandler>(target, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  }
  EndGesture();
}

void EventSystem::Gesture::EndGesture() {
  if (dragging)
    Deliver<IEndDragHandler>(dragTarget, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
  pressed = dragging = clickEligible = false;
  clickTarget = dragTarget = nullptr;
  data.pointerDrag = nullptr;
}

void EventSystem::Gesture::Hover(GameObject* button) {
  if (button == hovered) return;
  if (hovered)
    if (auto* b = hovered->GetComponent<Button>()) b->highlighted = false;
  hovered = button;
  if (hovered) hovered->GetComponent<Button>()->highlighted = true;
}

void EventSystem::Gesture::Forget(const GameObject* destroyed) {
  if (destroyed == hovered) hovered = nullptr;
  if (destroyed == clickTarget) clickTarget = nullptr;
  if (destroyed == dragTarget) {
    dragTarget = nullptr;
    data.pointerDrag = nullptr;
  }
}

}  // namespace korvane
