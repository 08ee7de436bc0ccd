// A sound definition as read from one JSON file of content/sounds/ (format: docs/sound.md).
//
// Both kinds reduce to the same shape: voices (layers of oscillators and noise) and note events
// that trigger them. An effect is one voice struck once at time 0; a piece of music is a set of
// instruments struck by the notes of its patterns.
#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvane::sound {

constexpr int kSampleRate = 22050;

// A malformed definition; what() names the file and the JSON pointer of the faulty value.
class DefinitionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Wave { Sine, Triangle, Square, Saw, Noise };
enum class FilterType { None, Lowpass, Highpass, Bandpass };

// A value that moves exponentially from `from` to `to` in `time` seconds, then stays at `to`.
// A time of 0 spreads the move over the whole sounding time of the layer.
struct Glide {
  float from = 1.0f;
  float to = 1.0f;
  float time = 0.0f;
};

struct EnvelopeDef {
  float attack = 0.002f;  // seconds, linear rise to full level
  float decay = 0.0f;     // seconds to fall (exponentially) from full level to sustain
  float sustain = 1.0f;   // level held until the gate closes
  float release = 0.01f;  // seconds from the gate's end to silence
};

struct FilterDef {
  FilterType type = FilterType::None;
  Glide cutoff;  // Hz
  float q = 0.707f;
};

struct LayerDef {
  Wave wave = Wave::Sine;
  bool relative = false;  // freq multiplies the note's pitch instead of being in Hz
  Glide freq;
  float duty = 0.5f;          // square waves only: fraction of the period spent high
  float vibratoRate = 0.0f;   // Hz
  float vibratoDepth = 0.0f;  // semitones
  float start = 0.0f;         // seconds after the note
  float length = 0.0f;        // gate in seconds; 0 takes the note's length
  float gain = 1.0f;
  EnvelopeDef env;
  FilterDef filter;
};

struct EchoDef {
  float time = 0.0f;      // seconds between repeats
  float feedback = 0.0f;  // level of each repeat relative to the one before
  float mix = 0.0f;       // level of the first repeat; 0 is no echo
};

struct VoiceDef {
  std::string name;
  float gain = 1.0f;
  EchoDef echo;
  std::vector<LayerDef> layers;
};

struct NoteEvent {
  int voice = 0;
  double start = 0.0;  // seconds
  double gate = 0.0;   // seconds
  float pitch = 1.0f;  // Hz; relative layers multiply it
  float velocity = 1.0f;
};

struct Definition {
  std::string name;  // the file name without extension, as the game refers to it
  bool loop = false;
  std::uint32_t seed = 1;
  float peakDb = -1.0f;  // the rendered clip is normalised to this peak
  double length = 0.0;   // seconds; for a loop the exact loop length, otherwise the note span
  std::vector<VoiceDef> voices;
  std::vector<NoteEvent> events;
};

// Frequency in Hz of a note name such as "A4", "F#3" or "Bb2"; throws std::invalid_argument.
float NoteFrequency(const std::string& name);

// Reads a definition; `source` names it in error messages.
Definition ParseDefinition(const nlohmann::json& document, const std::string& name,
                           const std::string& source);
Definition LoadDefinition(const std::filesystem::path& file);

}  // namespace korvane::sound
