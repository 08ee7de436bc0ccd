// What a replay may grow to and what playing one leaves behind: the caps on reading and on
// recording, the class-wide values put back after a replay, and replay files and screenshots
// that a full disk cannot leave cut.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/content_dirs.h"
#include "app/replay/replay_files.h"
#include "app/replay/replay_playback.h"
#include "app/replay/replay_state.h"
#include "backends/quads/atlas_art.h"
#include "menu/menu.h"
#include "replay_fixture.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

std::string RefusalOf(const std::string& bytes) {
  Replay r;
  return TryDecodeReplay(bytes, r);
}

TEST(ReplayBoundsTest, TheReaderRefusesAReplayPastItsCaps) {
  Replay longer;
  longer.screenWidth = longer.screenHeight = 8;
  longer.frames = kReplayLimits.frames + 1;
  EXPECT_EQ(RefusalOf(EncodeReplay(longer)),
            "the replay is damaged: it has more frames than a replay may hold (432000)");
  Replay busier = longer;
  busier.frames = 1;
  busier.events.resize(kReplayLimits.events + 1);
  EXPECT_EQ(RefusalOf(EncodeReplay(busier)),
            "the replay is damaged: it has more inputs than a replay may hold (500000)");
  std::string larger = EncodeReplay(Replay{});
  larger.resize(kReplayLimits.bytes + 1);
  EXPECT_EQ(RefusalOf(larger), "the replay is larger than the 16 MB a replay may take");
  // At the caps it reads.
  longer.frames = kReplayLimits.frames;
  Replay back;
  EXPECT_EQ(TryDecodeReplay(EncodeReplay(longer), back), "");
  EXPECT_EQ(back.frames, kReplayLimits.frames);
}

// A battle that outgrows its replay (a battle longer than two hours was written and then
// refused by its own reader as damaged) is recorded up to the caps: it reads back and plays to
// the recorded end.
TEST(ReplayBoundsTest, ARecordingEndsCleanlyAtItsCapsAndSaysSo) {
  struct Case {
    ReplayLimits limits;
    const char* says;
  };
  ReplayLimits frames, events;
  frames.frames = 150;
  events.events = ReplayRecorder::kFrameEvents + 40;
  const Case cases[] = {
      {frames, "the battle reached the 150 frames a replay may hold"},
      {events, "the battle came near the 4136 inputs a replay may hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    std::vector<std::pair<Replay, std::string>> out;
    {
      Menu::level = 0;
      HeadlessHost host(Def());
      RegisterGameScenes(host.engine(), {DefaultContentDir()});
      ReplayRecorder recorder(
          host.engine(), 1, 9,
          [&](const Replay& r, const std::string& cut) { out.emplace_back(r, cut); }, c.limits);
      std::ostringstream printed, errors;
      ScriptRunner runner(host, printed);
      std::istringstream script("store set Tutorial 1\nscene load 1\nautoplay 30\n");
      ASSERT_EQ(runner.Run(script, errors), 0) << errors.str();
      recorder.Finish();
    }
    ASSERT_EQ(out.size(), 1u);  // the rest of the battle is not recorded
    const auto& [replay, cut] = out[0];
    EXPECT_EQ(cut, std::string(c.says) + "; the rest of it is not recorded");
    EXPECT_LE(replay.frames, c.limits.frames);
    EXPECT_LE(replay.events.size(), c.limits.events);
    EXPECT_LT(replay.frames, 30 * 60);
    const Replay back = DecodeReplay(EncodeReplay(replay));
    HeadlessHost again(Def(&back));
    RegisterGameScenes(again.engine(), {DefaultContentDir()});
    ReplayPlayback playback(again.engine(), back);
    playback.RunToEnd();
    EXPECT_TRUE(playback.Result().same());
  }
}

// In the browser a replay plays before the game starts: its level opened the real game's
// battle ("Level 18" with only level 1 open).
TEST(ReplayBoundsTest, APlayedReplayLeavesEveryClassWideValueAsItWas) {
  const std::vector<Replay> battles =
      Record("static set Menu.level 17\nstore set Tutorial 1\nscene load 1\nframes 30\n");
  ASSERT_EQ(battles.size(), 1u);
  Menu::level = 0;
  const AssetsDef content{DefaultContentDir(), {}};
  const ReplayResult result = PlayReplay(battles[0], std::make_unique<Assets>(content), content);
  EXPECT_TRUE(result.same());
  EXPECT_EQ(Menu::level, 0);

  Replay unknown = battles[0];
  unknown.statics.emplace_back("Nobody.value", "1");
  EXPECT_THROW(PlayReplay(unknown, std::make_unique<Assets>(content), content), ReplayError);
  EXPECT_EQ(Menu::level, 0);
  EXPECT_EQ(SetClassWideValues(unknown),
            "the replay sets Nobody.value, which this build does not have");
  EXPECT_EQ(Menu::level, 17);  // set before the unknown one, as the replay asked
  Menu::level = 0;
}

// A full disk, staged by a limit on the size of files this process writes (a write past it
// fails as on a full disk, with no signal): the save fails, says so, and the file it was to
// replace is whole and unchanged, with no temporary file left. Screenshots reported success
// with a cut picture, and the last battle's replay had a fixed temporary name and no flush.
TEST(ReplayBoundsTest, ASaveOnAFullDiskFailsAndLeavesTheOldFile) {
  const fs::path dir = fs::temp_directory_path() / ("korvane_full_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string old = "the old file\n";
  std::ofstream(dir / "last-battle.kvr") << old;
  std::ofstream(dir / "shot.png") << old;
  Replay replay;
  replay.screenWidth = replay.screenHeight = 8;
  replay.frames = 1000;
  replay.events.resize(2000);
  RgbaImage image{256, 256, {}};
  for (int i = 0; i < 256 * 256 * 4; ++i)
    image.pixels.push_back(static_cast<std::uint8_t>(i * 7919 >> 3));

  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &before);
  rlimit limit{}, full{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  full = limit;
  full.rlim_cur = 1024;
  ::setrlimit(RLIMIT_FSIZE, &full);
  std::string error;
  const bool written = WriteReplayFile((dir / "last-battle.kvr").string(), replay, error);
  std::string shot;
  try {
    WritePng(dir / "shot.png", image);
  } catch (const std::exception& e) {
    shot = e.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &limit);
  ::sigaction(SIGXFSZ, &before, nullptr);

  EXPECT_FALSE(written);
  EXPECT_NE(error.find("last-battle.kvr"), std::string::npos) << error;
  EXPECT_NE(shot.find("shot.png: cannot be written"), std::string::npos) << shot;
  for (const char* name : {"last-battle.kvr", "shot.png"}) {
    std::ifstream in(dir / name);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old) << name;
  }
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left.size(), 2u) << left.back();
  // With room, both are saved whole.
  EXPECT_TRUE(WriteReplayFile((dir / "last-battle.kvr").string(), replay, error)) << error;
  EXPECT_EQ(ReadReplayFile((dir / "last-battle.kvr").string()), replay);
  WritePng(dir / "shot.png", image);
  EXPECT_EQ(ReadPng(dir / "shot.png").pixels, image.pixels);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace korvane
