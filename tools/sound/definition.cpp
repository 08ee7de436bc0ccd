/*
 * Turns a JSON sound definition into a checked Definition of voices and timed note events.
 * LoadDefinition parses a file and hands the document to ParseDefinition, which chooses ReadEffect
 * or ReadMusic by "kind"; both build their voices through ReadVoice and ReadLayer. Effects get a
 * single event, while music expands its sequence of patterns into one event per note. The readers
 * walk the document through Node, which checks types and ranges and adds the place in the document
 * to the error it throws.
 */
#include "sound/definition.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <map>
#include <optional>

namespace korvane::sound {

namespace {

using nlohmann::json;

// A number as a stream prints it (six significant digits), without a stream: the page's worker
// reads definitions too, and streams would be a third of its download.
std::string Shortest(double number) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", number);
  return text;
}

// A value inside the document together with its JSON pointer, so every complaint says where.
class Node {
 public:
  // Only the pointer is owned. The JSON value and the source string are held by reference, so both
  // must outlive the node and the nodes made from it.
  Node(const json& value, json::json_pointer pointer, const std::string& source)
      : value_(value), pointer_(std::move(pointer)), source_(source) {}

  const json& value() const { return value_; }

  [[noreturn]] void Fail(const std::string& message) const {
    // The root's pointer is empty and would print as nothing, so "/" stands in for it. A bad gain
    // in the first layer of an effect reads "<source>: /layers/0/gain: must be between 0 and 4".
    const std::string where = pointer_.empty() ? "/" : pointer_.to_string();
    throw DefinitionError(source_ + ": " + where + ": " + message);
  }

  // Unknown keys are refused so that a misspelt field is not silently ignored.
  void ExpectObject(std::initializer_list<const char*> known) const {
    if (!value_.is_object()) Fail("must be an object");
    for (const auto& [key, unused] : value_.items()) {
      bool found = false;
      for (const char* name : known) found = found || key == name;
      // Failing on the child puts the misspelt key itself into the reported place.
      if (!found) Child(key).Fail("unknown field");
    }
  }

  // False as well when the value is not an object, so Child(key) then reports a missing field
  // instead of letting a JSON type error escape.
  bool Has(const std::string& key) const { return value_.contains(key); }

  Node Child(const std::string& key) const {
    if (!Has(key)) Fail("missing field \"" + key + "\"");
    return Node(value_.at(key), pointer_ / key, source_);
  }

  // An index past the end throws the JSON library's own exception, not a DefinitionError, so
  // callers check the array's size first.
  Node Child(std::size_t index) const { return Node(value_.at(index), pointer_ / index, source_); }

  float AsNumber(double min, double max) const {
    if (!value_.is_number()) Fail("must be a number");
    const double number = value_.get<double>();
    // Written as a negated "inside" test so that NaN, which fails both comparisons, is refused
    // too. The check is made in double, before narrowing to float.
    if (!(number >= min && number <= max)) {
      Fail("must be between " + Shortest(min) + " and " + Shortest(max));
    }
    return static_cast<float>(number);
  }

  int AsInteger(int min, int max) const {
    // A number written as 3.0 is stored as floating point and is refused here.
    if (!value_.is_number_integer()) Fail("must be a whole number");
    // Read as 64 bits so that a large value meets the range check whole: 4294967297 would become 1
    // in a 32-bit int.
    const auto number = value_.get<std::int64_t>();
    if (number < min || number > max) {
      Fail("must be between " + std::to_string(min) + " and " + std::to_string(max));
    }
    return static_cast<int>(number);
  }

  int Integer(const std::string& key, int fallback, int min, int max) const {
    // The fallback is returned without a range check. A key set to null counts as present and
    // fails as not being a whole number.
    return Has(key) ? Child(key).AsInteger(min, max) : fallback;
  }

  float Number(const std::string& key, float fallback, double min, double max) const {
    return Has(key) ? Child(key).AsNumber(min, max) : fallback;
  }

  std::string AsString() const {
    if (!value_.is_string()) Fail("must be a string");
    return value_.get<std::string>();
  }

  bool Bool(const std::string& key, bool fallback) const {
    if (!Has(key)) return fallback;
    const Node child = Child(key);
    if (!child.value_.is_boolean()) child.Fail("must be true or false");
    return child.value_.get<bool>();
  }

  // Picks one of `names` and returns its position in the list.
  int Choice(const std::string& key, std::initializer_list<const char*> names) const {
    // The order of names is part of the contract: ReadLayer and ReadFilter cast the returned
    // position to an enum, and ParseDefinition compares it with 0.
    const Node child = Child(key);
    const std::string text = child.AsString();
    int position = 0;
    std::string allowed;
    for (const char* name : names) {
      if (text == name) return position;
      // position also tells whether a comma is needed, as only the first name goes without one.
      allowed += (position++ == 0 ? "" : ", ") + std::string(name);
    }
    child.Fail("must be one of " + allowed);
  }

  void ExpectArray(std::size_t minSize, std::size_t maxSize) const {
    if (!value_.is_array()) Fail("must be an array");
    if (value_.size() < minSize || value_.size() > maxSize) {
      Fail("must have " + std::to_string(minSize) +
           (minSize == maxSize ? "" : " to " + std::to_string(maxSize)) + " elements");
    }
  }

 private:
  const json& value_;
  json::json_pointer pointer_;
  const std::string& source_;
};

// Stays a little below half the sample rate, above which a sampled wave folds back to a lower
// frequency.
constexpr double kMaxFrequency = kSampleRate * 0.45;

// A number for a value that does not move, or [from, to] or [from, to, seconds] for a glide.
Glide ReadGlide(const Node& node, double min, double max) {
  // A plain 440 becomes a glide from 440 to 440 in no time. [880, 440] leaves the time at 0, and
  // [880, 440, 0.2] sets it to 0.2 seconds.
  if (node.value().is_number()) {
    const float value = node.AsNumber(min, max);
    return {value, value, 0.0f};
  }
  node.ExpectArray(2, 3);
  Glide glide{node.Child(0).AsNumber(min, max), node.Child(1).AsNumber(min, max), 0.0f};
  if (node.value().size() == 3) glide.time = node.Child(2).AsNumber(0.0, 60.0);
  return glide;
}

// Fields left out keep the defaults of EnvelopeDef.
EnvelopeDef ReadEnvelope(const Node& node) {
  node.ExpectObject({"attack", "decay", "sustain", "release"});
  EnvelopeDef env;
  // Anything shorter than a millisecond starts or stops the wave abruptly enough to click.
  env.attack = node.Number("attack", env.attack, 0.001, 10.0);
  env.decay = node.Number("decay", env.decay, 0.0, 30.0);
  env.sustain = node.Number("sustain", env.sustain, 0.0, 1.0);
  env.release = node.Number("release", env.release, 0.001, 10.0);
  // Tested on the final values, since either one may have come from a default. A sustain of 0.5
  // with a decay of 0 is refused.
  if (env.sustain < 1.0f && env.decay <= 0.0f) {
    node.Child("sustain").Fail("a sustain below 1 needs a decay, or the level jumps");
  }
  return env;
}

FilterDef ReadFilter(const Node& node) {
  node.ExpectObject({"type", "cutoff", "q"});
  FilterDef filter;
  // The names map to the values 1, 2 and 3 of FilterType, so their order must follow the enum.
  // Value 0 cannot be chosen from a definition.
  filter.type =
      static_cast<FilterType>(1 + node.Choice("type", {"lowpass", "highpass", "bandpass"}));
  filter.cutoff = ReadGlide(node.Child("cutoff"), 20.0, kMaxFrequency);
  filter.q = node.Number("q", filter.q, 0.3, 30.0);
  return filter;
}

// inInstrument changes two rules: only an instrument's layer may give its pitch as a ratio, and
// only an effect's layer must have a length. The list of wave names has to follow the order of the
// Wave enum, because the position is cast to it.
LayerDef ReadLayer(const Node& node, bool inInstrument) {
  node.ExpectObject(
      {"wave", "freq", "ratio", "duty", "vibrato", "start", "length", "gain", "env", "filter"});
  LayerDef layer;
  layer.wave =
      static_cast<Wave>(node.Choice("wave", {"sine", "triangle", "square", "saw", "noise"}));
  if (layer.wave == Wave::Noise) {
    // ExpectObject accepts these keys for any wave, so noise has to refuse them separately.
    for (const char* key : {"freq", "ratio", "duty", "vibrato"}) {
      if (node.Has(key)) node.Child(key).Fail("noise has no pitch");
    }
  } else if (node.Has("freq") == node.Has("ratio")) {
    node.Fail("needs exactly one of \"freq\" (Hz) and \"ratio\" (times the note's pitch)");
  } else if (node.Has("freq")) {
    layer.freq = ReadGlide(node.Child("freq"), 1.0, kMaxFrequency);
  } else {
    if (!inInstrument) node.Child("ratio").Fail("an effect has no note: use \"freq\" in Hz");
    // Marks freq as a factor on the note's pitch and not a value in Hz: a ratio of 2 on a 440 Hz
    // note means 880 Hz.
    layer.relative = true;
    layer.freq = ReadGlide(node.Child("ratio"), 0.01, 64.0);
  }
  if (node.Has("duty") && layer.wave != Wave::Square) {
    node.Child("duty").Fail("only a square wave has a duty");
  }
  layer.duty = node.Number("duty", layer.duty, 0.05, 0.95);
  if (node.Has("vibrato")) {
    const Node vibrato = node.Child("vibrato");
    vibrato.ExpectObject({"rate", "depth"});
    layer.vibratoRate = vibrato.Child("rate").AsNumber(0.1, 40.0);
    layer.vibratoDepth = vibrato.Child("depth").AsNumber(0.0, 12.0);
  }
  layer.start = node.Number("start", 0.0f, 0.0, 60.0);
  layer.length = node.Number("length", 0.0f, 0.0, 60.0);
  // A missing length reads as 0, so this catches both an absent and a zero length. An instrument's
  // layer may keep the 0.
  if (!inInstrument && layer.length <= 0.0f) {
    node.Fail("an effect's layer needs a \"length\" (seconds the gate stays open)");
  }
  layer.gain = node.Number("gain", layer.gain, 0.0, 4.0);
  if (node.Has("env")) layer.env = ReadEnvelope(node.Child("env"));
  if (node.Has("filter")) layer.filter = ReadFilter(node.Child("filter"));
  return layer;
}

// Does not check for unknown keys, which is left to the caller: an effect carries the voice's
// fields beside its own in the root, while an instrument has an object to itself.
VoiceDef ReadVoice(const Node& node, bool inInstrument) {
  VoiceDef voice;
  voice.gain = node.Number("gain", voice.gain, 0.0, 4.0);
  if (node.Has("echo")) {
    const Node echo = node.Child("echo");
    echo.ExpectObject({"time", "feedback", "mix"});
    voice.echo.time = echo.Child("time").AsNumber(0.01, 4.0);
    // The feedback stays below 1, so each repeat is weaker than the one before. Time and mix have
    // no fallback and must be given once "echo" is present.
    voice.echo.feedback = echo.Number("feedback", 0.0f, 0.0, 0.9);
    voice.echo.mix = echo.Child("mix").AsNumber(0.0, 1.0);
  }
  const Node layers = node.Child("layers");
  layers.ExpectArray(1, 64);
  for (std::size_t i = 0; i < layers.value().size(); ++i) {
    voice.layers.push_back(ReadLayer(layers.Child(i), inInstrument));
  }
  return voice;
}

void ReadCommon(const Node& node, Definition& definition, float defaultPeak) {
  // The bounds keep the seed non-negative and within int, so the cast does not change it.
  definition.seed = static_cast<std::uint32_t>(node.Integer("seed", 1, 0, 1 << 30));
  definition.peakDb = node.Number("peak", defaultPeak, -40.0, -0.1);
}

// An effect is one voice, named after the definition and played by one default NoteEvent.
void ReadEffect(const Node& node, Definition& definition) {
  node.ExpectObject({"kind", "seed", "peak", "gain", "echo", "layers"});
  ReadCommon(node, definition, -1.0f);
  definition.voices.push_back(ReadVoice(node, false));
  definition.voices.back().name = definition.name;
  definition.events.push_back(NoteEvent{});
  for (const LayerDef& layer : definition.voices.back().layers) {
    // The length is the latest moment a layer's gate closes: layers of 0 + 0.5 s and 0.2 + 0.4 s
    // give 0.6 s. Release and echo are not counted.
    definition.length = std::max(definition.length, double{layer.start} + layer.length);
  }
}

// Positions count from the start of the line, from 0; steps is how long the note is held.
struct PatternNote {
  int step = 0;
  int steps = 1;
  float pitch = 440.0f;
  float velocity = 1.0f;
};

// The step count includes rests and holds, so it can exceed the number of notes.
struct PatternLine {
  int voice = 0;
  int steps = 0;
  std::vector<PatternNote> notes;
};

// One line of steps: a note name, "x" (a soft hit) or "X" (a full hit) starts a note, "-" holds
// the one before for another step, "." is a rest, and "|" only marks a bar for the reader.
PatternLine ReadLine(const Node& node, int voice) {
  // "C4 - . x" gives four steps: a C4 at step 0 held for two, a rest, and a hit of velocity 0.6 at
  // step 3.
  PatternLine line{voice, 0, {}};
  const std::string text = node.AsString();
  std::size_t end = 0;
  for (;;) {
    const std::size_t start = text.find_first_not_of(" \t\n\r\f\v", end);
    if (start == std::string::npos) break;
    // The last token has no whitespace after it, so the search returns npos, which min turns into
    // the text's length. The next search from there finds nothing and ends the loop.
    end = std::min(text.find_first_of(" \t\n\r\f\v", start), text.size());
    const std::string token = text.substr(start, end - start);
    if (token == "|") continue;
    // Counted before the token is examined, so rests and holds take up time, while the bar mark
    // skipped above does not.
    const int step = line.steps++;
    if (token == ".") continue;
    if (token == "-") {
      // The last note must end exactly where this step begins. In "C4 . -" the note ends at 1 but
      // the hold is at 2, so it fails as step 3, counted from 1 for the reader.
      if (line.notes.empty() || line.notes.back().step + line.notes.back().steps != step) {
        node.Fail("step " + std::to_string(step + 1) + ": \"-\" holds nothing");
      }
      ++line.notes.back().steps;
      continue;
    }
    // Hits name no pitch and keep 440 Hz, which a layer with a ratio then multiplies.
    PatternNote note{step, 1, 440.0f, 1.0f};
    if (token == "x") {
      note.velocity = 0.6f;
    } else if (token != "X") {
      try {
        note.pitch = NoteFrequency(token);
      } catch (const std::invalid_argument&) {
        node.Fail("step " + std::to_string(step + 1) + ": \"" + token +
                  "\" is not a note, \"x\", \"X\", \".\", \"-\" or \"|\"");
      }
    }
    line.notes.push_back(note);
  }
  if (line.steps == 0) node.Fail("a line needs at least one step");
  return line;
}

// Here steps is the length of the longest line, to which the shorter ones are repeated.
struct Pattern {
  int steps = 0;
  std::vector<PatternLine> lines;
};

Pattern ReadPattern(const Node& node, const std::map<std::string, int>& voices) {
  if (!node.value().is_object() || node.value().empty()) node.Fail("must be a non-empty object");
  Pattern pattern;
  // Runs parallel to pattern.lines: lineNodes[i] is the source of lines[i]. The nodes are kept
  // because the check on lengths has to wait for the longest line, and its error should still
  // point at the right one.
  std::vector<Node> lineNodes;
  for (const auto& [instrument, value] : node.value().items()) {
    const Node lines = node.Child(instrument);
    const auto voice = voices.find(instrument);
    if (voice == voices.end()) lines.Fail("no instrument named \"" + instrument + "\"");
    // An array gives one instrument several lines at once; they share its voice.
    if (value.is_array()) {
      lines.ExpectArray(1, 16);
      for (std::size_t i = 0; i < value.size(); ++i) lineNodes.push_back(lines.Child(i));
    } else {
      lineNodes.push_back(lines);
    }
    // Starts after the lines already read, so only those just added for this instrument are parsed
    // with its voice.
    for (std::size_t i = pattern.lines.size(); i < lineNodes.size(); ++i) {
      pattern.lines.push_back(ReadLine(lineNodes[i], voice->second));
      pattern.steps = std::max(pattern.steps, pattern.lines.back().steps);
    }
  }
  // A shorter line repeats to fill the pattern, which keeps drum lines to one bar.
  for (std::size_t i = 0; i < pattern.lines.size(); ++i) {
    // With a longest line of 16 steps, one of 4 fits four times, but one of 6 leaves a remainder
    // of 4 and is refused. The divisor is not zero, since ReadLine refuses a line without steps.
    if (pattern.steps % pattern.lines[i].steps != 0) {
      lineNodes[i].Fail("its " + std::to_string(pattern.lines[i].steps) +
                        " steps do not divide the pattern's " + std::to_string(pattern.steps));
    }
  }
  return pattern;
}

// Works in the order of dependence: instruments first, because patterns look up voices by name,
// then patterns, because the sequence looks those up in turn.
void ReadMusic(const Node& node, Definition& definition) {
  node.ExpectObject({"kind", "seed", "peak", "loop", "tempo", "stepsPerBeat", "instruments",
                     "patterns", "sequence"});
  ReadCommon(node, definition, -3.0f);
  definition.loop = node.Bool("loop", true);
  const float tempo = node.Child("tempo").AsNumber(20.0, 400.0);
  const int stepsPerBeat = node.Integer("stepsPerBeat", 4, 1, 16);
  // A tempo of 120 with 4 steps per beat gives 60 / 480 = 0.125 seconds per step.
  const double stepSeconds = 60.0 / (double{tempo} * stepsPerBeat);

  const Node instruments = node.Child("instruments");
  if (!instruments.value().is_object() || instruments.value().empty()) {
    instruments.Fail("must be a non-empty object");
  }
  std::map<std::string, int> voices;
  for (const auto& [name, unused] : instruments.value().items()) {
    const Node instrument = instruments.Child(name);
    instrument.ExpectObject({"gain", "echo", "layers"});
    // Taken before the push, so it is the index the new voice is about to get. Events refer to
    // voices by this index.
    voices[name] = static_cast<int>(definition.voices.size());
    definition.voices.push_back(ReadVoice(instrument, true));
    definition.voices.back().name = name;
  }

  const Node patternNodes = node.Child("patterns");
  if (!patternNodes.value().is_object()) patternNodes.Fail("must be an object");
  std::map<std::string, Pattern> patterns;
  for (const auto& [name, unused] : patternNodes.value().items()) {
    patterns[name] = ReadPattern(patternNodes.Child(name), voices);
  }

  const Node sequence = node.Child("sequence");
  sequence.ExpectArray(1, 4096);
  // Start of the current pattern, in steps since the beginning of the piece.
  long step = 0;
  for (std::size_t i = 0; i < sequence.value().size(); ++i) {
    const Node entry = sequence.Child(i);
    const auto pattern = patterns.find(entry.AsString());
    if (pattern == patterns.end()) entry.Fail("no pattern named \"" + entry.AsString() + "\"");
    for (const PatternLine& line : pattern->second.lines) {
      for (long repeat = 0; repeat < pattern->second.steps; repeat += line.steps) {
        for (const PatternNote& note : line.notes) {
          // Times are computed from whole step counts, so rounding does not build up along the
          // piece. At 0.125 s per step, a note at step 2 in the repeat at 8 of a pattern starting
          // at 32 falls on 42 * 0.125 = 5.25 s. Events are added line by line and are not sorted
          // by time.
          definition.events.push_back(
              NoteEvent{line.voice, (step + repeat + note.step) * stepSeconds,
                        note.steps * stepSeconds, note.pitch, note.velocity});
        }
      }
    }
    step += pattern->second.steps;
  }
  // Covers whole patterns, so rests at the end count.
  definition.length = step * stepSeconds;
}

}  // namespace

float NoteFrequency(const std::string& name) {
  static const std::map<char, int> kSemitones{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                              {'G', 7}, {'A', 9}, {'B', 11}};
  const auto letter = name.empty() ? kSemitones.end() : kSemitones.find(name[0]);
  if (letter == kSemitones.end()) throw std::invalid_argument("not a note: " + name);
  int semitone = letter->second;
  std::size_t next = 1;
  if (next < name.size() && (name[next] == '#' || name[next] == 'b')) {
    // The semitone may leave 0..11, which the sum below absorbs: Cb4 is 60 - 1 = 59, the same as
    // B3.
    semitone += name[next++] == '#' ? 1 : -1;
  }
  // Exactly one character, an octave digit from 0 to 8, must remain. "A" and "A10" are both
  // refused.
  if (next + 1 != name.size() || name[next] < '0' || name[next] > '8') {
    throw std::invalid_argument("not a note: " + name);
  }
  // A4 gives 12 * 5 + 9 = 69, the note tuned to 440 Hz; 12 semitones up double the frequency.
  const int midi = 12 * (name[next] - '0' + 1) + semitone;
  return static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
}

Definition ParseDefinition(const nlohmann::json& document, const std::string& name,
                           const std::string& source) {
  Definition definition;
  definition.name = name;
  const Node root(document, nlohmann::json::json_pointer(), source);
  // Tested before "kind" is read; otherwise a document that is, say, an array would be reported as
  // lacking that field.
  if (!document.is_object()) root.Fail("must be an object");
  if (root.Choice("kind", {"effect", "music"}) == 0) {
    ReadEffect(root, definition);
  } else {
    ReadMusic(root, definition);
  }
  return definition;
}

Definition LoadDefinition(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw DefinitionError(file.string() + ": cannot be read");
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error& error) {
    throw DefinitionError(file.string() + ": not valid JSON: " + error.what());
  }
  // The file name without its extension becomes the definition's name; the full path serves for
  // error messages.
  return ParseDefinition(document, file.stem().string(), file.string());
}

}  // namespace korvane::sound
