#include "platform/exact_math.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace korvane {

namespace {

// pi/2 in two parts: the high part has its low bits clear, so k * kHalfPiHigh is exact for the
// turns the game uses.
constexpr double kHalfPiHigh = 1.57079632673412561417e+00;
constexpr double kHalfPiLow = 6.07710050650619224932e-11;
constexpr double kHalfPi = 1.57079632679489655800e+00;
constexpr double kQuarterPi = 7.85398163397448278999e-01;

// p(z) = c[0] + z c[1] + z^2 c[2] ..., worked from the last coefficient down.
template <size_t N>
double Polynomial(double z, const double (&c)[N]) {
  double p = c[N - 1];
  for (size_t i = N - 1; i-- > 0;) p = c[i] + z * p;
  return p;
}

// Taylor series on |y| <= pi/4, to the term below 1e-19.
double SinNear(double y) {
  static constexpr double kTerms[] = {
      -1.0 / 6,        1.0 / 120,        -1.0 / 5040,          1.0 / 362880,
      -1.0 / 39916800, 1.0 / 6227020800, -1.0 / 1307674368000, 1.0 / 355687428096000};
  const double z = y * y;
  return y + y * z * Polynomial(z, kTerms);
}

double CosNear(double y) {
  static constexpr double kTerms[] = {1.0 / 2,
                                      -1.0 / 24,
                                      1.0 / 720,
                                      -1.0 / 40320,
                                      1.0 / 3628800,
                                      -1.0 / 479001600,
                                      1.0 / 87178291200,
                                      -1.0 / 20922789888000,
                                      1.0 / 6402373705728000};
  const double z = y * y;
  return 1.0 - z * Polynomial(z, kTerms);
}

// The quarter turn `x` falls in (0 to 3) and where in it, from -pi/4 to pi/4.
int Reduce(double x, double& y) {
  const double k = std::nearbyint(x / kHalfPi);
  y = (x - k * kHalfPiHigh) - k * kHalfPiLow;
  const double q = std::fmod(k, 4.0);  // exact
  return static_cast<int>(q < 0 ? q + 4 : q);
}

// atan on [-1, 1]: folded to |t| <= tan(pi/8) by atan(t) = pi/4 + atan((t - 1) / (t + 1)).
double AtanUnit(double t) {
  double shift = 0;
  if (t > 0.41421356237309503) {
    shift = kQuarterPi;
    t = (t - 1) / (t + 1);
  } else if (t < -0.41421356237309503) {
    shift = -kQuarterPi;
    t = (t + 1) / (1 - t);
  }
  const double z = t * t;
  double p = 0;
  for (int n = 41; n >= 3; n -= 2) p = ((n / 2) % 2 ? -1.0 : 1.0) / n + z * p;
  return shift + (t + t * z * p);
}

// sin(x) with `quarters` 0, cos(x) = sin(x + pi/2) with 1, without rounding x + pi/2.
double SinTurned(double x, int quarters) {
  if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
  double y;
  switch ((Reduce(x, y) + quarters) % 4) {
    case 0:
      return SinNear(y);
    case 1:
      return CosNear(y);
    case 2:
      return -SinNear(y);
    default:
      return -CosNear(y);
  }
}

}  // namespace

double ExactSin(double x) {
  return SinTurned(x, 0);
}

double ExactCos(double x) {
  return SinTurned(x, 1);
}

float ExactAsin(float x) {
  if (!(x >= -1.0f && x <= 1.0f)) return std::numeric_limits<float>::quiet_NaN();
  const double d = x;
  // asin(x) = 2 atan(x / (1 + sqrt(1 - x^2))), whose argument stays within [-1, 1].
  return static_cast<float>(2 * AtanUnit(d / (1 + std::sqrt((1 - d) * (1 + d)))));
}

}  // namespace korvane
