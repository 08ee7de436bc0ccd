#include "platform/animator.h"

#include <algorithm>
#include <utility>

#include "platform/content_reader.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/named_calls.h"
#include "platform/sprite_renderer.h"
#include "platform/ui_elements.h"
#include "platform/world.h"

namespace korvane {

namespace {

// ---- Playing clips -----------------------------------------------------------------------

GameObject* FindPart(GameObject* root, std::string_view path) {
  GameObject* o = root;
  while (o && !path.empty()) {
    const size_t slash = path.find('/');
    o = o->FindChild(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return o;
}

bool Interpolated(AnimatedProperty p) {
  return p == AnimatedProperty::Position || p == AnimatedProperty::Rotation ||
         p == AnimatedProperty::Scale;
}

std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

const std::string& ClipName(const AnimatorState& s) {
  return s.clip.empty() ? s.name : s.clip;
}

}  // namespace

// ---- Animator ----------------------------------------------------------------------------

void Animations::MakeRoom(size_t more) {
  animators_.reserve(animators_.size() + more);
  for (Animator* a : animators_)
    if (a && !a->bindingsReserved_ && !a->states.empty()) a->ReserveBindings(*this);
}

Animator::Animator(const Animator& other)
    : ComponentT<Animator>(other), states(other.states), entryState(other.entryState) {
  // A copy set aside for later (a boss) has its room before it is ever attached.
  if (Engine::Exists() && !states.empty()) ReserveBindings(Engine::Get().animations());
}

void Animator::AddState(std::string name, std::string clip, std::string next) {
  states.push_back({std::move(name), std::move(clip), std::move(next)});
}

int Animator::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

int Animator::EntryIndex() const {
  if (states.empty()) return -1;
  const int i = entryState.empty() ? 0 : FindState(entryState);
  return i >= 0 ? i : 0;
}

const std::string& Animator::currentState() const {
  static const std::string kNone;
  const int i = state_ >= 0 ? state_ : EntryIndex();
  return i >= 0 ? states[static_cast<size_t>(i)].name : kNone;
}

float Animator::stateTime() const {
  return static_cast<float>(TicksToSeconds(time_));
}

void Animator::Play(std::string_view state) {
  const int i = FindState(state);
  if (i < 0) {
    if (service_)
      service_->LogOnce('s', state, {}, [&] {
        return "Animator on " + Quoted(gameObject()->name) + ": no state " + Quoted(state) +
               "; add it to the animator's states";
      });
    return;
  }
  if (i != state_) Start(i);
}

void Animator::Start(int state) {
  state_ = state;
  time_ = 0;
  fresh_ = true;
  ++starts_;
  const AnimatorState& s = states[static_cast<size_t>(state)];
  const std::string& clipName = ClipName(s);
  clip_ = service_ ? service_->FindClip(clipName) : nullptr;
  if (!clip_ && service_)
    service_->LogOnce('c', clipName, {}, [&] {
      return "Animator on " + Quoted(gameObject()->name) + ": state " + Quoted(s.name) +
             " plays clip " + Quoted(clipName) + ", which is not loaded";
    });
  if (!clip_) return;
  if (!bindingsReserved_) ReserveBindings(*service_);
  binding_ = BindingOf(*clip_);
}

void Animator::ReserveBindings(const Animations& clips) {
  // Every clip of its states gets its binding at once, with room for its parts, so that a
  // state played for the first time late in a battle (a spell, a death) allocates nothing.
  // Their parts are found at their first use, as their generation is older than any. Until
  // every clip is loaded it is done again at each start.
  bindingsReserved_ = true;
  bindings_.reserve(states.size());
  for (const AnimatorState& s : states) {
    if (const AnimationClip* clip = clips.FindClip(ClipName(s)))
      bindings_[BindingOf(*clip)].parts.reserve(clip->tracks.size());
    else
      bindingsReserved_ = false;
  }
}

size_t Animator::BindingOf(const AnimationClip& clip) {
  for (size_t i = 0; i < bindings_.size(); ++i)
    if (bindings_[i].clip == &clip) return i;
  bindings_.emplace_back().clip = &clip;
  return bindings_.size() - 1;
}

nlohmann::json Animator::Dump() const {
  return {{"state", currentState()},
          {"time", stateTime()},
          {"clip", clip_ ? nlohmann::json(clip_->name) : nlohmann::json(nullptr)}};
}

void Animator::OnAttach() {
  service_ = &Engine::Get().animations();
  service_->Add(this);
  // A pooled copy is attached as the scene is built, long before its first start in a battle.
  if (!bindingsReserved_ && !states.empty()) ReserveBindings(*service_);
}

void Animator::OnDetach() {
  if (service_) service_->Remove(this);
  service_ = nullptr;
}

void Animator::OnDeactivate() {
  state_ = -1;
  clip_ = nullptr;
  time_ = 0;
  fresh_ = true;
  ++starts_;
}

void Animator::Advance(Ticks dt) {
  if (state_ < 0) {
    if (states.empty()) return;
    if (!entryState.empty() && FindState(entryState) < 0)
      service_->LogOnce('e', entryState, {}, [&] {
        return "Animator on " + Quoted(gameObject()->name) + ": entry state " + Quoted(entryState) +
               " is not among its states; starting " + Quoted(states.front().name);
      });
    Start(EntryIndex());
  }
  if (!clip_) return;
  const AnimationClip& clip = *clip_;
  const Ticks length = clip.lengthTicks;
  Ticks from = std::min(time_, length), to = from + dt;
  bool fromIncluded = fresh_;
  fresh_ = false;
  for (;;) {
    const Ticks end = std::min(to, length);
    time_ = end;
    const Round round = FireEvents(clip, from, end, fromIncluded);
    if (round == Round::SwitchedOff) return;
    if (round == Round::StateChanged || !clip.loop || to < length) break;
    // The next cycle starts at the end of this one, with its events at time 0.
    to -= length;
    from = 0;
    fromIncluded = true;
  }
  if (!clip_) return;
  ApplyPose();
  // Like an editor transition on exit time: the last pose is shown, then the next state starts.
  if (clip_ == &clip && !clip.loop && time_ >= length && gameObject()->activeInHierarchy()) {
    const std::string& next = states[static_cast<size_t>(state_)].next;
    if (!next.empty()) Play(next);
  }
}

Animator::Round Animator::FireEvents(const AnimationClip& clip, Ticks from, Ticks to,
                                     bool fromIncluded) {
  GameObject& self = *gameObject();
  for (const AnimationEvent& e : clip.events) {
    const Ticks t = e.ticks;
    if (t > to) break;
    if (t < from || (t == from && !fromIncluded)) continue;
    const std::uint32_t starts = starts_;
    if (CallOnBehaviours(self, e.method) == 0)
      service_->LogOnce(
          'm', clip.name, e.method,
          [&] {
            return "animation clip " + Quoted(clip.name) + ": no behaviour on " +
                   Quoted(self.name) + " registers " + Quoted(e.method) +
                   " for calls by name; add it to the class table";
          },
          true);
    if (!self.activeInHierarchy()) return Round::SwitchedOff;
    if (starts_ != starts) return Round::StateChanged;
  }
  return Round::Done;
}

const Animator::Binding& Animator::Bind() {
  Binding& b = bindings_[binding_];
  if (b.generation == service_->generation_) return b;
  const AnimationClip& clip = *b.clip;
  b.generation = service_->generation_;
  b.parts.clear();
  for (const AnimationTrack& track : clip.tracks) {
    Part& part = b.parts.emplace_back();
    part.object = FindPart(gameObject(), track.path);
    if (!part.object) {
      service_->LogOnce('p', clip.name, track.path, [&] {
        return "animation clip " + Quoted(clip.name) + ": " + Quoted(gameObject()->name) +
               " has no part " + Quoted(track.path);
      });
      continue;
    }
    if (track.property != AnimatedProperty::Picture) continue;
    part.sprite = part.object->GetComponent<SpriteRenderer>();
    part.image = part.sprite ? nullptr : part.object->GetComponent<Image>();
    if (!part.sprite && !part.image)
      service_->LogOnce('i', clip.name, track.path, [&] {
        return "animation clip " + Quoted(clip.name) + ": part " + Quoted(track.path) + " of " +
               Quoted(gameObject()->name) + " has no sprite or image for its picture track";
      });
  }
  return b;
}

void Animator::ApplyPose() {
  const AnimationClip& clip = *clip_;
  const Binding& binding = Bind();
  const float t = stateTime();
  GameObject& self = *gameObject();
  const std::uint32_t starts = starts_;
  for (size_t i = 0; i < clip.tracks.size(); ++i) {
    const AnimationTrack& track = clip.tracks[i];
    const Part& part = binding.parts[i];
    if (!part.object || track.keys.empty()) continue;
    const auto& keys = track.keys;
    const auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                       [](float v, const AnimationKey& k) { return v < k.time; });
    const AnimationKey& key = next == keys.begin() ? *next : *(next - 1);
    Vec2 v = key.value;
    if (Interpolated(track.property) && next != keys.begin() && next != keys.end()) {
      const float f = (t - key.time) / (next->time - key.time);
      v = {key.value.x + (next->value.x - key.value.x) * f,
           key.value.y + (next->value.y - key.value.y) * f};
    }
    GameObject& o = *part.object;
    switch (track.property) {
      case AnimatedProperty::Position:
        o.SetLocalPosition({v.x, v.y, o.localPosition().z});
        break;
      case AnimatedProperty::Rotation:
        o.SetRotation(v.x);
        break;
      case AnimatedProperty::Scale:
        o.SetLocalScale({v.x, v.y, o.localScale().z});
        break;
      case AnimatedProperty::Picture:
        if (part.sprite) part.sprite->picture = key.picture;
        if (part.image) part.image->sprite = key.picture;
        break;
      case AnimatedProperty::Active:
        o.SetActive(key.active);
        // Hooks of the part may switch the figure off or play another state.
        if (!self.activeInHierarchy() || starts_ != starts) return;
        break;
    }
  }
}

// ---- Animations --------------------------------------------------------------------------

template <class MakeLine>
void Animations::LogOnce(char kind, std::string_view a, std::string_view b, MakeLine&& makeLine,
                         bool missedCall) {
  for (const std::string& k : logged_) {
    const std::string_view key = k;
    if (key.size() == a.size() + b.size() + 2 && key[0] == kind && key.substr(1, a.size()) == a &&
        key[a.size() + 1] == '\n' && key.substr(a.size() + 2) == b)
      return;
  }
  std::string key(1, kind);
  key.append(a).append(1, '\n').append(b);
  logged_.push_back(std::move(key));
  if (missedCall)
    ReportMissedCall(makeLine());
  else
    Log::Write(makeLine());
}

void Animations::CheckParts(const World& world) const {
  for (GameObject* figure : world.objects()) {
    const Animator* animator = figure->GetComponent<Animator>();
    if (!animator) continue;
    for (const AnimatorState& state : animator->states) {
      const AnimationClip* clip = FindClip(state.clip.empty() ? state.name : state.clip);
      if (!clip) continue;  // an unknown clip is logged when it is played
      for (size_t t = 0; t < clip->tracks.size(); ++t)
        if (!FindPart(figure, clip->tracks[t].path))
          throw ContentError(clip->origin + "/tracks/" + std::to_string(t) +
                             "/path: " + Quoted(figure->name) + " has no part " +
                             Quoted(clip->tracks[t].path) + " (clip " + Quoted(clip->name) + ")");
    }
  }
}

void Animations::Add(Animator* a) {
  if (!listening_) {
    // A destroyed object may be a part some animator holds: every animator finds its parts again.
    a->gameObject()->world().AddDestroyListener([this](GameObject*) { ++generation_; });
    listening_ = true;
  }
  animators_.push_back(a);
}

void Animations::Remove(Animator* a) {
  auto it = std::find(animators_.begin(), animators_.end(), a);
  if (it == animators_.end()) return;
  if (advancing_) {
    *it = nullptr;  // the pass walks by index; the hole is closed after it
    holes_ = true;
  } else {
    animators_.erase(it);
  }
}

void Animations::Advance(float dt) {
  const Ticks ticks = SecondsToTicks(dt);
  if (ticks <= 0) return;
  advancing_ = true;
  // Animators added by callbacks wait for the next frame.
  const size_t n = animators_.size();
  for (size_t i = 0; i < n; ++i) {
    Animator* a = animators_[i];
    if (a && a->gameObject()->activeInHierarchy()) a->Advance(ticks);
  }
  advancing_ = false;
  if (holes_) {
    std::erase(animators_, nullptr);
    holes_ = false;
  }
}

}  // namespace korvane
