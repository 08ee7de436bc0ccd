// The fixed 60 Hz frame paid out of real time: a display of any rate plays at the same speed.
#include "backends/common/fixed_step.h"

#include <gtest/gtest.h>

namespace {

// One second of animation frames at the display's rate.
int FramesInOneSecond(int displayHz) {
  korvane::FixedStep step;
  int frames = 0;
  for (int i = 0; i < displayHz; ++i) frames += step.Advance(1.0 / displayHz);
  return frames;
}

TEST(FixedStep, EveryDisplayRateRunsSixtyFramesASecond) {
  for (int hz : {30, 60, 75, 90, 120, 144}) EXPECT_EQ(FramesInOneSecond(hz), 60) << hz << " Hz";
}

TEST(FixedStep, AStallOwesAtMostAQuarterSecondAndNoTimeOwesNothing) {
  korvane::FixedStep step;
  EXPECT_EQ(step.Advance(0), 0);
  EXPECT_EQ(step.Advance(-1), 0) << "a clock that went back";
  EXPECT_EQ(step.Advance(10), 15) << "a tab brought back after ten seconds";
}

}  // namespace
