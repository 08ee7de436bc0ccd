// A gamepad through SDL's game controller API, played by one of SDL's virtual pads: opened as
// it is plugged in, its buttons arriving as the keys they stand for, its left stick as the
// input's stick, and let go of when it is pulled out.
#include "backends/sdl/sdl_gamepads.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(SdlGamepads, APadPluggedInPressesKeysMovesTheStickAndPulledOutLetsGo) {
  ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  Input input;
  {
    SdlGamepads pads;
    auto pump = [&] {
      SDL_Event e;
      while (SDL_PollEvent(&e)) pads.OnEvent(e, input);
      input.BeginFrame();
    };
    const int device = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    pump();
    SDL_Joystick* pad = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(pad, nullptr) << "the pad was opened as it came";

    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    pump();
    EXPECT_TRUE(input.KeyWentDown("enter"));
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, 1);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    pump();
    EXPECT_TRUE(input.KeyWentDown("escape"));
    EXPECT_TRUE(input.KeyWentDown("left"));
    EXPECT_FALSE(input.KeyWentDown("enter")) << "a button held down presses once";

    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed away: up
    pump();
    EXPECT_NEAR(input.stick().x, 1, 0.01);
    EXPECT_GT(input.stick().y, 0.99);

    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
    pump();
    EXPECT_EQ(input.stick().x, 0) << "a pad pulled out mid-push leaves no drift";
    EXPECT_EQ(input.stick().y, 0);
  }
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
}  // namespace korvane
