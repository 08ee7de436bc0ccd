// The virtual screen in a window of another shape, and the pointer mapped back through it.
#include "backends/common/letterbox.h"

#include <gtest/gtest.h>

namespace {

using korvane::Letterbox;
using korvane::Vec2;

TEST(Letterbox, TheScreenFillsOneSideAndIsCentredOnTheOther) {
  struct Case {
    const char* name;
    float windowW, windowH;
    float scale, left, top;
  };
  // The scale is the smaller of the two side ratios, and the room left over is halved. For 1000 x
  // 360 the ratios are 1000 / 1280 = 0.78 and 360 / 720 = 0.5, so the scale is 0.5, the screen is
  // 640 wide and left is (1000 - 640) / 2 = 180.
  const Case cases[] = {
      {"same shape, twice the size", 2560, 1440, 2, 0, 0},
      {"wider window: bars left and right", 1000, 360, 0.5f, 180, 0},
      {"taller window: bars above and below", 640, 480, 0.5f, 0, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Letterbox box = Letterbox::Fit(1280, 720, c.windowW, c.windowH);
    EXPECT_FLOAT_EQ(box.scale, c.scale);
    EXPECT_FLOAT_EQ(box.left, c.left);
    EXPECT_FLOAT_EQ(box.top, c.top);
  }
}

TEST(Letterbox, WindowPointsMapToScreenPointsWithYUpAndBack) {
  const Letterbox box = Letterbox::Fit(1280, 720, 1000, 360);
  const Vec2 topLeft = box.ToScreen(180, 0);
  EXPECT_FLOAT_EQ(topLeft.x, 0);
  EXPECT_FLOAT_EQ(topLeft.y, 720);
  const Vec2 bottomRight = box.ToScreen(820, 360);
  EXPECT_FLOAT_EQ(bottomRight.x, 1280);
  EXPECT_FLOAT_EQ(bottomRight.y, 0);
  // (90 - 180) / 0.5 = -180: the point is not clamped to the screen's edge, so a bar can be told
  // from the screen.
  const Vec2 inBar = box.ToScreen(90, 180);
  EXPECT_FLOAT_EQ(inBar.x, -180) << "a point in a bar lies off the screen";
  const Vec2 back = box.ToWindow(box.ToScreen(333, 111));
  EXPECT_FLOAT_EQ(back.x, 333);
  EXPECT_FLOAT_EQ(back.y, 111);
}

TEST(ScreenForWindow, OnlyAWiderWindowWidensTheReferenceScreen) {
  struct Case {
    const char* name;
    float windowW, windowH;
    int width, height;
  };
  // The height stays 720 and the width follows the window's shape: 844 / 390 * 720 = 1558.2, given
  // as 1558. 1024 / 768 is narrower than 1280 / 720, so nothing widens, and a 0 x 0 window, which
  // has no shape to follow, gets the reference.
  const Case cases[] = {
      {"a phone held sideways", 844, 390, 1558, 720},
      {"the reference shape", 1920, 1080, 1280, 720},
      {"a tablet keeps the reference and gets bars", 1024, 768, 1280, 720},
      {"a window not measured yet", 0, 0, 1280, 720},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int w = 0, h = 0;
    korvane::ScreenForWindow(1280, 720, c.windowW, c.windowH, w, h);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
  }
}

}  // namespace
