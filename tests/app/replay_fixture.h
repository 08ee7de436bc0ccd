/*
 * Plays a scenario script in a fresh headless game and hands back the battles its recorder
 * reports. Def gives the host seed 9, or the seed and screen size of a replay to be played. Record
 * first resets the log and the menu level, because both are static and outlive a host.
 */
#pragma once
// Battles recorded in-process for the replay and game-speed tests.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/content_dirs.h"
#include "app/replay/replay_recorder.h"
#include "app/sim/script_runner.h"
#include "backends/headless/headless_host.h"
#include "menu/menu.h"
#include "platform/log.h"
#include "scenes/game_scenes.h"

namespace korvane {

inline EngineDef Def(const Replay* from = nullptr) {
  EngineDef def;
  def.seed = from ? from->seed : 9;
  if (from) {
    def.screenWidth = from->screenWidth;
    def.screenHeight = from->screenHeight;
  }
  return def;
}

// Runs `script` with a recorder on; the battles it recorded.
inline std::vector<Replay> Record(const std::string& script) {
  Log::Clear();
  Menu::level = 0;
  HeadlessHost host(Def());
  RegisterGameScenes(host.engine(), {DefaultContentDir()});
  std::vector<Replay> out;
  ReplayRecorder recorder(host.engine(), 1, 9,
                          [&](const Replay& r, const std::string&) { out.push_back(r); });
  ScriptRunner runner(host, std::cout);
  // Calls by name are not pointer or key input, so the runner passes each one to the recorder
  // here.
  runner.OnCall(
      [&](const std::string& c, const std::string& m, int a) { recorder.NoteCall(c, m, a); });
  std::istringstream in(script);
  std::ostringstream errors;
  EXPECT_EQ(runner.Run(in, errors), 0) << errors.str();
  recorder.Finish();
  return out;
}

}  // namespace korvane
