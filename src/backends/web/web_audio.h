#pragma once
// Sound through WebAudio: the mixer's channels become the page's channels, and the clips are
// synthesised in the page from the same definitions the desktop build renders to WAV files,
// so the download carries a few kilobytes of definitions instead of megabytes of samples.
#include <filesystem>
#include <string>

#include "platform/audio.h"

namespace korvane {

class Assets;

class WebAudioBackend : public AudioBackend {
 public:
  void OnPlay(const AudioChannel& channel, const SoundClip& clip, bool loop) override;
  void OnStop(const AudioChannel& channel) override;
  void OnOneShot(const AudioChannel& channel, const SoundClip& clip) override;
  void OnMute(const AudioChannel& channel, bool muted) override;
  void OnLoop(const AudioChannel& channel, bool loop) override;
};

// Renders every definition in `definitions` (content/sounds) into the page's clips and adds
// its clip to `assets` with the rendered length. Throws sound::DefinitionError for a faulty one.
void SynthesiseSounds(const std::filesystem::path& definitions, Assets& assets);

}  // namespace korvane
