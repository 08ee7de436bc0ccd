#include "backends/web/web_audio.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "backends/web/web_library.h"
#include "platform/content_file.h"
#include "synth/definition.h"

namespace korvane {
namespace {
// The page knows a channel by its component's address, which is unique while it lives.
int Id(const AudioChannel& channel) {
  return static_cast<int>(reinterpret_cast<std::uintptr_t>(&channel));
}

// The clips asked of the worker, by the index each answer carries.
std::vector<std::string>& Asked() {
  static std::vector<std::string> names;
  return names;
}

void OnRendered(char* data, int size, void* arg) {
  const auto index = reinterpret_cast<std::uintptr_t>(arg);
  // The page copies the samples straight out of the worker's answer.
  web::AudioAddClip(Asked()[index], reinterpret_cast<const float*>(data),
                    size / static_cast<int>(sizeof(float)), sound::kSampleRate);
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

void SynthesiseSoundsOnWorker(const std::filesystem::path& definitions, worker_handle worker) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(definitions))
    if (entry.path().extension() == ".json" && entry.path().filename() != "sounds.json")
      files.push_back(entry.path());
  // The worker answers in turn: the short effects first, then the music, the longest work.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    return std::pair(std::filesystem::file_size(a), a) <
           std::pair(std::filesystem::file_size(b), b);
  });
  for (const auto& file : files) {
    std::string message = file.stem().string() + '\n' + ReadContentBytes(file);
    Asked().push_back(file.stem().string());
    emscripten_call_worker(worker, "korvane_render", message.data(),
                           static_cast<int>(message.size()), OnRendered,
                           reinterpret_cast<void*>(Asked().size() - 1));
  }
}

}  // namespace korvane
