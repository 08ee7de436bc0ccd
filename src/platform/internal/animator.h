#pragma once
// What the animators keep: each animator's playback (the state playing, its time, and the parts
// each clip's tracks move, found once and kept), and the service's clips and the list of
// playbacks it advances. Only platform files include it.
//
// The service walks the playbacks themselves, each holding its object, so that a frame touches
// no more memory per animator than the playback, the object and the parts.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animator.h"
#include "platform/internal/guard.h"

namespace korvane {

class Image;
class SpriteRenderer;

struct Animator::Playback {
  struct Part {
    GameObject* object = nullptr;  // null when the path names no part
    SpriteRenderer* sprite = nullptr;
    Image* image = nullptr;
  };
  struct Binding {  // the parts of one clip's tracks, in track order
    const AnimationClip* clip = nullptr;
    std::uint64_t generation = 0;
    std::vector<Part> parts;
  };
  enum class Round { Done, SwitchedOff, StateChanged };

  explicit Playback(Animator& a) : self(a) {}
  int FindState(std::string_view name) const;
  int EntryIndex() const;
  void Play(std::string_view state);
  void Start(int state);
  void ReserveBindings(const Animations::Clips& clips);
  size_t BindingOf(const AnimationClip& clip);  // index in `bindings`, made when there is none
  void Advance(Ticks dt);
  Round FireEvents(const AnimationClip& clip, Ticks from, Ticks to, bool fromIncluded);
  void ApplyPose();
  const Binding& Bind();  // the current clip's, its parts found again if they may have gone

  Animator& self;
  GameObject* object = nullptr;          // the animator's, once it is attached
  Animations::Clips* service = nullptr;  // while attached
  int state = -1;                        // index in `self.states`; -1 until the first state starts
  const AnimationClip* clip = nullptr;
  size_t binding = 0;  // of `clip` in `bindings`
  Ticks time = 0;
  bool fresh = true;         // events at time 0 are still to fire
  std::uint32_t starts = 0;  // counts state starts, so a callback's Play is noticed
  std::vector<Binding> bindings;
  bool bindingsReserved = false;  // for the clips of all its states, once they are all loaded
};

struct Animations::Clips {
  const AnimationClip* FindClip(std::string_view name) const;  // null when not loaded
  void Remove(Animator::Playback* p);
  // Writes makeLine() unless a line was written for the same (kind, a, b) before; a call by
  // name that reached no method is reported as such (named_calls.h).
  template <class MakeLine>
  void LogOnce(char kind, std::string_view a, std::string_view b, MakeLine&& makeLine,
               bool missedCall = false);

  // A map, whose nodes stay put: animators hold pointers to their clips.
  std::map<std::string, AnimationClip, std::less<>> clips;
  std::vector<Animator::Playback*> playing;  // of the animators attached, in the order they came
  std::vector<std::string> logged;
  std::uint64_t generation = 1;  // bumped when parts may have gone: bindings are found again
  bool listening = false;
  bool advancing = false;
  bool holes = false;
};

}  // namespace korvane
