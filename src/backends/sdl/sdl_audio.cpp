#include "backends/sdl/sdl_audio.h"

#include <algorithm>

#include "platform/log.h"

namespace korvane {

namespace {

constexpr int kMaxVoices = 64;
// The rate the build's sounds are made at (korvane-synth). A device at this rate keeps the clips
// as they are; at 48 kHz each clip was kept resampled, 2.2 times the samples, and the device
// (or the sound server) now resamples the mix instead.
constexpr int kClipRate = 22050;

// The device lock for one change of the voices.
class DeviceLock {
 public:
  explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
  ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

// A WAV file as mono 16-bit samples at `rate`; empty with `error` set when it cannot be read.
std::vector<std::int16_t> ReadWav(const std::string& file, int rate, std::string& error) {
  SDL_AudioSpec wav;
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(file.c_str(), &wav, &data, &bytes)) {
    error = SDL_GetError();
    return {};
  }
  std::vector<std::int16_t> out;
  SDL_AudioStream* stream =
      SDL_NewAudioStream(wav.format, wav.channels, wav.freq, AUDIO_S16SYS, 1, rate);
  if (stream && SDL_AudioStreamPut(stream, data, static_cast<int>(bytes)) == 0 &&
      SDL_AudioStreamFlush(stream) == 0) {
    out.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(std::int16_t));
    const int got =
        SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size() * sizeof(std::int16_t)));
    out.resize(got > 0 ? static_cast<size_t>(got) / sizeof(std::int16_t) : 0);
  } else {
    error = SDL_GetError();
  }
  if (stream) SDL_FreeAudioStream(stream);
  SDL_FreeWAV(data);
  return out;
}

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& error) {
  SDL_AudioSpec want{};
  want.freq = kClipRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;  // 23 ms a callback, as 1024 were at 48 kHz
  want.callback = &SdlAudioBackend::Mix;
  std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
  want.userdata = backend.get();
  // The device opens paused, so the callback runs only once the backend is complete.
  backend->device_ =
      SDL_OpenAudioDevice(nullptr, 0, &want, &backend->spec_,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (backend->device_ == 0) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_PauseAudioDevice(backend->device_, 0);
  return backend;
}

SdlAudioBackend::SdlAudioBackend() {
  voices_.reserve(kMaxVoices);
}

SdlAudioBackend::~SdlAudioBackend() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void SdlAudioBackend::Mix(void* self, Uint8* stream, int length) {
  auto& b = *static_cast<SdlAudioBackend*>(self);
  const int channels = b.spec_.channels;
  const size_t frames = static_cast<size_t>(length) / sizeof(float) / static_cast<size_t>(channels);
  MixVoices(b.voices_, reinterpret_cast<float*>(stream), frames, channels);
  std::erase_if(b.voices_, [](const Voice& v) { return v.done(); });
}

const std::vector<std::int16_t>* SdlAudioBackend::Samples(const SoundClip& clip) {
  if (clip.file.empty()) return nullptr;
  auto it = loaded_.find(clip.file);
  if (it == loaded_.end()) {
    std::string error;
    it = loaded_.emplace(clip.file, ReadWav(clip.file, spec_.freq, error)).first;
    if (it->second.empty())
      Log::Write("sound \"" + clip.name + "\" is silent: " + clip.file + ": " + error);
  }
  return it->second.empty() ? nullptr : &it->second;
}

void SdlAudioBackend::Start(const AudioChannel& channel, const SoundClip& clip, bool isClip,
                            bool loop) {
  const std::vector<std::int16_t>* samples = Samples(clip);
  DeviceLock lock(device_);
  if (isClip)
    std::erase_if(voices_, [&](const Voice& v) { return v.channel == &channel && v.clip; });
  if (!samples || voices_.size() >= kMaxVoices) return;
  Voice voice;
  voice.samples = samples;
  voice.volume = std::clamp(channel.volume, 0.0f, 1.0f);
  voice.loop = loop;
  voice.muted = channel.mute;
  voice.channel = &channel;
  voice.clip = isClip;
  voices_.push_back(voice);
}

void SdlAudioBackend::OnPlay(const AudioChannel& channel, const SoundClip& clip, bool loop) {
  Start(channel, clip, true, loop);
}

void SdlAudioBackend::OnOneShot(const AudioChannel& channel, const SoundClip& clip) {
  Start(channel, clip, false, false);
}

void SdlAudioBackend::OnStop(const AudioChannel& channel) {
  DeviceLock lock(device_);
  std::erase_if(voices_, [&](const Voice& v) { return v.channel == &channel; });
}

void SdlAudioBackend::OnMute(const AudioChannel& channel, bool muted) {
  DeviceLock lock(device_);
  for (Voice& v : voices_)
    if (v.channel == &channel) v.muted = muted;
}

void SdlAudioBackend::OnLoop(const AudioChannel& channel, bool loop) {
  DeviceLock lock(device_);
  for (Voice& v : voices_)
    if (v.channel == &channel && v.clip) v.loop = loop;
}

}  // namespace korvane
