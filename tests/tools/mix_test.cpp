// The game's mix rendered without a device: a busy battle (blows, arrows and deaths piling up,
// the win jingle over the looping music) passes through the output stage with no sample at
// full scale, while the same voices summed plainly would clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/host/audio_mix.h"
#include "synth/definition.h"
#include "synth/synth.h"

namespace korvane {
namespace {

const std::filesystem::path kSounds = std::filesystem::path(KORVANE_SOURCE_DIR) / "content/sounds";

TEST(Mix, TheSoftLimiterLeavesQuietSamplesAndNeverReachesFullScale) {
  struct Case {
    float in;
    float least, most;
  };
  for (Case c : {Case{0, 0, 0}, Case{0.3f, 0.3f, 0.3f}, Case{-0.6f, -0.6f, -0.6f},
                 Case{0.8f, 0.7f, 0.8f}, Case{2, 0.9f, kLimiterCeiling},
                 Case{-50, -kLimiterCeiling, -0.9f}, Case{1e30f, 0.9f, kLimiterCeiling}}) {
    SCOPED_TRACE(c.in);
    const float out = SoftLimit(c.in);
    EXPECT_GE(out, c.least);
    EXPECT_LE(out, c.most);
  }
  float last = SoftLimit(0);
  for (float x = 0.01f; x < 4; x += 0.01f) {
    const float out = SoftLimit(x);
    ASSERT_GE(out, last) << "louder in is never quieter out, at " << x;
    last = out;
  }
}

TEST(Mix, ABusyBattleHasNoSampleAtFullScale) {
  std::map<std::string, std::vector<std::int16_t>> clips;  // as the WAVs hold them
  for (const char* name : {"music_battle", "win_jingle", "sword_hit_0", "sword_hit_1",
                           "sword_hit_2", "sword_hit_3", "death_0", "death_1", "death_2", "death_3",
                           "arrow_hit", "bow_release", "witch_spell", "button_click"})
    clips[name] = sound::ToPcm16(
        sound::Render(sound::LoadDefinition(kSounds / (std::string(name) + ".json"))));
  const std::vector<std::string> blows = {
      "sword_hit_0", "sword_hit_1", "sword_hit_2", "sword_hit_3", "death_0",     "death_1",
      "death_2",     "death_3",     "arrow_hit",   "bow_release", "witch_spell", "button_click"};

  std::vector<MixVoice> voices;
  voices.push_back({&clips["music_battle"], 0, 1, true, false});
  constexpr size_t kBlock = 441;  // 20 ms at the clips' rate
  constexpr int kSeconds = 8;
  const size_t blocks = static_cast<size_t>(kSeconds * sound::kSampleRate) / kBlock;
  std::uint32_t seed = 12345;
  const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  std::vector<float> out(kBlock);
  float loudest = 0;
  int plainClips = 0;
  for (size_t b = 0; b < blocks; ++b) {
    // Four new blows every 20 ms: dozens sound at once, as in the thick of a fight.
    for (int k = 0; k < 4; ++k) voices.push_back({&clips[blows[next() % blows.size()]]});
    if (b == blocks / 2) voices.push_back({&clips["win_jingle"]});
    for (size_t i = 0; i < kBlock; ++i) {
      float plain = 0;
      for (const MixVoice& v : voices)
        if (v.at + i < v.samples->size()) plain += (*v.samples)[v.at + i] * v.volume / 32768.0f;
      plainClips += std::fabs(plain) >= 1 ? 1 : 0;
    }
    MixVoices(voices, out.data(), kBlock, 1);
    std::erase_if(voices, [](const MixVoice& v) { return v.done(); });
    for (float s : out) loudest = std::max(loudest, std::fabs(s));
  }
  EXPECT_GT(plainClips, 0) << "the battle is busy enough to clip a plain sum";
  EXPECT_LT(loudest, 1.0f);
  EXPECT_LT(std::lround(loudest * 32767), 32767) << "no 16-bit sample at full scale";
}

}  // namespace
}  // namespace korvane
