#pragma once
// Animation: clips from content, the animator that plays them as named states, and the
// service that advances every animator once per frame on game time (docs/animation.md).
//
//   Clips      AnimationClip: length, looping, keyframed tracks of a figure's parts, callbacks
//   Animator   states by name; Play(state) never restarts the state already playing
//   Animations the clip registry, the JSON loader and the per-frame pass
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/game_time.h"
#include "platform/math.h"
#include "platform/picture.h"
#include "platform/state_fields.h"

namespace korvane {

class World;

class Animations;
class GameObject;

// ---- Clips -------------------------------------------------------------------------------

enum class AnimatedProperty {
  Position,  // local x, y (z kept); interpolated
  Rotation,  // local degrees; interpolated
  Scale,     // local x, y (z kept); interpolated
  Picture,   // the part's sprite (or UI image) picture; stepped
  Active,    // the part's own active flag; stepped
};

struct AnimationKey {
  float time = 0;                    // seconds from the clip's start
  Vec2 value;                        // position and scale; rotation uses x
  const Picture* picture = nullptr;  // picture tracks
  bool active = true;                // active tracks
};

struct AnimationTrack {
  std::string path;  // part below the animator's object: "", "body", "arm/hand"
  AnimatedProperty property = AnimatedProperty::Position;
  std::vector<AnimationKey> keys;  // in time order, at least one
};

struct AnimationEvent {
  float time = 0;      // seconds from the clip's start, 0 to the length
  std::string method;  // called by name on the behaviours of the animator's object
  Ticks ticks = 0;     // `time` in game-time ticks, worked out by Animations::AddClip
};

struct AnimationClip {
  std::string name;
  std::string origin;  // where it was read ("anim/enemies.json: /clips/3"), for messages
  float length = 1;    // seconds, above 0
  bool loop = false;   // else the last pose holds once the end is reached
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;  // Animations::AddClip keeps them in time order
  Ticks lengthTicks = 1;               // `length` in ticks (at least one), worked out by AddClip
};

// ---- Animator ----------------------------------------------------------------------------

struct AnimatorState {
  std::string name;
  std::string clip;  // the clip's name; the state's own name when empty
  std::string next;  // a non-looping clip's end goes on to this state; none when empty
};

class Animator : public ComponentT<Animator> {
 public:
  // Editor settings.
  std::vector<AnimatorState> states;
  std::string entryState;  // starts when nothing else was asked for; first state if empty

  Animator();
  // A copy keeps the settings only: it starts afresh and finds the parts of its own figure.
  Animator(const Animator& other);
  ~Animator() override;
  Animator& operator=(const Animator&) = delete;

  void AddState(std::string name, std::string clip = {}, std::string next = {});
  // Starts `state` from its beginning, unless it is the one playing; an unknown name changes
  // nothing and is logged once.
  void Play(std::string_view state);
  const std::string& currentState() const;   // the entry state until another one is played
  float stateTime() const;                   // seconds into the current state's clip
  const AnimationClip* currentClip() const;  // null before a state starts or without its clip

  std::string_view TypeName() const override { return "Animator"; }
  KORVANE_TELLS_STATE
  void OnAttach() override;
  void OnDetach() override;
  void OnDeactivate() override;  // switched on again, it starts over from the entry state

 private:
  friend class Animations;
  struct Playback;  // internal/animator.h
  std::unique_ptr<Playback> playback_;
};

// ---- Animations --------------------------------------------------------------------------

class Animations {
 public:
  Animations();
  ~Animations();
  Animations(const Animations&) = delete;
  Animations& operator=(const Animations&) = delete;

  // Throws a ContentError for the first track of a clip that an animator of `world` plays
  // and that names no part of the animator's figure: the clip's file and track, and the figure.
  void CheckParts(const World& world) const;
  void AddClip(AnimationClip clip);                            // replaces a same-named clip
  const AnimationClip* FindClip(std::string_view name) const;  // null when not loaded
  // Reads {"clips": [...]} or a bare list of clips (format in docs/animation.md). On failure
  // nothing changes and `error` names the file, the JSON pointer and what was expected.
  bool LoadClipsFromJson(const nlohmann::json& doc, std::string_view fileName, std::string& error);

  void Add(Animator* a);
  void Remove(Animator* a);
  // Room for `more` animators, and every animator's bindings made now: objects built with
  // their states set after they were attached get theirs here, as their scene is done.
  void MakeRoom(size_t more);
  void Advance(float dt);  // every animator whose object is active in the hierarchy

 private:
  friend class Animator;
  struct Clips;  // internal/animator.h
  std::unique_ptr<Clips> clips_;
};

}  // namespace korvane
