#pragma once
// The bytes replays are made of (docs/replays.md): fixed-width little-endian numbers, LEB128
// and zigzag numbers, texts, floats, and the inputs' run, shared by the replay file and the
// daily battle's code. A Reader keeps its first fault and reads nothing after it.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/replay/replay_format.h"

namespace korvane {

inline constexpr std::string_view kDamagedReplay = "the replay is damaged: ";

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
  // A float as the step from the last one's bits, or with `ahead` from where the last step
  // would take it: a few bytes for nearby pointer positions, one for a drag's even moves.
  void FloatStep(float f, std::uint32_t& last, std::uint32_t& step, bool ahead) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    Signed(static_cast<std::int32_t>(bits - last - (ahead ? step : 0)));
    step = bits - last;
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
  // `damaged` begins every fault's message: "the replay is damaged: ".
  explicit Reader(std::string_view in, std::string_view damaged = kDamagedReplay)
      : in_(in), damaged_(damaged) {}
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
  float FloatStep(std::uint32_t& last, std::uint32_t& step, bool ahead) {
    const std::int64_t off = Signed();
    if (off < INT32_MIN || off > INT32_MAX) Fail("a pointer position is out of range");
    const std::uint32_t bits = last + (ahead ? step : 0) + static_cast<std::uint32_t>(off);
    step = bits - last;
    last = bits;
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
    if (error_.empty()) error_ = std::string(damaged_) + why;
    at_ = in_.size();
  }
  const std::string& error() const { return error_; }

  static std::string Damaged(const std::string& why) { return std::string(kDamagedReplay) + why; }

 private:
  std::string_view in_, damaged_;
  size_t at_ = 0;
  std::string error_;
};

// The inputs' count and run; the reader refuses one past `frames` or the caps. `ahead`: each
// pointer move from where the step before it would have taken the pointer.
void WriteInputs(Writer& w, const std::vector<ReplayEvent>& events, bool ahead = false);
void ReadInputs(Reader& in, int frames, std::vector<ReplayEvent>& events, bool ahead = false);

// The clock, time scale and screen both a replay file and a daily code begin with, checked.
inline void ReadClockAndScreen(Reader& in, Replay& r) {
  constexpr std::uint64_t kMaxScreen = 1 << 15;
  r.clock = in.Signed();
  r.clockFrame = in.Signed();
  if (r.clock < 0 || r.clockFrame < 0) in.Fail("the clock is negative");
  r.timeScale = in.Float();
  if (!(r.timeScale >= 0 && r.timeScale <= 100)) in.Fail("the time scale is out of range");
  r.screenWidth = static_cast<int>(in.Var(kMaxScreen, "the screen width"));
  r.screenHeight = static_cast<int>(in.Var(kMaxScreen, "the screen height"));
  if (r.screenWidth == 0 || r.screenHeight == 0) in.Fail("the screen has no size");
}

}  // namespace korvane
