#pragma once
// Pointer events on UI elements. Sections:
//   handler interfaces  - what behaviours inherit, besides Behaviour, to receive events
//   Button, CanvasGroup, ScrollRect - the engine's own interactive elements
//   EventSystem         - hit-testing and delivery, once per frame (docs/ui.md)
//
// Events of one gesture, in order: pointer down, begin-drag (once the pointer has moved
// kDragThreshold pixels), drag on every move, then on release either drop followed by
// end-drag, or (without a drag) a click when the release is over the element pressed.
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/input.h"
#include "platform/math.h"

namespace korvane {

class GameObject;
class World;

struct PointerEventData {
  Vec2 position;                      // screen pixels, origin bottom left
  Vec2 delta;                         // since the pointer's previous event
  Vec2 pressPosition;                 // where the pointer went down
  GameObject* pointerDrag = nullptr;  // the object being dragged, if a drag runs
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& e) = 0;
};
class IDropHandler {
 public:
  virtual ~IDropHandler() = default;
  virtual void OnDrop(const PointerEventData& e) = 0;
};

// A press and release on the button's element calls each binding's method by name on every
// behaviour of its target that registers that method; an inactive target is skipped.
class Button : public ComponentT<Button> {
 public:
  struct Binding {
    GameObject* target = nullptr;
    std::string method;
    int arg = 0;  // passed to methods that take an int, ignored by the others
  };
  static constexpr float kHighlightScale = 1.08f;  // a highlighted button is drawn this much larger

  bool interactable = true;
  std::vector<Binding> onClick;
  // Set by the event system while a pointer holding no press rests on the button: a mouse does,
  // a finger never does. Left out of the dump (and so of a replay's state hash): replays keep
  // only the moves of a press, and a highlight changes nothing but the drawing.
  bool highlighted = false;

  std::string_view TypeName() const override { return "Button"; }
  void TellState(StateFields& out) const override;
  void RemapReferences(const CloneMap& map) override;
  void Click();  // what a click does; nothing when not interactable or not active
};

// With blocksRaycasts false, the group's object and its descendants are not hit-tested.
class CanvasGroup : public ComponentT<CanvasGroup> {
 public:
  bool blocksRaycasts = true;

  std::string_view TypeName() const override { return "CanvasGroup"; }
  void TellState(StateFields& out) const override;
};

// Dragging inside the scroll view moves its content along the enabled axes, clamped so the
// content covers the view (or, when smaller, stays inside it). The view is the element's
// own RectTransform. A disabled scroll view takes no drags.
class ScrollRect : public ComponentT<ScrollRect>, public IBeginDragHandler, public IDragHandler {
 public:
  bool enabled = true;
  GameObject* content = nullptr;
  bool horizontal = true;
  bool vertical = true;

  std::string_view TypeName() const override { return "ScrollRect"; }
  void TellState(StateFields& out) const override;
  void RemapReferences(const CloneMap& map) override;
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  // Moves the content by screen pixels along the enabled axes, held so that it covers the view
  // as a drag holds it (a wheel, the arrow keys, opening the view at a place).
  void ScrollBy(Vec2 pixels);

 private:
  Vec2 dragStart_;
  Vec3 contentStart_;
};

class EventSystem {
 public:
  static constexpr float kDragThreshold = 5;  // pixels the pointer moves before a drag begins

  EventSystem();
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  void Process(const Input& input, World& world);        // the frame's pointer events
  GameObject* HitTest(Vec2 screen, World& world) const;  // frontmost hit-tested element, or null
  bool dragging() const;

 private:
  struct Gesture;  // internal/ui_events.h
  std::unique_ptr<Gesture> gesture_;
};

}  // namespace korvane
