// Scenario scripts on any bytes, run line by line against the game's own scenes with a memory
// store, as korvane-sim runs them. A bad line stops the script with a ScriptError (or the game's
// own refusal); nothing may crash. Screenshots are left out (they write files wherever a line
// says) and the frames a script may run are capped, so an input stays quick.
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "app/common/content_dirs.h"
#include "app/sim/script_line.h"
#include "app/sim/script_runner.h"
#include "backends/headless/headless_host.h"
#include "menu/menu.h"
#include "platform/log.h"
#include "scenes/game_scenes.h"

namespace {

constexpr double kFrameBudget = 600;

// The frames a line asks for, when its count reads as a number; 1 otherwise.
double FramesOf(const korvane::ScriptLine& line) {
  try {
    if (line[0] == "frames" && line.size() == 2) return korvane::ParseCount(line[1], "");
    if (line[0] == "seconds" && line.size() == 2)
      return std::round(korvane::ParseSeconds(line[1], "") * 60);
    if (line[0] == "drag" && line.size() == 6) return korvane::ParseCount(line[5], "") + 2.0;
    if (line[0] == "drag") return 12;
  } catch (const korvane::ScriptError&) {
  }
  return 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korvane::Menu::level = 0;
  korvane::Log::Clear();
  korvane::HeadlessHost host;
  korvane::RegisterGameScenes(host.engine(), {.contentDir = korvane::DefaultContentDir()});
  std::ostringstream out;
  korvane::ScriptRunner runner(host, out);
  std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
  double frames = 0;
  for (std::string text; std::getline(script, text);) {
    try {
      const korvane::ScriptLine line(text);
      if (line.size() == 0) continue;
      if (line[0] == "screenshot") continue;
      frames += FramesOf(line);
      if (frames > kFrameBudget) break;
      runner.Execute(text);
    } catch (const std::exception&) {
      break;  // where korvane-sim stops with exit code 2
    }
  }
  return 0;
}
