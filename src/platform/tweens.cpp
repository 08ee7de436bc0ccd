#include "platform/tweens.h"

#include <tweeny/easing.h>

#include <algorithm>

#include "platform/game_object.h"
#include "platform/named_calls.h"
#include "platform/tweens_internal.h"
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

// Room for the units of a crowd each walking somewhere.
Tweens::Tweens() : state_(std::make_unique<State>()) {
  state_->moves.reserve(64);
}

Tweens::~Tweens() = default;

void Tweens::MoveTo(GameObject* obj, Vec3 target, float seconds, Ease ease,
                    GameObject* completionObject, std::string_view method) {
  if (!obj || obj->destroyed()) return;
  State& s = *state_;
  if (!s.listening) {
    obj->world().AddDestroyListener([&s](GameObject* o) { s.Forget(o); });
    s.listening = true;
  }
  Cancel(obj);
  State::Move m;
  m.object = obj;
  m.from = obj->position();
  m.to = target;
  m.duration = SecondsToTicks(std::max(seconds, 0.0f));
  m.ease = ease;
  m.completion = completionObject && !completionObject->destroyed() ? completionObject : nullptr;
  m.method = method;
  // Appended even while a step runs: a move asked for during a step starts at the next one.
  s.moves.push_back(std::move(m));
}

void Tweens::Advance(float dt) {
  const Ticks ticks = SecondsToTicks(dt);
  State& s = *state_;
  s.advancing = true;
  const size_t n = s.moves.size();
  for (size_t i = 0; i < n; ++i) {
    State::Move& m = s.moves[i];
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
    // Copied: a completion may ask for moves, and `moves` may grow under `m`.
    s.method = m.method;
    GameObject& done = *m.completion;
    if (CallOnBehaviours(done, s.method) == 0)
      ReportMissedCall("tween completion: no behaviour on \"" + done.name + "\" registers \"" +
                       s.method + "\" for calls by name; add it to the class table");
  }
  s.advancing = false;
  std::erase_if(s.moves, [](const State::Move& m) { return !m.live; });
}

bool Tweens::IsMoving(const GameObject* obj) const {
  const std::vector<State::Move>& moves = state_->moves;
  return std::any_of(moves.begin(), moves.end(),
                     [obj](const State::Move& m) { return m.live && m.object == obj; });
}

void Tweens::Cancel(GameObject* obj) {
  State& s = *state_;
  for (State::Move& m : s.moves)
    if (m.object == obj) m.live = false;
  if (!s.advancing) std::erase_if(s.moves, [](const State::Move& m) { return !m.live; });
}

void Tweens::State::Forget(GameObject* obj) {
  for (Move& m : moves) {
    if (m.object == obj) m.live = false;
    if (m.completion == obj) m.completion = nullptr;
  }
}

}  // namespace korvane
