// The platform-independent sine, cosine and arc sine: close to the C library's, exact where
// the rules meet round values, and NaN where the C library gives NaN.
#include "platform/exact_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace korvane {
namespace {

TEST(ExactMathTest, SineAndCosineFollowTheLibraryOverManyTurns) {
  for (double degrees = -3600; degrees <= 3600; degrees += 0.37) {
    const double r = degrees * std::numbers::pi / 180;
    // Within a few steps of the turn's own rounding.
    const double near = 1e-15 * (1 + std::fabs(r));
    EXPECT_NEAR(ExactSin(r), std::sin(r), near) << degrees;
    EXPECT_NEAR(ExactCos(r), std::cos(r), near) << degrees;
  }
  EXPECT_EQ(ExactSin(0), 0);
  EXPECT_EQ(ExactCos(0), 1);
  EXPECT_EQ(static_cast<float>(ExactCos(std::numbers::pi)), -1.0f);
  EXPECT_EQ(static_cast<float>(ExactSin(std::numbers::pi / 2)), 1.0f);
  EXPECT_TRUE(std::isnan(ExactSin(INFINITY)));
  EXPECT_TRUE(std::isnan(ExactCos(NAN)));
}

TEST(ExactMathTest, ArcSineIsWithinAFloatStepAndExactAtItsEnds) {
  for (float x = -1; x <= 1; x += 0.001f)
    EXPECT_NEAR(ExactAsin(x), std::asin(x), 2e-7f * std::fabs(std::asin(x)) + 1e-30f) << x;
  EXPECT_EQ(ExactAsin(0), 0.0f);
  EXPECT_EQ(ExactAsin(1), std::asin(1.0f));
  EXPECT_EQ(ExactAsin(-1), std::asin(-1.0f));
  EXPECT_EQ(ExactAsin(0.5f), std::asin(0.5f));
  EXPECT_TRUE(std::isnan(ExactAsin(1.0001f)));
  EXPECT_TRUE(std::isnan(ExactAsin(NAN)));
}

}  // namespace
}  // namespace korvane
