// The seedable random source: integer ranges exclude the upper bound, float ranges include
// both ends, and a seed fixes the whole sequence.
#include "platform/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "platform/engine.h"

using korvane::Random;

namespace {

TEST(RandomTest, IntegerRangeReachesTheLowerBoundAndExcludesTheUpper) {
  struct Case {
    int lo, hi;
  };
  const Case cases[] = {
      {0, 1}, {0, 4}, {-3, 3}, {5, 7}, {INT_MAX - 2, INT_MAX}, {INT_MIN, INT_MIN + 3}};
  Random r(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.lo << ", " << c.hi << ")");
    int lowest = INT_MAX, highest = INT_MIN;
    for (int i = 0; i < 2000; ++i) {
      const int v = r.Range(c.lo, c.hi);
      lowest = std::min(lowest, v);
      highest = std::max(highest, v);
    }
    EXPECT_EQ(lowest, c.lo);
    EXPECT_EQ(highest, c.hi - 1);
  }
  EXPECT_EQ(r.Range(4, 4), 4) << "an empty range gives its lower bound";
  EXPECT_EQ(r.Range(4, 2), 4);
}

TEST(RandomTest, FloatRangeIncludesBothEndsExactly) {
  // Seeds whose first draw is the very top and the very bottom of the 24-bit steps, found by a
  // search over seeds; the ranges are ones where lo + 1 * (hi - lo) rounds away from hi.
  constexpr std::uint64_t kTopSeed = 4201671, kBottomSeed = 12242825;
  struct Case {
    float lo, hi;
  };
  const Case cases[] = {{-0.7f, 0.1f},  {-3.3f, 1.1f}, {-0.1f, 0.2f},
                        {-3.3f, -0.7f}, {0, 1},        {2.5f, 2.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.lo << ", " << c.hi << "]");
    EXPECT_EQ(Random(kTopSeed).Range(c.lo, c.hi), c.hi);
    EXPECT_EQ(Random(kBottomSeed).Range(c.lo, c.hi), c.lo);
    Random r(3);
    for (int i = 0; i < 5000; ++i) {
      const float v = r.Range(c.lo, c.hi);
      ASSERT_GE(v, c.lo);
      ASSERT_LE(v, c.hi);
    }
  }
  EXPECT_EQ(Random(kTopSeed).Value(), 1.0f);
  EXPECT_EQ(Random(kBottomSeed).Value(), 0.0f);
}

TEST(RandomTest, SameSeedGivesTheSameRun) {
  auto run = [](Random& r) {
    std::vector<float> out;
    for (int i = 0; i < 200; ++i)
      out.push_back(i % 2 ? static_cast<float>(r.Range(0, 100)) : r.Range(-1.0f, 1.0f));
    return out;
  };
  Random a(42), b(42), other(43);
  const auto first = run(a);
  EXPECT_EQ(run(b), first);
  EXPECT_NE(run(other), first);
  a.Seed(42);
  EXPECT_EQ(run(a), first) << "seeding again starts the run over";

  korvane::EngineDef def;
  def.seed = 42;
  korvane::Engine engine(std::move(def));
  EXPECT_EQ(run(engine.random()), first) << "the engine's source is seeded from its definition";
}

}  // namespace
