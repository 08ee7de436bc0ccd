#pragma once
// Small value types shared by the engine and the game: vectors and 8-bit colours.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace korvane {

struct Vec2 {
  float x = 0, y = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

// a + b held at the int range instead of wrapping, so a stored count such as the coins stays at
// its largest value rather than turning negative.
inline int SaturatingAdd(int a, int b) {
  return static_cast<int>(std::clamp(static_cast<long long>(a) + b, static_cast<long long>(INT_MIN),
                                     static_cast<long long>(INT_MAX)));
}

// Distance in 3D, as the game's rules measure it (z is 0 on the battlefield).
inline float Distance(Vec3 a, Vec3 b) {
  return (a - b).Length();
}

// Moves `from` towards `to` by at most `maxStep`, landing exactly on `to` when within reach.
inline Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
  Vec3 d = to - from;
  float len = d.Length();
  if (len <= maxStep || len == 0.0f) return to;
  return from + d * (maxStep / len);
}

struct Color32 {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  friend bool operator==(Color32 x, Color32 y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
  }
};

}  // namespace korvane
