#include "app/replay/replay_format.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace korvane {

namespace {

constexpr std::string_view kMagic = "KVR";
constexpr size_t kChecksumBytes = 4;
constexpr auto kMaxFrames = static_cast<std::uint64_t>(kReplayLimits.frames);
constexpr std::uint64_t kMaxScreen = 1 << 15;
constexpr float kMaxPosition = 1e6f;
// An input's head byte: its kind in the low 3 bits, the frames since the last input above;
// 31 there says the rest of the gap follows as a var.
constexpr int kLongGap = 31;  // pixels; also turns away NaN

class Writer {
 public:
  void Byte(std::uint8_t b) { out_.push_back(static_cast<char>(b)); }
  void Fixed(std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void Var(std::uint64_t v) {
    for (; v >= 0x80; v >>= 7) Byte(static_cast<std::uint8_t>(v | 0x80));
    Byte(static_cast<std::uint8_t>(v));
  }
  void Signed(std::int64_t v) {
    Var((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
  }
  void Float(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    Fixed(bits, 4);
  }
  // A float as the step from the last one's bits: a few bytes for nearby pointer positions.
  void FloatStep(float f, std::uint32_t& last) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    Signed(static_cast<std::int32_t>(bits - last));
    last = bits;
  }
  void Text(std::string_view s) {
    Var(s.size());
    out_.append(s);
  }
  std::string& out() { return out_; }

 private:
  std::string out_;
};

class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  std::uint8_t Byte() {
    if (at_ >= in_.size()) {
      Fail("it ends early");
      return 0;
    }
    return static_cast<std::uint8_t>(in_[at_++]);
  }
  std::uint64_t Fixed(int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint64_t{Byte()} << (8 * i);
    return v;
  }
  std::uint64_t Var() {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const std::uint8_t b = Byte();
      v |= std::uint64_t{b & 0x7fu} << shift;
      if (!(b & 0x80)) return v;
    }
    Fail("a number runs on");
    return 0;
  }
  std::uint64_t Var(std::uint64_t max, const char* what) {
    const std::uint64_t v = Var();
    if (v <= max) return v;
    Fail(std::string(what) + " is out of range");
    return 0;
  }
  std::int64_t Signed() {
    const std::uint64_t v = Var();
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
  }
  int Int32(const char* what) {
    const std::int64_t v = Signed();
    if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int>(v);
    Fail(std::string(what) + " is out of range");
    return 0;
  }
  float Float() {
    const auto bits = static_cast<std::uint32_t>(Fixed(4));
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  float FloatStep(std::uint32_t& last) {
    const std::int64_t step = Signed();
    if (step < INT32_MIN || step > INT32_MAX) Fail("a pointer position is out of range");
    last += static_cast<std::uint32_t>(step);
    float f;
    std::memcpy(&f, &last, sizeof f);
    return f;
  }
  std::string Text() {
    const std::uint64_t n = Var(left(), "a text's length");
    std::string s(in_.substr(at_, n));
    at_ += n;
    return s;
  }
  // A count of items that take at least one byte each.
  size_t Count(const char* what) { return Var(left(), what); }
  size_t left() const { return in_.size() - at_; }

  // The first fault is kept, and reading stops there: every later read gives 0 or nothing.
  void Fail(const std::string& why) {
    if (error_.empty()) error_ = Damaged(why);
    at_ = in_.size();
  }
  const std::string& error() const { return error_; }

  static std::string Damaged(const std::string& why) { return "the replay is damaged: " + why; }

 private:
  std::string_view in_;
  size_t at_ = 0;
  std::string error_;
};

}  // namespace

std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash) {
  for (const char c : bytes) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

std::string HexHash(std::uint64_t hash) {
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, hash >>= 4)
    out[static_cast<size_t>(i)] = "0123456789abcdef"[hash & 15];
  return out;
}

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
  w.Var(r.events.size());
  int frame = 0;
  std::uint32_t x = 0, y = 0;  // the last pointer position's bits
  for (const ReplayEvent& e : r.events) {
    const int gap = e.frame - frame;
    frame = e.frame;
    w.Byte(static_cast<std::uint8_t>(static_cast<int>(e.kind) | std::min(gap, kLongGap) << 3));
    if (gap >= kLongGap) w.Var(static_cast<std::uint64_t>(gap - kLongGap));
    switch (e.kind) {
      case ReplayEvent::Kind::PointerDown:
      case ReplayEvent::Kind::PointerMove:
      case ReplayEvent::Kind::PointerUp:
        w.FloatStep(e.at.x, x);
        w.FloatStep(e.at.y, y);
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
  w.Var(r.hashes.size());
  for (const std::uint64_t h : r.hashes) w.Fixed(h, 8);
  w.Fixed(r.endHash, 8);
  w.Fixed(Fnv1a(w.out()) & 0xffffffffu, kChecksumBytes);
  return std::move(w.out());
}

std::string TryDecodeReplay(std::string_view bytes, Replay& r) {
  if (!bytes.starts_with(kMagic)) return "this is not a Korvane replay";
  if (bytes.size() > kReplayLimits.bytes)
    return "the replay is larger than the " + std::to_string(kReplayLimits.bytes >> 20) +
           " MB a replay may take";
  if (bytes.size() <= kMagic.size()) return Reader::Damaged("it ends early");
  const int version = static_cast<std::uint8_t>(bytes[kMagic.size()]);
  if (version != kReplayVersion)
    return "the replay has format version " + std::to_string(version) +
           "; this build reads version " + std::to_string(kReplayVersion);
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
  r.clock = in.Signed();
  r.clockFrame = in.Signed();
  if (r.clock < 0 || r.clockFrame < 0) in.Fail("the clock is negative");
  r.timeScale = in.Float();
  if (!(r.timeScale >= 0 && r.timeScale <= 100)) in.Fail("the time scale is out of range");
  r.screenWidth = static_cast<int>(in.Var(kMaxScreen, "the screen width"));
  r.screenHeight = static_cast<int>(in.Var(kMaxScreen, "the screen height"));
  if (r.screenWidth == 0 || r.screenHeight == 0) in.Fail("the screen has no size");
  for (size_t n = in.Count("the number of class-wide values"); n > 0; --n) {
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
  r.frames = frames > kMaxFrames ? 0 : static_cast<int>(frames);
  int frame = 0;
  std::uint32_t x = 0, y = 0;
  const size_t inputs = in.Count("the number of inputs");
  if (inputs > kReplayLimits.events)
    in.Fail("it has more inputs than a replay may hold (" + std::to_string(kReplayLimits.events) +
            ")");
  for (size_t n = inputs; n > 0 && in.error().empty(); --n) {
    ReplayEvent e;
    const std::uint8_t head = in.Byte();
    std::uint64_t gap = head >> 3;
    if (gap == kLongGap) gap += in.Var(kMaxFrames, "an input's frame");
    if (gap > static_cast<std::uint64_t>(r.frames - frame)) {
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
      e.at.x = in.FloatStep(x);
      e.at.y = in.FloatStep(y);
      if (!(std::abs(e.at.x) <= kMaxPosition && std::abs(e.at.y) <= kMaxPosition))
        in.Fail("a pointer position is out of range");
    }
    r.events.push_back(std::move(e));
  }
  const size_t hashes = in.Count("the number of state hashes");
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
