#include "platform/tweens.h"

#include <tweeny/easing.h>

#include <algorithm>

#include "platform/game_object.h"
#include "platform/internal/tweens.h"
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

// Room for the units of a crowd each walking somewhere.
Tweens::Tweens() : moves_(std::make_unique<Moves>()) {
  moves_->moves.reserve(64);
}

Tweens::~Tweens() = default;

void Tweens::MoveTo(GameObject* obj, Vec3 target, float seconds, Ease ease,
                    GameObject* completionObject, std::string_view method) {
  if (!obj || obj->destroyed()) return;
  Moves& s = *moves_;
  if (!s.listening) {
    obj->world().AddDestroyListener([&s](GameObject* o) { s.Forget(o); });
    s.listening = true;
  }
  Cancel(obj);
  Moves::Move m;
  m.object = obj;
  m.from = obj->position();
  m.to = target;
  m.duration = SecondsToTicks(std::max(seconds, 0.0f));
  m.ease = ease;
  m.completion = completionObject && !completionObject->destroyed() ? completionObject : nullptr;
  m.method = method;
  // Ended moves are dropped before the list would grow for them.
  if (!s.advancing && s.moves.size() == s.moves.capacity()) s.Compact();
  // Appended even while a step runs: a move asked for during a step starts at the next one.
  obj->tweenMove_ = static_cast<std::uint32_t>(s.moves.size());
  s.moves.push_back(std::move(m));
}

void Tweens::Advance(float dt) {
  const Ticks ticks = SecondsToTicks(dt);
  Moves& s = *moves_;
  s.advancing = true;
  const size_t n = s.moves.size();
  for (size_t i = 0; i < n; ++i) {
    Moves::Move& m = s.moves[i];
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
    if (!m.completion || m.method.empty()) continue;
    // Copied: a completion may ask for moves, and `moves` may grow under `m`.
    s.method = m.method;
    GameObject& done = *m.completion;
    if (CallOnBehaviours(done, s.method) == 0)
      ReportMissedCall("tween completion: no behaviour on \"" + done.name + "\" registers \"" +
                       s.method + "\" for calls by name; add it to the class table");
  }
  s.advancing = false;
  s.Compact();
}

bool Tweens::IsMoving(const GameObject* obj) const {
  return moves_->MoveOf(obj) != nullptr;
}

void Tweens::Cancel(GameObject* obj) {
  if (Moves::Move* m = moves_->MoveOf(obj)) m->live = false;
}

// An object has at most one live move, at the place it was told; a place an ended move or
// another object's holds now is no move of its own.
Tweens::Moves::Move* Tweens::Moves::MoveOf(const GameObject* obj) {
  if (!obj || obj->tweenMove_ >= moves.size()) return nullptr;
  Move& m = moves[obj->tweenMove_];
  return m.live && m.object == obj ? &m : nullptr;
}

void Tweens::Moves::Compact() {
  std::erase_if(moves, [](const Move& m) { return !m.live; });
  for (size_t i = 0; i < moves.size(); ++i)
    moves[i].object->tweenMove_ = static_cast<std::uint32_t>(i);
}

void Tweens::Moves::Forget(GameObject* obj) {
  for (Move& m : moves) {
    if (m.object == obj) m.live = false;
    if (m.completion == obj) m.completion = nullptr;
  }
}

}  // namespace korvane
