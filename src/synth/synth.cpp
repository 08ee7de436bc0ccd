/*
 * Turns a sound definition into mono float samples, and such samples into 16-bit PCM. Each voice
 * is rendered alone into a cleared bus, where its notes strike its layers: oscillator, filter,
 * envelope, gain. The voice's echo then runs over the bus, the bus is added to the mix, and the
 * finished mix loses its offset and is scaled to the wanted peak. One noise generator serves the
 * whole render, so changing the order of voices, events or layers changes the noise. A loop has a
 * fixed size and wraps its tails; other sounds get a buffer long enough to hold them.
 */
#include "synth/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvane::sound {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// splitmix64: the same noise on every platform and standard library for a given seed.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : state_(seed) {}

  float Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits divided by 2^23 give 0 up to just under 2, so the result lies in [-1, 1) and
    // fits a float exactly.
    return static_cast<float>(static_cast<double>(z >> 40) / double(1 << 23) - 1.0);
  }

 private:
  std::uint64_t state_;
};

// Moves by equal ratios, not equal steps: from 200 to 800 Hz the halfway value is 400. Both ends
// must be non-zero with the same sign, unless they are equal; the first line lets a constant 0
// through without a division.
double GlideAt(const Glide& glide, double t, double total) {
  if (glide.from == glide.to) return glide.from;
  const double time = glide.time > 0.0f ? glide.time : total;
  const double u = std::min(t / time, 1.0);
  return glide.from * std::pow(double{glide.to} / glide.from, u);
}

double EnvelopeBeforeGate(const EnvelopeDef& env, double t) {
  if (t < env.attack) return t / env.attack;
  if (env.decay <= 0.0f) return env.sustain;
  // After `decay` seconds exp(-5), about 0.7% of the fall, is still to go: with a sustain of 0.5
  // the level is then about 0.503.
  return env.sustain + (1.0 - env.sustain) * std::exp(-5.0 * (t - env.attack) / env.decay);
}

double EnvelopeAt(const EnvelopeDef& env, double t, double gate) {
  if (t < gate) return EnvelopeBeforeGate(env, t);
  // Squared so that the level lands on zero with zero slope: no click at the end either.
  const double left = std::max(0.0, 1.0 - (t - gate) / env.release);
  // The release starts from the level reached when the gate closed, even in mid-attack. If that
  // was 0.5, halfway through the release it is 0.5 * 0.25 = 0.125.
  return EnvelopeBeforeGate(env, gate) * left * left;
}

// Smooths the jump of a saw or square edge over one sample each side, which keeps high notes
// from folding their harmonics back down as audible whistles.
double PolyBlep(double phase, double step) {
  // Just after the jump the correction runs from -1 back to 0. At phase 0 a saw's -1 becomes 0,
  // the middle of its jump.
  if (phase < step) {
    const double x = phase / step;
    return x + x - x * x - 1.0;
  }
  if (phase > 1.0 - step) {
    const double x = (phase - 1.0) / step;
    return x * x + x + x + 1.0;
  }
  return 0.0;
}

// `phase` lies in [0, 1) and `step` is the part of a cycle covered by one sample. Only a noise
// layer draws from the generator, so tonal layers leave its sequence alone.
double Oscillator(const LayerDef& layer, double phase, double step, Noise& noise) {
  switch (layer.wave) {
    case Wave::Sine:
      return std::sin(kTwoPi * phase);
    case Wave::Triangle:
      return 1.0 - 4.0 * std::abs(phase - 0.5);
    case Wave::Saw:
      return 2.0 * phase - 1.0 - PolyBlep(phase, step);
    case Wave::Square: {
      const double high = phase < layer.duty ? 1.0 : -1.0;
      // The phase counted from the falling edge: with a duty of 0.25, phase 0.25 becomes 0 and 0.2
      // becomes 0.95. PolyBlep can then treat this edge like the rising one, with the sign
      // reversed.
      const double fall = std::fmod(phase + 1.0 - layer.duty, 1.0);
      // Less the wave's mean, so a narrow pulse does not thump as its envelope opens.
      return high + PolyBlep(phase, step) - PolyBlep(fall, step) - (2.0 * layer.duty - 1.0);
    }
    case Wave::Noise:
      return noise.Next();
  }
  return 0.0;
}

// Topology-preserving state-variable filter (Zavalishin): stable while its cutoff moves.
class Filter {
 public:
  explicit Filter(const FilterDef& def) : def_(def) {}

  double Process(double input, double cutoff) {
    if (def_.type == FilterType::None) return input;
    // The tangent is worked out again only when the cutoff moves. The initial -1 matches no real
    // cutoff, so the first sample always sets the coefficients. The cap at 0.45 of the sample
    // rate, 9922.5 Hz, keeps the tangent away from its pole at half the rate.
    if (cutoff != cutoff_) {
      cutoff_ = cutoff;
      const double g =
          std::tan(std::numbers::pi * std::min(cutoff, kSampleRate * 0.45) / kSampleRate);
      const double k = 1.0 / def_.q;
      a1_ = 1.0 / (1.0 + g * (g + k));
      a2_ = g * a1_;
      a3_ = g * a2_;
      k_ = k;
    }
    const double v3 = input - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    // The two integrator states carry over to the next sample. They may change only after v1 and
    // v2 are known, since both are computed from the old values.
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    switch (def_.type) {
      case FilterType::Lowpass:
        return v2;
      case FilterType::Highpass:
        return input - k_ * v1 - v2;
      case FilterType::Bandpass:
        return v1;
      case FilterType::None:
        break;
    }
    return input;
  }

 private:
  // Held by reference, so the definition must outlive the filter.
  const FilterDef& def_;
  double cutoff_ = -1.0;
  double a1_ = 0.0, a2_ = 0.0, a3_ = 0.0, k_ = 0.0;
  double ic1_ = 0.0, ic2_ = 0.0;
};

double Gate(const LayerDef& layer, const NoteEvent& event) {
  return layer.length > 0.0f ? layer.length : event.gate;
}

long StartSample(const LayerDef& layer, const NoteEvent& event) {
  return std::lround((event.start + layer.start) * kSampleRate);
}

// Rounded up so that the end of the release is not cut: 0.11 s is 2425.5 samples and gives 2426.
// Render sizes its buffer with the same function that bounds RenderLayer's loop, so the two must
// stay in step.
long SoundingSamples(const LayerDef& layer, const NoteEvent& event) {
  return std::lround(std::ceil((Gate(layer, event) + layer.env.release) * kSampleRate));
}

// Adds one struck layer into the bus; a loop's bus wraps around.
void RenderLayer(const LayerDef& layer, const NoteEvent& event, float gain, Noise& noise,
                 std::vector<float>& bus, bool wrap) {
  const double gate = Gate(layer, event);
  const long count = SoundingSamples(layer, event);
  const double total = double(count) / kSampleRate;
  const double pitch = layer.relative ? event.pitch : 1.0;
  const double amplitude = double{layer.gain} * event.velocity * gain;
  const long size = static_cast<long>(bus.size());
  Filter filter(layer.filter);
  long index = StartSample(layer, event);
  double phase = 0.0;
  for (long i = 0; i < count; ++i, ++index) {
    const double t = double(i) / kSampleRate;
    double frequency = GlideAt(layer.freq, t, total) * pitch;
    if (layer.vibratoDepth > 0.0f) {
      // The depth is in semitones: 12 swings a full octave each way, 1 swings by a factor of about
      // 1.059.
      frequency *= std::exp2(layer.vibratoDepth / 12.0 * std::sin(kTwoPi * layer.vibratoRate * t));
    }
    const double step = std::min(frequency / kSampleRate, 0.5);
    double value = Oscillator(layer, phase, step, noise);
    // The phase is accumulated rather than computed from t, so the wave stays continuous while
    // glide and vibrato change the frequency.
    phase += step;
    phase -= std::floor(phase);
    value = filter.Process(value, GlideAt(layer.filter.cutoff, t, total));
    bus[wrap ? index % size : index] +=
        static_cast<float>(value * EnvelopeAt(layer.env, t, gate) * amplitude);
  }
}

// Seconds until repeats fall below -60 dB.
double EchoTail(const EchoDef& echo) {
  if (echo.mix <= 0.0f) return 0.0;
  double level = echo.mix;
  double tail = echo.time;
  // With mix 0.5, feedback 0.5 and time 0.2 this runs 8 times and gives a tail of 1.8 s. The
  // feedback must be below 1 for the level to fall and the loop to end.
  while (level * echo.feedback > 0.001) {
    level *= echo.feedback;
    tail += echo.time;
  }
  return tail;
}

// A loop's bus runs through the delay once more for every loop length of ringing, so that the
// kept pass starts with the echoes of the loop's own end.
void ApplyEcho(const EchoDef& echo, std::vector<float>& bus, bool loop) {
  if (echo.mix <= 0.0f) return;
  const double length = double(bus.size()) / kSampleRate;
  // A tail of 1.8 s on a 1 s loop takes 1 + 2 = 3 passes. Each pass overwrites the bus, while the
  // delay line and its position carry on from one to the next.
  const int passes = loop ? 1 + static_cast<int>(std::ceil(EchoTail(echo) / length)) : 1;
  const std::vector<float> dry = bus;
  std::vector<double> line(std::max(1L, std::lround(echo.time * kSampleRate)), 0.0);
  std::size_t at = 0;
  for (int pass = 0; pass < passes; ++pass) {
    for (std::size_t i = 0; i < dry.size(); ++i) {
      const double delayed = line[at];
      line[at] = dry[i] + echo.feedback * delayed;
      at = (at + 1) % line.size();
      bus[i] = static_cast<float>(dry[i] + echo.mix * delayed);
    }
  }
}

// A first-order high-pass at about 10 Hz: the mix's mean stays at zero.
void RemoveDc(std::vector<float>& samples, int passes) {
  const double r = 1.0 - kTwoPi * 10.0 / kSampleRate;
  double previousIn = 0.0, previousOut = 0.0;
  const std::vector<float> input = samples;
  // For a loop the second pass starts with the filter state left by the loop's end and overwrites
  // the first, so the seam has no step.
  for (int pass = 0; pass < passes; ++pass) {
    for (std::size_t i = 0; i < input.size(); ++i) {
      previousOut = input[i] - previousIn + r * previousOut;
      previousIn = input[i];
      samples[i] = static_cast<float>(previousOut);
    }
  }
}

}  // namespace

std::vector<float> Render(const Definition& definition) {
  long size = std::lround(definition.length * kSampleRate);
  // A one-shot grows until the last release and echo fit; its stated length is only a minimum.
  if (!definition.loop) {
    for (const NoteEvent& event : definition.events) {
      const VoiceDef& voice = definition.voices[event.voice];
      const long echo = std::lround(EchoTail(voice.echo) * kSampleRate);
      for (const LayerDef& layer : voice.layers) {
        size = std::max(size, StartSample(layer, event) + SoundingSamples(layer, event) + echo);
      }
    }
  }
  if (size <= 0) throw DefinitionError(definition.name + ": renders no samples");

  Noise noise(definition.seed);
  std::vector<float> mix(static_cast<std::size_t>(size), 0.0f);
  std::vector<float> bus(mix.size());
  for (std::size_t v = 0; v < definition.voices.size(); ++v) {
    const VoiceDef& voice = definition.voices[v];
    std::fill(bus.begin(), bus.end(), 0.0f);
    for (const NoteEvent& event : definition.events) {
      if (event.voice != static_cast<int>(v)) continue;
      for (const LayerDef& layer : voice.layers) {
        RenderLayer(layer, event, voice.gain, noise, bus, definition.loop);
      }
    }
    ApplyEcho(voice.echo, bus, definition.loop);
    for (std::size_t i = 0; i < mix.size(); ++i) mix[i] += bus[i];
  }
  RemoveDc(mix, definition.loop ? 2 : 1);

  float peak = 0.0f;
  for (float sample : mix) peak = std::max(peak, std::abs(sample));
  if (peak <= 0.0f) throw DefinitionError(definition.name + ": renders silence");
  // A peak of -1 dB puts the loudest sample at about 0.891. The silence check above keeps this
  // from dividing by zero.
  const float scale = std::pow(10.0f, definition.peakDb / 20.0f) / peak;
  for (float& sample : mix) sample *= scale;
  return mix;
}

std::vector<std::int16_t> ToPcm16(const std::vector<float>& samples) {
  std::vector<std::int16_t> pcm(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Clamping comes first because a value beyond 1 would not fit 16 bits. Full scale is 32767
    // both ways, and 0.5 becomes 16384.
    pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
  }
  return pcm;
}

}  // namespace korvane::sound
