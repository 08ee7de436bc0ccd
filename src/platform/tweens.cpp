#include "platform/tweens.h"

#include <tweeny/easing.h>

#include <algorithm>

#include "platform/game_object.h"
#include "platform/named_calls.h"
#include "platform/world.h"

namespace korvane {

float EaseValue(Ease ease, float t) {
  // tweeny's back curves are Penner's, overshoot 1.70158 (times 1.525 for in-out).
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::OutBack:
      return tweeny::easing::backOut.run(t, 0.0f, 1.0f);
    case Ease::InOutBack:
      return tweeny::easing::backInOut.run(t, 0.0f, 1.0f);
  }
  return t;
}

void Tweens::MoveTo(GameObject* obj, Vec3 target, float seconds, Ease ease,
                    GameObject* completionObject, std::string_view method) {
  if (!obj || obj->destroyed()) return;
  if (!listening_) {
    obj->world().AddDestroyListener([this](GameObject* o) { Forget(o); });
    listening_ = true;
  }
  Cancel(obj);
  Move m;
  m.object = obj;
  m.from = obj->position();
  m.to = target;
  m.duration = SecondsToTicks(std::max(seconds, 0.0f));
  m.ease = ease;
  m.completion = completionObject && !completionObject->destroyed() ? completionObject : nullptr;
  m.method = method;
  // Appended even while a step runs: a move asked for during a step starts at the next one.
  moves_.push_back(std::move(m));
}

void Tweens::Advance(float dt) {
  const Ticks ticks = SecondsToTicks(dt);
  advancing_ = true;
  const size_t n = moves_.size();
  for (size_t i = 0; i < n; ++i) {
    Move& m = moves_[i];
    if (!m.live) continue;
    GameObject& obj = *m.object;
    // A switched-off object drops its move, so that a pooled object taken out again does not
    // resume an old path.
    if (!obj.activeInHierarchy()) {
      m.live = false;
      continue;
    }
    m.elapsed += ticks;
    if (m.elapsed < m.duration) {
      const auto share =
          static_cast<float>(static_cast<double>(m.elapsed) / static_cast<double>(m.duration));
      obj.SetPosition(m.from + (m.to - m.from) * EaseValue(m.ease, share));
      continue;
    }
    obj.SetPosition(m.to);
    m.live = false;
    if (!m.completion || m.method.empty() || !m.completion->activeInHierarchy()) continue;
    // Copied: a completion may ask for moves, and moves_ may grow under `m`.
    method_ = m.method;
    GameObject& done = *m.completion;
    if (CallOnBehaviours(done, method_) == 0)
      ReportMissedCall("tween completion: no behaviour on \"" + done.name + "\" registers \"" +
                       method_ + "\" for calls by name; add it to the class table");
  }
  advancing_ = false;
  std::erase_if(moves_, [](const Move& m) { return !m.live; });
}

bool Tweens::IsMoving(const GameObject* obj) const {
  return std::any_of(moves_.begin(), moves_.end(),
                     [obj](const Move& m) { return m.live && m.object == obj; });
}

void Tweens::Cancel(GameObject* obj) {
  for (Move& m : moves_)
    if (m.object == obj) m.live = false;
  if (!advancing_) std::erase_if(moves_, [](const Move& m) { return !m.live; });
}

void Tweens::Forget(GameObject* obj) {
  for (Move& m : moves_) {
    if (m.object == obj) m.live = false;
    if (m.completion == obj) m.completion = nullptr;
  }
}

}  // namespace korvane
