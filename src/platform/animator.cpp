/*
 * Plays keyframed clips on figures as named states. Once a frame Animations::Advance walks the
 * registered playbacks; each one starts its entry state if none is playing, moves its time, fires
 * the events it passed, then writes the pose to the figure's parts. Callbacks and hooks run in the
 * middle of this and may switch the figure off, change its state or remove animators, so the code
 * checks again after each such call. The parts of a clip are kept in a binding, which is found
 * again when the shared generation number has moved.
 */
#include "platform/animator.h"

#include <algorithm>
#include <utility>

#include "platform/content_reader.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/internal/animator.h"
#include "platform/log.h"
#include "platform/named_calls.h"
#include "platform/sprite_renderer.h"
#include "platform/state_hasher.h"
#include "platform/ui_elements.h"
#include "platform/world.h"

namespace korvane {

namespace {

// ---- Playing clips -----------------------------------------------------------------------

GameObject* FindPart(GameObject* root, std::string_view path) {
  // Takes one name per turn: "arm/hand" finds the child "arm", then "hand" below it. An empty path
  // gives the root itself, and a missing child ends the walk with null.
  GameObject* o = root;
  while (o && !path.empty()) {
    const size_t slash = path.find('/');
    o = o->FindChild(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return o;
}

// The other properties hold the earlier key's value until the next key is reached.
bool Interpolated(AnimatedProperty p) {
  return p == AnimatedProperty::Position || p == AnimatedProperty::Rotation ||
         p == AnimatedProperty::Scale;
}

const std::string& ClipName(const AnimatorState& s) {
  return s.clip.empty() ? s.name : s.clip;
}

}  // namespace

// ---- Animator ----------------------------------------------------------------------------

Animator::Animator() : playback_(std::make_unique<Playback>(*this)) {}

// The playback refers back to its own animator, so a copy gets a new one instead of sharing the
// state, time and bindings of the original.
Animator::Animator(const Animator& other)
    : ComponentT<Animator>(other),
      states(other.states),
      entryState(other.entryState),
      playback_(std::make_unique<Playback>(*this)) {
  // A copy set aside for later (a boss) has its room before it is ever attached.
  if (Engine::Exists() && !states.empty())
    playback_->ReserveBindings(*Engine::Get().animations().clips_);
}

Animator::~Animator() = default;

void Animator::AddState(std::string name, std::string clip, std::string next) {
  states.push_back({std::move(name), std::move(clip), std::move(next)});
}

// The first of several states with the same name wins; -1 means there is none.
int Animator::Playback::FindState(std::string_view name) const {
  for (size_t i = 0; i < self.states.size(); ++i)
    if (self.states[i].name == name) return static_cast<int>(i);
  return -1;
}

// Gives -1 only when there are no states. An unknown entry name falls back to state 0, which
// Advance logs before it starts that state.
int Animator::Playback::EntryIndex() const {
  if (self.states.empty()) return -1;
  const int i = self.entryState.empty() ? 0 : FindState(self.entryState);
  return i >= 0 ? i : 0;
}

// Before the first start this already names the state that Advance would begin with. The empty
// name is static because a reference to it is returned.
const std::string& Animator::currentState() const {
  static const std::string kNone;
  const int i = playback_->state >= 0 ? playback_->state : playback_->EntryIndex();
  return i >= 0 ? states[static_cast<size_t>(i)].name : kNone;
}

float Animator::stateTime() const {
  return static_cast<float>(TicksToSeconds(playback_->time));
}

const AnimationClip* Animator::currentClip() const {
  return playback_->clip;
}

void Animator::Play(std::string_view state) {
  playback_->Play(state);
}

// An unknown name leaves the current state running; it is logged only while attached, as the log
// goes through the service. Asking for the state already playing changes nothing, so callers may
// ask for it every frame.
void Animator::Playback::Play(std::string_view name) {
  const int i = FindState(name);
  if (i < 0) {
    if (service)
      service->LogOnce('s', name, {}, [&] {
        return "Animator on " + Quoted(object->name) + ": no state " + Quoted(name) +
               "; add it to the animator's states";
      });
    return;
  }
  if (i != state) Start(i);
}

// Sets up a state at time 0. `fresh` lets events at time 0 fire on the first advance, and the
// raised `starts` tells FireEvents and ApplyPose, when they called the code that led here, that
// what they were playing is over.
void Animator::Playback::Start(int index) {
  state = index;
  time = 0;
  fresh = true;
  ++starts;
  const AnimatorState& s = self.states[static_cast<size_t>(index)];
  const std::string& clipName = ClipName(s);
  clip = service ? service->FindClip(clipName) : nullptr;
  if (!clip && service)
    service->LogOnce('c', clipName, {}, [&] {
      return "Animator on " + Quoted(object->name) + ": state " + Quoted(s.name) + " plays clip " +
             Quoted(clipName) + ", which is not loaded";
    });
  // The state still counts as current without a clip; Advance then returns early and no pose is
  // written. A clip found here also means that the service is set, which the next line needs.
  if (!clip) return;
  if (!bindingsReserved) ReserveBindings(*service);
  binding = BindingOf(*clip);
}

void Animator::Playback::ReserveBindings(const Animations::Clips& clips) {
  // Every clip of its states gets its binding at once, with room for its parts, so that a
  // state played for the first time late in a battle (a spell, a death) allocates nothing.
  // Their parts are found at their first use, as their generation is older than any. Until
  // every clip is loaded it is done again at each start.
  bindingsReserved = true;
  bindings.reserve(self.states.size());
  for (const AnimatorState& s : self.states) {
    if (const AnimationClip* c = clips.FindClip(ClipName(s)))
      bindings[BindingOf(*c)].parts.reserve(c->tracks.size());
    else
      bindingsReserved = false;
  }
}

// Bindings are matched by the clip's address, so two states with the same clip share one. An index
// is returned rather than a reference because adding a binding may move the others.
size_t Animator::Playback::BindingOf(const AnimationClip& c) {
  for (size_t i = 0; i < bindings.size(); ++i)
    if (bindings[i].clip == &c) return i;
  bindings.emplace_back().clip = &c;
  return bindings.size() - 1;
}

template <class F>
void Animator::Tell(F& out) const {
  const AnimationClip* clip = playback_->clip;
  out.Text("state", currentState());
  out.Number("time", stateTime());
  out.Name("clip", clip ? &clip->name : nullptr);
}

KORVANE_DEFINE_TELLS_STATE(Animator)

void Animator::OnAttach() {
  Animations& service = Engine::Get().animations();
  playback_->object = gameObject();
  playback_->service = service.clips_.get();
  service.Add(this);
  // A pooled copy is attached as the scene is built, long before its first start in a battle.
  if (!playback_->bindingsReserved && !states.empty())
    playback_->ReserveBindings(*playback_->service);
}

void Animator::OnDetach() {
  // The service must drop its pointer to this playback before the animator goes away; during a
  // pass that leaves a null entry in its list.
  if (playback_->service) playback_->service->Remove(playback_.get());
  playback_->service = nullptr;
}

// Forgets the state, so the next advance begins at the entry state. Raising `starts` matters when
// an event callback switches the figure off and on again: the figure looks active afterwards, but
// the clip that was playing must not go on.
void Animator::OnDeactivate() {
  Playback& p = *playback_;
  p.state = -1;
  p.clip = nullptr;
  p.time = 0;
  p.fresh = true;
  ++p.starts;
}

// Moves the playback on by dt and plays every event on the way. With a looping clip of 10 ticks at
// time 8 and a dt of 5, the first round fires events after 8 up to 10, the second those from 0 to
// 3, and the time ends at 3. A step that lands exactly on 10 wraps to 0 and fires the events at 0
// at once.
void Animator::Playback::Advance(Ticks dt) {
  if (state < 0) {
    if (self.states.empty()) return;
    if (!self.entryState.empty() && FindState(self.entryState) < 0)
      service->LogOnce('e', self.entryState, {}, [&] {
        return "Animator on " + Quoted(object->name) + ": entry state " + Quoted(self.entryState) +
               " is not among its states; starting " + Quoted(self.states.front().name);
      });
    Start(EntryIndex());
  }
  if (!clip) return;
  const AnimationClip& playing = *clip;
  const Ticks length = playing.lengthTicks;
  // The time may lie beyond the end if the clip was replaced by a shorter one. For a finished clip
  // that doesn't loop, from and end are both the length, so no event fires a second time.
  Ticks from = std::min(time, length), to = from + dt;
  bool fromIncluded = fresh;
  fresh = false;
  for (;;) {
    const Ticks end = std::min(to, length);
    // Set before the events fire: a callback that starts another state resets the time to 0, and a
    // later write would undo that.
    time = end;
    const Round round = FireEvents(playing, from, end, fromIncluded);
    if (round == Round::SwitchedOff) return;
    if (round == Round::StateChanged || !playing.loop || to < length) break;
    // The next cycle starts at the end of this one, with its events at time 0.
    to -= length;
    from = 0;
    fromIncluded = true;
  }
  // A callback may have moved to a state without a clip. If the new state has one, its pose at
  // time 0 is shown in this same frame and the rest of dt is dropped.
  if (!clip) return;
  ApplyPose();
  // Like an editor transition on exit time: the last pose is shown, then the next state starts.
  if (clip == &playing && !playing.loop && time >= length && object->activeInHierarchy()) {
    // Reached only if the hooks run by ApplyPose left the clip and the figure as they were. A
    // state that names itself as next holds its last pose, since Play ignores the state already
    // playing.
    const std::string& next = self.states[static_cast<size_t>(state)].next;
    if (!next.empty()) Play(next);
  }
}

// Fires the events after `from` up to and including `to`, and those at `from` itself only when
// fromIncluded is set, so an event on the border of two frames fires once. Stopping at the first
// later event relies on the time order made by AddClip.
Animator::Playback::Round Animator::Playback::FireEvents(const AnimationClip& playing, Ticks from,
                                                         Ticks to, bool fromIncluded) {
  GameObject& figure = *object;
  for (const AnimationEvent& e : playing.events) {
    const Ticks t = e.ticks;
    if (t > to) break;
    if (t < from || (t == from && !fromIncluded)) continue;
    const std::uint32_t startsBefore = starts;
    if (CallOnBehaviours(figure, e.method) == 0)
      service->LogOnce(
          'm', playing.name, e.method,
          [&] {
            return "animation clip " + Quoted(playing.name) + ": no behaviour on " +
                   Quoted(figure.name) + " registers " + Quoted(e.method) +
                   " for calls by name; add it to the class table";
          },
          true);
    // Tested before the counter, because switching off raises `starts` too and must be reported as
    // SwitchedOff, which keeps Advance from writing a pose.
    if (!figure.activeInHierarchy()) return Round::SwitchedOff;
    if (starts != startsBefore) return Round::StateChanged;
  }
  return Round::Done;
}

// Returns the parts of the current clip, searching for them again only if the service's generation
// has moved on since the last search, as it does when an object is destroyed or a clip replaced.
const Animator::Playback::Binding& Animator::Playback::Bind() {
  Binding& b = bindings[binding];
  if (b.generation == service->generation) return b;
  const AnimationClip& bound = *b.clip;
  b.generation = service->generation;
  b.parts.clear();
  for (const AnimationTrack& track : bound.tracks) {
    // Each track gets an entry even if its part is missing, because ApplyPose pairs tracks and
    // parts by index.
    Part& part = b.parts.emplace_back();
    part.object = FindPart(object, track.path);
    if (!part.object) {
      service->LogOnce('p', bound.name, track.path, [&] {
        return "animation clip " + Quoted(bound.name) + ": " + Quoted(object->name) +
               " has no part " + Quoted(track.path);
      });
      continue;
    }
    if (track.property != AnimatedProperty::Picture) continue;
    part.sprite = part.object->GetComponent<SpriteRenderer>();
    // A sprite renderer wins over an image on the same part, so at most one of the two is set.
    part.image = part.sprite ? nullptr : part.object->GetComponent<Image>();
    if (!part.sprite && !part.image)
      service->LogOnce('i', bound.name, track.path, [&] {
        return "animation clip " + Quoted(bound.name) + ": part " + Quoted(track.path) + " of " +
               Quoted(object->name) + " has no sprite or image for its picture track";
      });
  }
  return b;
}

void Animator::Playback::ApplyPose() {
  const AnimationClip& playing = *clip;
  const Binding& bound = Bind();
  const float t = static_cast<float>(TicksToSeconds(time));
  GameObject& figure = *object;
  const std::uint32_t startsBefore = starts;
  for (size_t i = 0; i < playing.tracks.size(); ++i) {
    const AnimationTrack& track = playing.tracks[i];
    const Part& part = bound.parts[i];
    if (!part.object || track.keys.empty()) continue;
    const auto& keys = track.keys;
    // Finds the first key later than t, so a key exactly at t already counts as reached. Before
    // the first key the first one is used, and after the last key the last one holds.
    const auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                       [](float v, const AnimationKey& k) { return v < k.time; });
    const AnimationKey& key = next == keys.begin() ? *next : *(next - 1);
    Vec2 v = key.value;
    if (Interpolated(track.property) && next != keys.begin() && next != keys.end()) {
      // With x = 0 at 0 s and x = 10 at 2 s, t = 0.5 gives f = 0.25 and x = 2.5. The divisor is
      // above zero, since key.time is at most t and next->time is greater.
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
        if (!figure.activeInHierarchy() || starts != startsBefore) return;
        break;
    }
  }
}

// ---- Animations --------------------------------------------------------------------------

Animations::Animations() : clips_(std::make_unique<Clips>()) {}
Animations::~Animations() = default;

template <class MakeLine>
void Animations::Clips::LogOnce(char kind, std::string_view a, std::string_view b,
                                MakeLine&& makeLine, bool missedCall) {
  // Compares piece by piece, so a repeated message builds no string and never calls makeLine. The
  // 2 counts the kind and the line break: 'm', "run" and "Step" are stored as 9 characters.
  for (const std::string& k : logged) {
    const std::string_view key = k;
    if (key.size() == a.size() + b.size() + 2 && key[0] == kind && key.substr(1, a.size()) == a &&
        key[a.size() + 1] == '\n' && key.substr(a.size() + 2) == b)
      return;
  }
  std::string key(1, kind);
  key.append(a).append(1, '\n').append(b);
  logged.push_back(std::move(key));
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
      // The same fallback as ClipName: a state without a clip name uses its own.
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
  Clips& s = *clips_;
  if (!s.listening) {
    // A destroyed object may be a part some animator holds: every animator finds its parts again.
    a->gameObject()->world().AddDestroyListener([&s](GameObject*) { ++s.generation; });
    s.listening = true;
  }
  s.playing.push_back(a->playback_.get());
}

void Animations::Remove(Animator* a) {
  clips_->Remove(a->playback_.get());
}

// A playback that isn't in the list is ignored.
void Animations::Clips::Remove(Animator::Playback* p) {
  auto it = std::find(playing.begin(), playing.end(), p);
  if (it == playing.end()) return;
  if (advancing) {
    *it = nullptr;  // the pass walks by index; the hole is closed after it
    holes = true;
  } else {
    playing.erase(it);
  }
}

void Animations::MakeRoom(size_t more) {
  Clips& s = *clips_;
  s.playing.reserve(s.playing.size() + more);
  // Entries can be null here if this is called during a pass, before the holes are closed.
  for (Animator::Playback* p : s.playing)
    if (p && !p->bindingsReserved && !p->self.states.empty()) p->ReserveBindings(s);
}

void Animations::Advance(float dt) {
  const Ticks ticks = SecondsToTicks(dt);
  // While game time is frozen the step is 0, so no state starts, no event fires and poses stay as
  // they are.
  if (ticks <= 0) return;
  Clips& s = *clips_;
  s.advancing = true;
  // Animators added by callbacks wait for the next frame.
  const size_t n = s.playing.size();
  for (size_t i = 0; i < n; ++i) {
    // Read afresh at each turn, since a callback of an earlier animator may have emptied this
    // entry or made the list grow and move. Figures that are not active are passed over.
    Animator::Playback* p = s.playing[i];
    if (p && p->object->activeInHierarchy()) p->Advance(ticks);
  }
  s.advancing = false;
  if (s.holes) {
    std::erase(s.playing, nullptr);
    s.holes = false;
  }
}

}  // namespace korvane
