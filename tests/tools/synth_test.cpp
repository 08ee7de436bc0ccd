/*
 * Checks the synthesizer from JSON definition to finished samples. The content tests load the
 * definitions in the sounds folder and render them, looking at levels, offset and edges. The other
 * tests mostly build small definitions in memory, where pitch, step length and loop seam can be
 * worked out by hand and compared with what Render returns. Faulty input is expected to end in a
 * DefinitionError that names the file and the place, or in std::invalid_argument for a bad note
 * name.
 */
#include "synth/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "synth/definition.h"

namespace fs = std::filesystem;
using namespace korvane::sound;
using nlohmann::json;

namespace {

const fs::path kSounds = fs::path(KORVANE_SOURCE_DIR) / "content" / "sounds";

// Decibels relative to full scale: 1.0 gives 0, 0.5 gives about -6.02, and silence gives minus
// infinity.
float Db(float amplitude) {
  return 20.0f * std::log10(amplitude);
}

float Peak(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (float sample : samples) peak = std::max(peak, std::abs(sample));
  return peak;
}

// One instrument made of a plain sine, so pitch and timing can be read off the samples.
json SineMusic(const std::string& line, bool loop) {
  // In these brace lists, pairs that begin with a string become a JSON object, and one more brace
  // around them makes an array of one, as "layers" needs. Eight steps of a line last two seconds.
  return {{"kind", "music"},
          {"loop", loop},
          {"tempo", 120},
          {"stepsPerBeat", 2},
          {"instruments", {{"tone", {{"layers", {{{"wave", "sine"}, {"ratio", 1}}}}}}}},
          {"patterns", {{"p", {{"tone", line}}}}},
          {"sequence", {"p"}}};
}

json NoiseEffect(int seed) {
  return {{"kind", "effect"}, {"seed", seed}, {"layers", {{{"wave", "noise"}, {"length", 0.05}}}}};
}

}  // namespace

TEST(SynthContent, EveryClipTheGameNamesIsDefined) {
  std::set<std::string> defined;
  // The stem drops the extension, so death_0.json counts as "death_0". Further files in the folder
  // do no harm here.
  for (const auto& entry : fs::directory_iterator(kSounds))
    defined.insert(entry.path().stem().string());
  for (const char* name :
       {"sword_hit_0", "sword_hit_1", "sword_hit_2", "sword_hit_3", "death_0", "death_1", "death_2",
        "death_3", "bow_release", "arrow_hit", "witch_spell", "enemy_witch_spell", "win_jingle",
        "lose_jingle", "music_battle", "music_map"}) {
    EXPECT_TRUE(defined.count(name)) << name;
  }
  for (const char* loop : {"music_battle", "music_map"}) {
    const Definition definition = LoadDefinition(kSounds / (std::string(loop) + ".json"));
    EXPECT_TRUE(definition.loop) << loop;
    EXPECT_GE(definition.length, 30.0) << loop << " repeats too soon";
  }
}

// Peaks at their target and never at full scale, no offset, and no click at either end of a
// one-shot.
TEST(SynthContent, ClipsAreCleanAtTheirEdges) {
  for (const auto& entry : fs::directory_iterator(kSounds)) {
    SCOPED_TRACE(entry.path().filename().string());
    const Definition definition = LoadDefinition(entry.path());
    const std::vector<float> samples = Render(definition);
    ASSERT_FALSE(samples.empty());
    // 0.01 dB is about 0.1 percent of the amplitude.
    EXPECT_NEAR(Db(Peak(samples)), definition.peakDb, 0.01f);
    EXPECT_LT(Peak(samples), 0.95f);
    double sum = 0.0;
    for (float sample : samples) sum += sample;
    EXPECT_LT(std::abs(sum / samples.size()), 1e-3);
    // A loop is exempt because its last sample is followed by its first, so neither has to be near
    // zero.
    if (!definition.loop) {
      EXPECT_LT(std::abs(samples.front()), 1e-3f);
      EXPECT_LT(std::abs(samples.back()), 2e-3f);
    }
  }
}

// Played over and over, the loop must sound as the same notes played on without an end: the last
// note's release and the echoes that ring past the end come back at the start.
TEST(Synth, LoopSoundsAsIfItNeverEnded) {
  // Sixteen quarter-second steps make four seconds. C5 is held to the very end, so its 0.6 s
  // release and its echoes have to ring past the loop point.
  json music = SineMusic("A4 - - - . . . . C5 - - - - - - -", true);
  music["instruments"]["tone"]["echo"] = {{"time", 0.3}, {"feedback", 0.3}, {"mix", 0.5}};
  music["instruments"]["tone"]["layers"][0]["env"] = {{"release", 0.6}};
  const Definition loop = ParseDefinition(music, "loop", "loop.json");
  // The reference is the same music written out twice without looping: C5 starts at 2 s and again
  // at 6 s. Its second half begins with the ringing of the first, just as a repeated loop should.
  Definition twice = loop;
  twice.loop = false;
  twice.length = 2 * loop.length;
  for (NoteEvent event : loop.events) {
    event.start += loop.length;
    twice.events.push_back(event);
  }
  const std::vector<float> once = Render(loop);
  const std::vector<float> played = Render(twice);
  // Guards the reads at once.size() + i below.
  ASSERT_GE(played.size(), 2 * once.size());
  // Each rendering was normalised on its own, so the second pass is compared up to a scale.
  double cross = 0.0, power = 0.0, energy = 0.0;
  for (std::size_t i = 0; i < once.size(); ++i) {
    cross += double{once[i]} * played[once.size() + i];
    power += double{played[once.size() + i]} * played[once.size() + i];
    energy += double{once[i]} * once[i];
  }
  // The least-squares factor that brings the second pass closest to the loop: if the pass is half
  // as loud, cross / power is 2.
  const double scale = cross / power;
  double error = 0.0;
  for (std::size_t i = 0; i < once.size(); ++i) {
    const double difference = once[i] - scale * played[once.size() + i];
    error += difference * difference;
  }
  // The remaining difference, as a root mean square, must stay below 0.1 percent of the loop's
  // own.
  EXPECT_LT(std::sqrt(error / energy), 1e-3);
}

TEST(Synth, SameDefinitionRendersTheSameSamplesAndTheSeedChangesTheNoise) {
  const Definition music = LoadDefinition(kSounds / "music_battle.json");
  // Exact equality of floats is intended: a render may not depend on the one before it.
  EXPECT_EQ(Render(music), Render(music));
  const Definition first = ParseDefinition(NoiseEffect(1), "noise", "noise.json");
  const Definition second = ParseDefinition(NoiseEffect(2), "noise", "noise.json");
  EXPECT_EQ(Render(first), Render(first));
  EXPECT_NE(Render(first), Render(second));
}

TEST(Synth, NotesSoundAtTheirPitchForTheirSteps) {
  // 120 beats a minute at two steps a beat: a quarter second a step.
  const Definition definition =
      ParseDefinition(SineMusic("A4 - - - . . . .", false), "a", "a.json");
  const std::vector<float> samples = Render(definition);
  // A4 is held for four steps, the whole first second. A sine changes sign twice a cycle, so 440
  // Hz gives 880 crossings; the tolerance of 4 amounts to 2 Hz.
  int crossings = 0;
  for (int i = 1; i < kSampleRate; ++i) crossings += (samples[i - 1] < 0.0f) != (samples[i] < 0.0f);
  EXPECT_NEAR(crossings, 2 * 440, 4);
  // The note must still be loud in the second half of its second, and gone 0.1 s after its end,
  // which leaves room for the release.
  EXPECT_GT(Peak({samples.begin() + kSampleRate / 2, samples.begin() + kSampleRate}), 0.5f);
  EXPECT_LT(Peak({samples.begin() + kSampleRate * 11 / 10, samples.end()}), 1e-3f);

  const Definition loop = ParseDefinition(SineMusic("A4 - - . C5 - . .", true), "l", "l.json");
  // Eight steps are two seconds exactly: a loop gets no extra samples for a tail, which would put
  // a gap into each repeat.
  EXPECT_EQ(Render(loop).size(), 2u * kSampleRate);
}

TEST(Synth, NoteNames) {
  const struct {
    const char* name;
    float hz;
  } notes[] = {{"A4", 440.0f},    {"C4", 261.626f}, {"F#3", 184.997f},
               {"Bb2", 116.541f}, {"C0", 16.352f},  {"B8", 7902.13f}};
  for (const auto& note : notes) EXPECT_NEAR(NoteFrequency(note.name), note.hz, 0.01f) << note.name;
  // A name needs a capital letter from A to G, an optional accidental and an octave, with nothing
  // after it. A9 is well formed but too high.
  for (const char* bad : {"", "H4", "A", "A9", "C#", "c4", "C4x", "x"}) {
    EXPECT_THROW(NoteFrequency(bad), std::invalid_argument) << bad;
  }
}

TEST(Synth, MalformedDefinitionsNameTheFileAndTheFaultyValue) {
  const json effect = {{"kind", "effect"},
                       {"layers", {{{"wave", "sine"}, {"freq", 440}, {"length", 0.1}}}}};
  const json music = SineMusic("A4 . C5 .", true);
  // Each case puts one fault into a valid document. The music base has four steps in its pattern,
  // which is why a second line of three steps is refused; steps in the messages count from 1,
  // array places from 0.
  const struct {
    json base;
    const char* pointer;  // where the fault is put
    json value;
    const char* message;  // expected in the error
  } cases[] = {
      {effect, "/layers/0/atack", 0.01, "/layers/0/atack: unknown field"},
      {effect, "/layers/0/env", {{"attack", 0.0}}, "/layers/0/env/attack: must be between 0.001"},
      {effect,
       "/layers/0/env",
       {{"sustain", 0.5}},
       "/layers/0/env/sustain: a sustain below 1 needs a decay"},
      {effect, "/layers/0/length", 0, "/layers/0: an effect's layer needs a \"length\""},
      {effect, "/layers/0/wave", "sinus", "/layers/0/wave: must be one of sine, triangle"},
      {effect, "/layers/0/freq", {440, "low"}, "/layers/0/freq/1: must be a number"},
      {effect, "/layers/0/freq", 20000, "/layers/0/freq: must be between 1 and"},
      {effect, "/layers/0/duty", 0.3, "/layers/0/duty: only a square wave has a duty"},
      {effect, "/kind", "song", "/kind: must be one of effect, music"},
      {music, "/patterns/p/tone", "A4 H4", "/patterns/p/tone: step 2: \"H4\" is not a note"},
      {music, "/patterns/p/tone", "- A4", "/patterns/p/tone: step 1: \"-\" holds nothing"},
      {music, "/patterns/p/drums", "x", "/patterns/p/drums: no instrument named \"drums\""},
      {music, "/patterns/p/tone", json::array({"A4 . C5 .", "x x x"}),
       "/patterns/p/tone/1: its 3 steps do not divide the pattern's 4"},
      {music, "/sequence/1", "q", "/sequence/1: no pattern named \"q\""},
      {music, "/stepsPerBeat", 2.5, "/stepsPerBeat: must be a whole number"},
      {music, "/instruments/tone/layers/0/freq", 440,
       "/instruments/tone/layers/0: needs exactly one of"},
  };
  for (const auto& c : cases) {
    json document = c.base;
    // Assigning through a pointer also creates what is absent: "/layers/0/atack" adds a field, and
    // "/sequence/1" appends to the one-element array. The document is a fresh copy, so faults do
    // not add up across cases.
    document[json::json_pointer(c.pointer)] = c.value;
    try {
      ParseDefinition(document, "clip", "clip.json");
      ADD_FAILURE() << c.message << ": accepted";
    } catch (const DefinitionError& error) {
      const std::string what = error.what();
      // rfind from position 0 can match just at the start, so this demands the file name as a
      // prefix.
      EXPECT_EQ(what.rfind("clip.json: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
  }
}

TEST(Synth, UnreadableOrSilentDefinitionsAreRefused) {
  const fs::path file = fs::temp_directory_path() / "korvane_synth_test_broken.json";
  // The temporary stream closes at the end of this statement, so the text is on disk before it is
  // loaded.
  std::ofstream(file) << "{\"kind\": \"effect\",";
  EXPECT_THROW(
      {
        try {
          LoadDefinition(file);
        } catch (const DefinitionError& error) {
          EXPECT_NE(std::string(error.what()).find(file.string() + ": not valid JSON"),
                    std::string::npos);
          // Thrown on so that the surrounding EXPECT_THROW sees the exception after its message
          // has been checked.
          throw;
        }
      },
      DefinitionError);
  fs::remove(file);

  // With no gain the peak is 0, and no factor can raise that to a target level, so an error is
  // expected instead of samples.
  json silent = NoiseEffect(1);
  silent["layers"][0]["gain"] = 0;
  EXPECT_THROW(Render(ParseDefinition(silent, "silent", "silent.json")), DefinitionError);
}
