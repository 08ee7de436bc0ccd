#pragma once
// The game's mix for backends that sum samples themselves: each voice's samples added into the
// output, then an output stage with headroom and a soft limiter, so that a crowd of blows over
// the music and a jingle never reaches full scale (a clipped sample is heard as crackle).
//   out = SoftLimit(kMixHeadroom * sum of the voices)
// SoftLimit leaves samples below kLimiterKnee untouched and bends louder ones smoothly towards
// kLimiterCeiling, which it never passes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/host/guard.h"

namespace korvane {

inline constexpr float kMixHeadroom = 0.5f;      // -6 dB on the sum of the voices
inline constexpr float kLimiterKnee = 0.6f;      // the output is untouched below this
inline constexpr float kLimiterCeiling = 0.97f;  // and never goes past this

float SoftLimit(float sample);

// One sounding clip: mono 16-bit samples (as the clips' WAVs hold them, half the memory of
// floats) played from `at`, scaled by `volume`, silent while muted (it keeps running, so
// unmuting resumes where the sound has got to).
struct MixVoice {
  const std::vector<std::int16_t>* samples = nullptr;
  size_t at = 0;
  float volume = 1;
  bool loop = false;
  bool muted = false;
  bool done() const { return at >= samples->size(); }
};

// Fills `out` (`frames` frames of `channels` interleaved samples) with the voices' next samples
// through the output stage and moves them on; a looping voice wraps, a finished one stays done
// for the caller to drop. `Voice` is MixVoice or a kind of it.
template <class Voice>
void MixVoices(std::vector<Voice>& voices, float* out, size_t frames, int channels) {
  const size_t width = static_cast<size_t>(channels);
  for (size_t i = 0; i < frames * width; ++i) out[i] = 0;
  for (MixVoice& v : voices) {
    const std::vector<std::int16_t>& s = *v.samples;
    const float gain = v.volume / 32768.0f;  // full scale of 16 bits to 1
    for (size_t f = 0; f < frames && v.at < s.size(); ++f) {
      if (!v.muted)
        for (size_t c = 0; c < width; ++c) out[f * width + c] += s[v.at] * gain;
      if (++v.at == s.size() && v.loop) v.at = 0;
    }
  }
  for (size_t i = 0; i < frames * width; ++i) out[i] = SoftLimit(out[i] * kMixHeadroom);
}

}  // namespace korvane
