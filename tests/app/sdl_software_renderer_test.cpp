// The game in SDL's software renderer, which SDL picks itself where there is no OpenGL: from
// the menu through the loading screen to a battle's first frame (--measure-startup), the frames
// that once crashed inside SDL.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(SdlSoftwareRenderer, TheGameGoesFromTheMenuToABattle) {
  const std::string game = KORVANE_BINARY_DIR "/src/app/korvane";
  if (!fs::exists(game)) GTEST_SKIP() << "the game is not built";
  const fs::path store =
      fs::temp_directory_path() / ("korvane_software_" + std::to_string(::getpid()) + ".txt");
  const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 " + game +
                              " --settings " + store.string() + " --measure-startup 2>&1";
  FILE* out = ::popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string printed;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, out)) printed += buffer;
  const int status = ::pclose(out);
  fs::remove(store);
  fs::remove(store.string() + ".lock");
  ASSERT_TRUE(WIFEXITED(status)) << printed;
  EXPECT_EQ(WEXITSTATUS(status), 0) << printed;
  EXPECT_NE(printed.find("\"battleFirstFrameMs\""), std::string::npos) << printed;
}

}  // namespace
