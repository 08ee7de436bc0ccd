/*
 * Keeps playback time on the channels themselves, so isPlaying and voices are answered from their
 * own state without asking the backend. Play, Stop and PlayOneShot update that state first and
 * then tell the mixer's backend. AudioMixer::Advance reports changed mute and loop flags, then
 * moves each channel's clock. The mixer's list holds plain pointers, so OnAttach and OnDetach must
 * stay paired.
 */
#include "platform/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/host/event_log.h"
#include "platform/log.h"
#include "platform/reflect_value.h"
#include "platform/state_hasher.h"

namespace korvane {

// Settings are copied, playback state is not. heardMute_ starts at false, so a muted copy is
// reported to the backend at its first Advance.
AudioChannel::AudioChannel(const AudioChannel& other)
    : ComponentT<AudioChannel>(other),
      clip(other.clip),
      loop(other.loop),
      mute(other.mute),
      volume(other.volume) {
  oneShotsLeft_.reserve(kOneShotRoom);
}

template <class F>
void AudioChannel::Tell(F& out) const {
  out.Name("clip", clip ? &clip->name : nullptr);
  out.Bool("loop", loop);
  out.Bool("mute", mute);
  out.Number("volume", volume);
  out.Bool("playing", isPlaying());
  out.Int("voices", voices());
  out.Number("time", time_);
}

KORVANE_DEFINE_TELLS_STATE(AudioChannel)

void AudioChannel::OnAttach() {
  Engine::Get().audio().Add(this);
}

void AudioChannel::OnDetach() {
  // A channel that is already silent leaves without a stop event.
  if (isPlaying()) Stop();
  Engine::Get().audio().Remove(this);
}

void AudioChannel::OnDeactivate() {
  if (isPlaying()) Stop();
}

void AudioChannel::Play() {
  if (!clip) return;
  playing_ = true;
  time_ = 0;
  Engine::Get().audio().backend().OnPlay(*this, *clip, loop);
}

void AudioChannel::Stop() {
  playing_ = false;
  time_ = 0;
  oneShotsLeft_.clear();
  Engine::Get().audio().backend().OnStop(*this);
}

bool AudioChannel::isPlaying() const {
  return playing_ || !oneShotsLeft_.empty();
}

int AudioChannel::voices() const {
  return static_cast<int>(oneShotsLeft_.size()) + (playing_ ? 1 : 0);
}

void AudioChannel::PlayOneShot(const SoundClip* shot) {
  if (!shot) {
    Log::Write("PlayOneShot on channel " + ReferenceName(this).dump() + " without a clip");
    return;
  }
  oneShotsLeft_.push_back(shot->length);
  Engine::Get().audio().backend().OnOneShot(*this, *shot);
}

void AudioChannel::Advance(float seconds) {
  if (playing_) {
    time_ += seconds;
    // The clip may have been cleared during play; a length of 0 then ends playback at this step.
    const float length = clip ? clip->length : 0;
    if (time_ >= length) {
      // The remainder keeps a loop in step: at length 2, 1.75 plus 0.5 gives 2.25, so it goes on
      // at 0.25. A length of 0 must not get here, as fmod by 0 gives NaN.
      if (loop && length > 0) {
        time_ = std::fmod(time_, length);
      } else {
        // The clip's natural end is not told to the backend, so it leaves no stop event.
        playing_ = false;
        time_ = 0;
      }
    }
  }
  for (float& left : oneShotsLeft_) left -= seconds;
  std::erase_if(oneShotsLeft_, [](float left) { return left <= 0; });
}

namespace {
void RecordSound(const AudioChannel& channel, const SoundClip* clip, const char* kind) {
  EventLog& events = Engine::Get().events();
  // Building the event allocates; with the log off (benchmarks) a sound costs nothing here.
  if (!events.recording) return;
  events.Record("sound", {{"channel", ReferenceName(&channel)},
                          {"clip", clip ? nlohmann::json(clip->name) : nlohmann::json(nullptr)},
                          {"kind", kind},
                          {"muted", channel.mute}});
}
}  // namespace

void RecordingAudioBackend::OnPlay(const AudioChannel& channel, const SoundClip& clip, bool) {
  RecordSound(channel, &clip, "play");
}

void RecordingAudioBackend::OnStop(const AudioChannel& channel) {
  // The channel's clip may be null when only one-shots were playing; the event then carries null.
  RecordSound(channel, channel.clip, "stop");
}

void RecordingAudioBackend::OnOneShot(const AudioChannel& channel, const SoundClip& clip) {
  RecordSound(channel, &clip, "oneshot");
}

AudioMixer::AudioMixer() : backend_(std::make_unique<RecordingAudioBackend>()) {}

void AudioMixer::SetBackend(std::unique_ptr<AudioBackend> backend) {
  // backend_ is never left null, which lets backend() dereference it unchecked.
  backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
}

void AudioMixer::Advance(float realSeconds) {
  // Backend callbacks must not attach or detach channels here, as that would change the list under
  // the loop.
  for (AudioChannel* c : channels_) {
    if (c->mute != c->heardMute_) {
      c->heardMute_ = c->mute;
      backend_->OnMute(*c, c->mute);
    }
    // Play passes loop on without updating heardLoop_, so the first Advance of a looping channel
    // tells the backend once more.
    if (c->loop != c->heardLoop_) {
      c->heardLoop_ = c->loop;
      backend_->OnLoop(*c, c->loop);
    }
    c->Advance(realSeconds);
  }
}

void AudioMixer::Add(AudioChannel* channel) {
  channels_.push_back(channel);
}

void AudioMixer::Remove(AudioChannel* channel) {
  std::erase(channels_, channel);
}

}  // namespace korvane
