#pragma once
// Sound through WebAudio: the mixer's channels become the page's channels, and the clips are
// synthesised in the page, on a worker, from the same definitions the desktop build renders to
// WAV files, so the download carries a few kilobytes of definitions instead of megabytes of
// samples. The clips' lengths come from the sound index made at build time, so the game knows
// them before the worker is done; a clip asked to play before it is made starts when it is.
#include <emscripten.h>

#include <filesystem>
#include <string>

#include "platform/audio.h"

namespace korvane {

class WebAudioBackend : public AudioBackend {
 public:
  void OnPlay(const AudioChannel& channel, const SoundClip& clip, bool loop) override;
  void OnStop(const AudioChannel& channel) override;
  void OnOneShot(const AudioChannel& channel, const SoundClip& clip) override;
  void OnMute(const AudioChannel& channel, bool muted) override;
  void OnLoop(const AudioChannel& channel, bool loop) override;
};

// Asks the page's worker (page_worker.cpp) to render every definition in `definitions`
// (content/sounds) into the page's clips, which arrive over the next frames.
void SynthesiseSoundsOnWorker(const std::filesystem::path& definitions, worker_handle worker);

}  // namespace korvane
