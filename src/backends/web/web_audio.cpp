#include "backends/web/web_audio.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "backends/web/web_library.h"
#include "platform/assets.h"
#include "sound/definition.h"
#include "sound/synth.h"

namespace korvane {
namespace {
// The page knows a channel by its component's address, which is unique while it lives.
int Id(const AudioChannel& channel) {
  return static_cast<int>(reinterpret_cast<std::uintptr_t>(&channel));
}
}  // namespace

void WebAudioBackend::OnPlay(const AudioChannel& channel, const SoundClip& clip, bool loop) {
  web::AudioPlay(Id(channel), clip.name, loop, channel.mute, channel.volume);
}

void WebAudioBackend::OnStop(const AudioChannel& channel) {
  web::AudioStop(Id(channel));
}

void WebAudioBackend::OnOneShot(const AudioChannel& channel, const SoundClip& clip) {
  web::AudioOneShot(Id(channel), clip.name, channel.mute, channel.volume);
}

void WebAudioBackend::OnMute(const AudioChannel& channel, bool muted) {
  web::AudioMute(Id(channel), muted);
}

void WebAudioBackend::OnLoop(const AudioChannel& channel, bool loop) {
  web::AudioLoop(Id(channel), loop);
}

void SynthesiseSounds(const std::filesystem::path& definitions, Assets& assets) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(definitions))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    const sound::Definition definition = sound::LoadDefinition(file);
    const std::vector<float> samples = sound::Render(definition);
    web::AudioAddClip(definition.name, samples, sound::kSampleRate);
    assets.AddSound({definition.name, file.filename().string(),
                     static_cast<float>(static_cast<double>(samples.size()) / sound::kSampleRate),
                     definition.loop});
  }
}

}  // namespace korvane
