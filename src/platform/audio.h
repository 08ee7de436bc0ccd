#pragma once
// Audio channels and the mixer that keeps them. A channel holds one clip that it plays, loops
// and stops, and plays one-shot clips on top of it that overlap freely. Muting silences a
// channel without stopping it. The mixer advances playback on real time (music goes on while
// the game is paused) and tells a backend what to sound; the default backend makes no sound
// and records every play, one-shot and stop in the event log as
//   {"event": "sound", "channel": object name, "clip": clip name, "kind": "play"|"oneshot"|"stop",
//    "muted": bool}.
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/state_fields.h"

namespace korvane {

// A clip from content (sounds.json); shared, owned by Assets and referred to by pointer.
struct SoundClip {
  std::string name;
  std::string file;   // the sound's WAV file for backends that make sound; empty for placeholders
  float length = 1;   // seconds
  bool loop = false;  // how the content means the clip to be played; channels decide
};

class AudioChannel : public ComponentT<AudioChannel> {
 public:
  const SoundClip* clip = nullptr;
  bool loop = false;  // read as playback reaches the clip's end, so it may be set after Play
  bool mute = false;
  float volume = 1;  // 0..1, read at each play

  AudioChannel() { oneShotsLeft_.reserve(kOneShotRoom); }
  AudioChannel(const AudioChannel& other);  // a copy plays nothing

  std::string_view TypeName() const override { return "AudioChannel"; }
  KORVANE_TELLS_STATE
  void OnAttach() override;
  void OnDetach() override;
  void OnDeactivate() override;  // a switched-off channel stops, as it would when destroyed

  void Play();                              // the clip from its start; nothing without a clip
  void Stop();                              // the clip and every one-shot
  bool isPlaying() const;                   // the clip or any one-shot is sounding (muted or not)
  void PlayOneShot(const SoundClip* shot);  // once, over whatever the channel plays
  int voices() const;                       // sounds playing now: the clip and the one-shots
  float time() const { return time_; }      // position in the clip, seconds

 private:
  friend class AudioMixer;
  // One-shots that may overlap before one of them allocates: a battle's sounds share a channel.
  static constexpr size_t kOneShotRoom = 32;
  void Advance(float seconds);

  bool playing_ = false;
  float time_ = 0;
  bool heardMute_ = false;           // the muted state the backend was last told
  bool heardLoop_ = false;           // the looping state the backend was last told
  std::vector<float> oneShotsLeft_;  // seconds left of each one-shot
};

// What a backend that makes sound is told, on the main thread. A play or one-shot sounds at the
// channel's mute and volume of that moment; later mute and loop changes reach the backend at
// the mixer's next Advance.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void OnPlay(const AudioChannel& channel, const SoundClip& clip, bool loop) = 0;
  virtual void OnStop(const AudioChannel& channel) = 0;
  virtual void OnOneShot(const AudioChannel& channel, const SoundClip& clip) = 0;
  virtual void OnMute(const AudioChannel& channel, bool muted) = 0;
  virtual void OnLoop(const AudioChannel& channel, bool loop) = 0;
};

// The headless backend: silent, records plays, one-shots and stops in the event log.
class RecordingAudioBackend : public AudioBackend {
 public:
  void OnPlay(const AudioChannel& channel, const SoundClip& clip, bool loop) override;
  void OnStop(const AudioChannel& channel) override;
  void OnOneShot(const AudioChannel& channel, const SoundClip& clip) override;
  void OnMute(const AudioChannel&, bool) override {}
  void OnLoop(const AudioChannel&, bool) override {}
};

class AudioMixer {
 public:
  AudioMixer();
  void SetBackend(std::unique_ptr<AudioBackend> backend);  // null: the recording backend
  AudioBackend& backend() { return *backend_; }
  void Advance(float realSeconds);  // once per frame, on real time
  void MakeRoom(size_t more) { channels_.reserve(channels_.size() + more); }
  const std::vector<AudioChannel*>& channels() const { return channels_; }

 private:
  friend class AudioChannel;
  void Add(AudioChannel* channel);
  void Remove(AudioChannel* channel);

  std::unique_ptr<AudioBackend> backend_;
  std::vector<AudioChannel*> channels_;
};

}  // namespace korvane
