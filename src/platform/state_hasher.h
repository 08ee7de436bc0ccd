#pragma once
// The replays' state hash, read straight from what objects tell (state_fields.h).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/math.h"
#include "platform/state_fields.h"

namespace korvane {

// What an object tells of its state (TellObject), a 64-bit word at a time, with nothing built:
// numbers by their bits, texts by their length and bytes, and a mark where each record and list
// begins and ends (a pair, triple or colour, of fixed length, is its values alone). A plain
// field's name is left out, as the telling's order fixes it; a record's name (a behaviour's or
// component's type) counts. A component record with nothing in it is left out, as the dump
// leaves it out. The class is final and defined here whole, so that what is told to it by its
// own type (Component::HashState, FieldInfo::hash) is called directly, not through the table.
class StateHasher final : public StateFields {
 public:
  // The lanes folded in order, then the count of words: each fold is one to one in the lane
  // it takes, so a lane that differs changes the value.
  std::uint64_t value() const {
    std::uint64_t h = kSeed;
    for (const std::uint64_t lane : lanes_) h = Mix(h, lane);
    return Mix(h, words_);
  }

  void Bool(std::string_view, bool value) override {
    Flush();
    Word(value ? 3 : 2);
  }
  void Int(std::string_view, std::int64_t value) override {
    Flush();
    Word(static_cast<std::uint64_t>(value));
  }
  void Number(std::string_view, double value) override {
    Flush();
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Word(bits);
  }
  void Text(std::string_view, std::string_view value) override {
    Flush();
    Bytes(value);
  }
  void Null(std::string_view) override {
    Flush();
    Word(kNull);
  }
  void BeginRecord(std::string_view field, bool keptEmpty) override {
    Flush();
    ++depth_;
    if (keptEmpty) {
      Open(field);
    } else {
      pending_ = field;
      pendingDepth_ = depth_;
    }
  }
  void Pair(std::string_view, Vec2 v) override {
    Flush();
    Word(Bits(v.x) | std::uint64_t{Bits(v.y)} << 32);
  }
  void Triple(std::string_view, Vec3 v) override {
    Flush();
    Word(Bits(v.x) | std::uint64_t{Bits(v.y)} << 32);
    Word(Bits(v.z));
  }
  void Colour(std::string_view, Color32 c) override {
    Flush();
    Word(c.r | c.g << 8 | c.b << 16 | std::uint64_t{c.a} << 24);
  }
  void Name(std::string_view field, const std::string* name) {
    if (name) {
      Text(field, *name);
    } else {
      Null(field);
    }
  }
  void BeginList(std::string_view) override {
    Flush();
    ++depth_;
    Word(kBegin);
  }
  void End() override {
    if (pendingDepth_ == depth_) {
      pendingDepth_ = 0;  // told nothing: left out
    } else {
      Word(kEnd);
    }
    --depth_;
  }

 private:
  static constexpr std::uint64_t kBegin = 0x6b76726265676e31, kEnd = 0x6b7672656e646e31,
                                 kNull = 0x6b7672206e756c6c, kSeed = 0xcbf29ce484222325ULL;
  static constexpr size_t kLanes = 4;
  // By memcpy: the browser build's library has no std::bit_cast.
  static std::uint64_t Bits(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
  }
  // Multiplying by an odd number and folding the high half down are both one to one, so a
  // single word that differs always changes its lane.
  static std::uint64_t Mix(std::uint64_t h, std::uint64_t w) {
    h = (h ^ w) * 0x9e3779b97f4a7c15ULL;
    return h ^ (h >> 29);
  }
  // The words go to the lanes in turn: a word waits only for the one told four before it, so
  // the processor mixes four at once where one chain made each wait for the last
  // (docs/performance.md).
  void Word(std::uint64_t w) {
    std::uint64_t& lane = lanes_[words_++ % kLanes];
    lane = Mix(lane, w);
  }
  // Eight bytes a word; the last word holds the rest and, in its top byte, the length.
  void Bytes(std::string_view text) {
    const size_t n = text.size();
    size_t at = 0;
    for (; at + 8 <= n; at += 8) Word(Load8(text.data() + at));
    Word(Tail(text, at) | std::uint64_t{n & 0xff} << 56);
  }
  // A record's name is a type's (or a fixed field's) name: its length and first bytes tell the
  // types apart.
  void Open(std::string_view name) {
    const std::uint64_t head = name.size() >= 8 ? Load8(name.data()) : Tail(name, 0);
    Word(kBegin ^ (head & 0x00ffffffffffffffULL) ^ std::uint64_t{name.size() & 0xff} << 56);
  }
  static std::uint64_t Load8(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  }
  // The bytes of `text` from `at` to its end, fewer than eight, in the low bytes of a word.
  static std::uint64_t Tail(std::string_view text, size_t at) {
    const size_t rest = text.size() - at;
    if (rest == 0) return 0;
    // Past eight bytes the word that ends with the text holds them at its top, read whole.
    if (text.size() >= 8) return Load8(text.data() + text.size() - 8) >> (8 * (8 - rest));
    // Shorter: two reads of four, or three single bytes, overlapping where they must.
    const char* p = text.data() + at;
    if (rest >= 4) return Load4(p) | std::uint64_t{Load4(p + rest - 4)} << (8 * (rest - 4));
    const auto byte = [p](size_t k) {
      return std::uint64_t{static_cast<unsigned char>(p[k])} << (8 * k);
    };
    return byte(0) | byte(rest / 2) | byte(rest - 1);
  }
  static std::uint32_t Load4(const char* p) {
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
  }
  void Flush() {
    if (pendingDepth_ == 0) return;
    pendingDepth_ = 0;
    Open(pending_);
  }

  std::array<std::uint64_t, kLanes> lanes_ = {kSeed, kSeed ^ 1, kSeed ^ 2, kSeed ^ 3};
  std::uint64_t words_ = 0;
  int depth_ = 0;
  std::string_view pending_;  // a record's name, hashed at its first field
  int pendingDepth_ = 0;      // that record's depth, 0 when none waits
};

}  // namespace korvane
