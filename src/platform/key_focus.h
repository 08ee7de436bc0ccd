#pragma once
// Playing without a pointer, on one object of each scene. Named keys move a visible focus
// between the controls shown (arrows by direction, "tab" and "shift+tab" in the order the scene
// made them), and "enter" or "space" presses the focused one. A scene with a cursor (the battle)
// uses it instead while game time runs: the arrows and the stick move it, "tab" puts it on the next
// control, and "enter" or "space" taps a button under it or else grabs, and next time drops.
// Every press is queued as pointer input at a screen point, so what a key does is exactly
// what a finger does there; the rules see no difference. The focus shows from the first key
// and hides at the next press of a real pointer. docs/ui.md has the design.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/input.h"
#include "platform/math.h"

namespace korvane {

class KeyFocus : public Behaviour {
  KORVANE_CLASS(KeyFocus)
 public:
  // Screen-space roots in front of everything, taking no presses: `ring`'s children are drawn
  // as a frame around the focused control, `cursor`'s around the cursor; null: no cursor.
  GameObject* ring = nullptr;
  GameObject* cursor = nullptr;

  // The tag of the frames' objects: they show what keys did, and a replay, which keeps the
  // pointer input the keys made and not the keys, leaves them out of the battle's state.
  static constexpr const char* kFrameTag = "KeyFocus";

  // The keys it turns into focus moves and pointer input; a replay keeps the pointer input.
  static bool Handles(std::string_view key);
  // The key a gamepad's button stands for, by SDL's name of it ("a", "dpup", ...); empty when
  // the game gives that button nothing to do.
  static std::string_view KeyOfPadButton(std::string_view button);

  GameObject* focused() const;  // null while none is shown
  bool showing() const { return showing_; }
  bool grabbing() const { return grabbing_; }
  Vec2 cursorPoint() const { return cursorAt_; }

  void OnStart() override;
  void OnFrame() override;

 private:
  bool CursorMode() const;
  void OnKey(std::string_view key, bool cursorMode);
  void Step(int by);
  void Move(Vec2 direction);
  void Press(bool cursorMode);
  void FocusOn(GameObject* control);
  void MoveCursor(Vec2 to);
  void Queue(PointerEvent::Kind kind, Vec2 at);
  void Show();
  void FocusWhatOpened();

  std::uint64_t focusedId_ = 0;  // by id: a control may be destroyed between frames
  bool showing_ = false;
  bool grabbing_ = false;
  bool pressQueued_ = false;  // the next frame's press is ours, not a real pointer's
  Vec2 cursorAt_;
  Vec2 stickWas_;
  // The controls shown when the focus pressed one, looked at again once the press has acted.
  std::vector<std::uint64_t> shownBeforePress_;
  int framesToPressActing_ = 0;
};

}  // namespace korvane
