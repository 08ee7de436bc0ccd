#pragma once
// Sine, cosine and arc sine that give the same bits on every platform. The C libraries differ
// in their last bits (the desktop's glibc and the browser build's musl do), and the rules use
// these results, so a replay would end elsewhere in the browser. These use only +, -, *, / and
// sqrt, which IEEE 754 rounds the same everywhere; both builds keep the compiler from fusing a
// multiply and an add (-ffp-contract=off). Accurate to a few units in the last place of a
// double, which is far below what a float keeps.
namespace korvane {

double ExactSin(double radians);
double ExactCos(double radians);
float ExactAsin(float x);  // NaN outside [-1, 1]

}  // namespace korvane
