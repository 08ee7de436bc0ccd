/*
 * Turns a replay into bytes and back. The bytes are the magic, one version byte, the fields, and a
 * checksum over all that comes before it. EncodeReplay and TryDecodeReplay go through the fields
 * in the same order, as WriteInputs and ReadInputs do for the inputs, so a change on one side
 * needs its twin on the other. Decoding checks the header and checksum before it reads a field;
 * from then on problems gather in the Reader, and DecodeReplay alone turns the reason into an
 * exception.
 */
#include "app/replay/replay_format.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "app/replay/replay_bytes.h"

namespace korvane {

namespace {

constexpr std::string_view kMagic = "KVR";
constexpr size_t kChecksumBytes = 4;
constexpr auto kMaxFrames = static_cast<std::uint64_t>(kReplayLimits.frames);
constexpr float kMaxPosition = 1e6f;
// An input's head byte: its kind in the low 3 bits, the frames since the last input above;
// 31 there says the rest of the gap follows as a var.
constexpr int kLongGap = 31;  // pixels; also turns away NaN

}  // namespace

// Events must be in frame order, since each stores its distance from the one before. A move (kind
// 1) 5 frames after the last input gets the head 1 | 5 << 3 = 41; at 40 frames the head is 1 | 31
// << 3 = 249 and a var of 9 follows. `ahead` must have the same value when the inputs are read.
void WriteInputs(Writer& w, const std::vector<ReplayEvent>& events, bool ahead) {
  w.Var(events.size());
  int frame = 0;
  // These start at zero and change at pointer events alone, so a key or call between two moves
  // does not disturb them. ReadInputs has to carry the same four values through the same events.
  std::uint32_t x = 0, y = 0;    // the last pointer position's bits
  std::uint32_t dx = 0, dy = 0;  // and the step that brought it there
  for (const ReplayEvent& e : events) {
    const int gap = e.frame - frame;
    frame = e.frame;
    w.Byte(static_cast<std::uint8_t>(static_cast<int>(e.kind) | std::min(gap, kLongGap) << 3));
    // A gap of exactly 31 still writes a var, of 0, because the reader expects one whenever the
    // head's upper bits are 31.
    if (gap >= kLongGap) w.Var(static_cast<std::uint64_t>(gap - kLongGap));
    switch (e.kind) {
      case ReplayEvent::Kind::PointerDown:
      case ReplayEvent::Kind::PointerMove:
      case ReplayEvent::Kind::PointerUp:
        w.FloatStep(e.at.x, x, dx, ahead && e.kind == ReplayEvent::Kind::PointerMove);
        w.FloatStep(e.at.y, y, dy, ahead && e.kind == ReplayEvent::Kind::PointerMove);
        break;
      case ReplayEvent::Kind::Key:
        w.Text(e.name);
        break;
      case ReplayEvent::Kind::Call:
        w.Text(e.name);
        w.Text(e.method);
        w.Signed(e.arg);
        break;
    }
  }
}

// Problems are left in `in`, so the caller has to look at its error before using the events. The
// input that caused one is still appended.
void ReadInputs(Reader& in, int frames, std::vector<ReplayEvent>& events, bool ahead) {
  int frame = 0;
  std::uint32_t x = 0, y = 0, dx = 0, dy = 0;
  const size_t inputs = in.Count("the number of inputs");
  if (inputs > kReplayLimits.events)
    in.Fail("it has more inputs than a replay may hold (" + std::to_string(kReplayLimits.events) +
            ")");
  // The error is tested before each input, so a count over the limit reads none at all and a
  // damaged input is the last one read.
  for (size_t n = inputs; n > 0 && in.error().empty(); --n) {
    ReplayEvent e;
    const std::uint8_t head = in.Byte();
    std::uint64_t gap = head >> 3;
    if (gap == kLongGap) gap += in.Var(kMaxFrames, "an input's frame");
    // `frame` never passes `frames`, so the subtraction cannot go negative. A gap that lands
    // exactly on `frames` is allowed: that is where calls made after the last frame are kept.
    if (gap > static_cast<std::uint64_t>(frames - frame)) {
      in.Fail("an input's frame is out of range");
      gap = 0;
    }
    frame += static_cast<int>(gap);
    e.frame = frame;
    const std::uint8_t kind = head & 7;
    if (kind > static_cast<std::uint8_t>(ReplayEvent::Kind::Call))
      in.Fail("an input of unknown kind " + std::to_string(kind));
    e.kind = static_cast<ReplayEvent::Kind>(kind);
    if (e.kind == ReplayEvent::Kind::Key) {
      e.name = in.Text();
    } else if (e.kind == ReplayEvent::Kind::Call) {
      e.name = in.Text();
      e.method = in.Text();
      e.arg = in.Int32("a call's argument");
    } else {
      const bool move = ahead && e.kind == ReplayEvent::Kind::PointerMove;
      e.at.x = in.FloatStep(x, dx, move);
      e.at.y = in.FloatStep(y, dy, move);
      // Written as a negated "within range" because comparisons with NaN are false, so a NaN
      // coordinate is refused too.
      if (!(std::abs(e.at.x) <= kMaxPosition && std::abs(e.at.y) <= kMaxPosition))
        in.Fail("a pointer position is out of range");
    }
    events.push_back(std::move(e));
  }
}

// The product wraps at 64 bits, as FNV-1a requires. Since the state is just `hash`, hashing "a"
// and then "b" from that result equals hashing "ab" at once. The cast keeps bytes above 127 from
// being sign-extended into the upper bits.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash) {
  for (const char c : bytes) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// Fills the digits from the right, so small values keep their leading zeros: 0x1f gives fourteen
// zeros and then "1f".
std::string HexHash(std::uint64_t hash) {
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, hash >>= 4)
    out[static_cast<size_t>(i)] = "0123456789abcdef"[hash & 15];
  return out;
}

// Applies none of the replay limits itself; a replay beyond them encodes here and is refused by
// TryDecodeReplay.
std::string EncodeReplay(const Replay& r) {
  Writer w;
  w.out().append(kMagic);
  w.Byte(kReplayVersion);
  w.Fixed(r.contentHash, 8);
  w.Var(r.seed);
  w.Fixed(r.random.state, 8);
  w.Fixed(r.random.inc, 8);
  w.Signed(r.clock);
  w.Signed(r.clockFrame);
  w.Float(r.timeScale);
  w.Var(static_cast<std::uint64_t>(r.screenWidth));
  w.Var(static_cast<std::uint64_t>(r.screenHeight));
  w.Var(r.statics.size());
  for (const auto& [name, value] : r.statics) {
    w.Text(name);
    w.Text(value);
  }
  w.Var(r.store.size());
  for (const auto& [key, value] : r.store) {
    w.Text(key);
    w.Signed(value);
  }
  w.Var(static_cast<std::uint64_t>(r.frames));
  WriteInputs(w, r.events);
  w.Var(r.hashes.size());
  for (const std::uint64_t h : r.hashes) w.Fixed(h, 8);
  w.Fixed(r.endHash, 8);
  // The hash is computed before Fixed appends to the same buffer, so it covers everything but
  // itself. Its low 32 bits are kept, and the decoder masks its own hash in the same way.
  w.Fixed(Fnv1a(w.out()) & 0xffffffffu, kChecksumBytes);
  return std::move(w.out());
}

// `r` is untouched until the checksum has matched. After that a failure leaves it partly filled,
// so it may be used only when the returned string is empty.
std::string TryDecodeReplay(std::string_view bytes, Replay& r) {
  if (!bytes.starts_with(kMagic)) return "this is not a Korvane replay";
  if (bytes.size() > kReplayLimits.bytes)
    return "the replay is larger than the " + std::to_string(kReplayLimits.bytes >> 20) +
           " MB a replay may take";
  if (bytes.size() <= kMagic.size()) return Reader::Damaged("it ends early");
  const int version = static_cast<std::uint8_t>(bytes[kMagic.size()]);
  // Comes before the checksum test so that a replay of another format is reported by its version
  // and not as damaged.
  if (version != kReplayVersion)
    return "the replay has format version " + std::to_string(version) +
           "; this build reads version " + std::to_string(kReplayVersion);
  // Magic, version and checksum take 3 + 1 + 4 = 8 bytes; with fewer, the subtraction below would
  // wrap or cut into the header.
  if (bytes.size() < kMagic.size() + 1 + kChecksumBytes) return Reader::Damaged("it ends early");
  const std::string_view body = bytes.substr(0, bytes.size() - kChecksumBytes);
  Reader tail(bytes.substr(body.size()));
  if (tail.Fixed(kChecksumBytes) != (Fnv1a(body) & 0xffffffffu))
    return Reader::Damaged("its checksum does not match");

  Reader in(body.substr(kMagic.size() + 1));
  r = {};
  r.contentHash = in.Fixed(8);
  r.seed = in.Var();
  r.random.state = in.Fixed(8);
  r.random.inc = in.Fixed(8);
  ReadClockAndScreen(in, r);
  for (size_t n = in.Count("the number of class-wide values"); n > 0; --n) {
    // Read into a local first: the order in which a call's arguments are evaluated is unspecified,
    // so two Text() calls in one emplace_back could swap name and value.
    std::string name = in.Text();
    r.statics.emplace_back(std::move(name), in.Text());
  }
  for (size_t n = in.Count("the number of stored keys"); n > 0; --n) {
    std::string key = in.Text();
    r.store.emplace_back(std::move(key), in.Int32("a stored value"));
  }
  const std::uint64_t frames = in.Var();
  if (frames > kMaxFrames)
    in.Fail("it has more frames than a replay may hold (" + std::to_string(kMaxFrames) + ")");
  // A count over the limit becomes 0, which keeps the cast in range and gives ReadInputs a valid
  // bound.
  r.frames = frames > kMaxFrames ? 0 : static_cast<int>(frames);
  ReadInputs(in, r.frames, r.events);
  const size_t hashes = in.Count("the number of state hashes");
  // One hash belongs to each 60 whole frames, so 150 frames allow at most 2.
  if (hashes > static_cast<size_t>(r.frames / kReplayHashEvery))
    in.Fail("it has more state hashes than seconds");
  for (size_t i = 0; i < hashes; ++i) r.hashes.push_back(in.Fixed(8));
  r.endHash = in.Fixed(8);
  if (in.left() != 0) in.Fail("it has bytes after its end");
  return in.error();
}

Replay DecodeReplay(std::string_view bytes) {
  Replay r;
  if (std::string error = TryDecodeReplay(bytes, r); !error.empty()) throw ReplayError(error);
  return r;
}

}  // namespace korvane
