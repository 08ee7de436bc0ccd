/*
 * Checks that a 2D camera turns screen pixels into world units and back again within a small
 * tolerance. The first two tests build their cameras through MakeCamera from the shared kScreens
 * table, while the last starts from a default one. Screen points count pixels from the bottom left
 * corner, and the camera's position lies at the screen's centre.
 */
#include "platform/camera.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

struct Screen {
  int width, height;
  Vec3 position;
  float orthographicSize;
};

// Landscape and portrait phones, a 4:3 tablet, an odd size, and moved or zoomed cameras.
const Screen kScreens[] = {
    {1280, 720, {0, 0, 0}, 5},     {720, 1280, {0, 0, 0}, 5},   {2048, 1536, {0, 0, 0}, 5},
    {2960, 1440, {3, -2, -10}, 5}, {801, 599, {0, 0, 0}, 7.5f}, {1920, 1080, {-12.5f, 4, 0}, 2},
};

Camera MakeCamera(const Screen& s) {
  Camera c;
  c.SetScreenSize(s.width, s.height);
  c.position = s.position;
  c.orthographicSize = s.orthographicSize;
  return c;
}

TEST(CameraTest, ScreenCornersAndCentreMapToTheViewEdges) {
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
    const Camera c = MakeCamera(s);
    const float halfHeight = s.orthographicSize;
    // Multiplying first keeps this in floats: 5 * 1280 / 720 is 8.89, while the integers 1280 /
    // 720 alone would give 1.
    const float halfWidth = halfHeight * s.width / s.height;
    struct Corner {
      Vec3 screen, world;
    };
    const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    const Corner corners[] = {
        {{0, 0, 0}, {s.position.x - halfWidth, s.position.y - halfHeight, 0}},
        {{w, h, 0}, {s.position.x + halfWidth, s.position.y + halfHeight, 0}},
        {{0, h, 0}, {s.position.x - halfWidth, s.position.y + halfHeight, 0}},
        {{w, 0, 0}, {s.position.x + halfWidth, s.position.y - halfHeight, 0}},
        {{w / 2, h / 2, 0}, {s.position.x, s.position.y, 0}},
    };
    for (const Corner& k : corners) {
      const Vec3 world = c.ScreenToWorld(k.screen);
      EXPECT_NEAR(world.x, k.world.x, 1e-4f);
      EXPECT_NEAR(world.y, k.world.y, 1e-4f);
      // Depth is a plain 0 even for the camera at z -10.
      EXPECT_EQ(world.z, 0);
      const Vec3 back = c.WorldToScreen(k.world);
      EXPECT_NEAR(back.x, k.screen.x, 1e-3f);
      EXPECT_NEAR(back.y, k.screen.y, 1e-3f);
    }
    EXPECT_EQ(c.pixelWidth(), s.width);
    EXPECT_EQ(c.pixelHeight(), s.height);
    // Height alone sets the scale: 720 pixels over 2 * 5 units is 72.
    EXPECT_FLOAT_EQ(c.pixelsPerUnit(), h / (2 * halfHeight));
  }
}

TEST(CameraTest, RoundTripsKeepPointsAndIgnoreDepth) {
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
    const Camera c = MakeCamera(s);
    // Fractions below 0 and above 1 lie off the screen; they must survive the trip too, so neither
    // conversion may clamp.
    for (float fx : {-0.25f, 0.0f, 0.1f, 0.5f, 0.9f, 1.0f, 1.5f}) {
      for (float fy : {-0.25f, 0.0f, 0.3f, 0.8375f, 1.0f}) {
        const Vec3 screen{fx * s.width, fy * s.height, 0};
        const Vec3 back = c.WorldToScreen(c.ScreenToWorld(screen));
        EXPECT_NEAR(back.x, screen.x, 1e-3f);
        EXPECT_NEAR(back.y, screen.y, 1e-3f);
      }
    }
    const Vec3 deep = c.WorldToScreen({s.position.x, s.position.y, 42});
    EXPECT_FLOAT_EQ(deep.x, s.width * 0.5f);
    EXPECT_EQ(deep.z, 0);
    EXPECT_EQ(c.ScreenToWorld({1, 1, 42}).z, 0);
  }
}

TEST(CameraTest, ScreenSizeNeverDropsBelowOnePixel) {
  Camera c;
  // Both sizes become 1, so the centre is at 0.5, 0.5 and maps exactly to the default camera's
  // position.
  c.SetScreenSize(0, -5);
  EXPECT_EQ(c.pixelWidth(), 1);
  EXPECT_EQ(c.pixelHeight(), 1);
  const Vec3 w = c.ScreenToWorld({0.5f, 0.5f, 0});
  EXPECT_EQ(w.x, 0);
  EXPECT_EQ(w.y, 0);
}

}  // namespace
}  // namespace korvane
