#pragma once
// Sound through SDL's audio device: the mixer's channels become voices mixed in SDL's callback.
// A channel has at most one clip voice (its music or loop) and any number of one-shot voices
// over it; muting silences a channel's voices while they keep running, so unmuting resumes
// where the sound has got to. The callback mixes them through the game's output stage
// (platform/host/audio_mix.h). WAVs are read with SDL_LoadWAV on first use and kept, converted
// to mono 16-bit at the device's rate, which is asked to be the clips' own.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/host/audio_mix.h"

namespace korvane {

class SdlAudioBackend : public AudioBackend {
 public:
  // Opens the default output device (SDL's audio must be initialised); null with `error` set
  // when there is none, and the game then plays silent.
  static std::unique_ptr<SdlAudioBackend> Open(std::string& error);
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  void OnPlay(const AudioChannel& channel, const SoundClip& clip, bool loop) override;
  void OnStop(const AudioChannel& channel) override;
  void OnOneShot(const AudioChannel& channel, const SoundClip& clip) override;
  void OnMute(const AudioChannel& channel, bool muted) override;
  void OnLoop(const AudioChannel& channel, bool loop) override;

 private:
  struct Voice : MixVoice {
    const AudioChannel* channel = nullptr;  // only compared, never followed: it may be gone
    bool clip = false;                      // the channel's clip rather than a one-shot
  };

  SdlAudioBackend();
  static void Mix(void* self, Uint8* stream, int length);
  const std::vector<std::int16_t>* Samples(const SoundClip& clip);
  void Start(const AudioChannel& channel, const SoundClip& clip, bool isClip, bool loop);

  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec spec_{};
  // By file; empty when unreadable.
  std::map<std::string, std::vector<std::int16_t>, std::less<>> loaded_;
  std::vector<Voice> voices_;  // shared with the callback: changed only under the device lock
};

}  // namespace korvane
