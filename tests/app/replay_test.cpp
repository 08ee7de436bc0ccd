// Replays: the file format and what it refuses, a bot battle recorded and played back to the
// same end, and korvane-sim's --record and replay.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/content_dirs.h"
#include "app/replay/replay_files.h"
#include "app/replay/replay_playback.h"
#include "app/replay/replay_state.h"
#include "app/sim/script_runner.h"
#include "backends/headless/headless_host.h"
#include "battle/game_manager.h"
#include "menu/menu.h"
#include "platform/engine.h"
#include "platform/host/timed_calls.h"
#include "platform/key_focus.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/settings_store.h"
#include "platform/sprite_renderer.h"
#include "platform/world.h"
#include "replay_fixture.h"
#include "scenes/battle_scene.h"
#include "scenes/game_scenes.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using Kind = ReplayEvent::Kind;

// Picks values that show a loss or a mix-up in the format: hashes that use the high bits, a
// negative and a largest int, a string with quotes inside it, a position off the screen and
// several events on one frame.
Replay Sample() {
  Replay r;
  r.contentHash = 0x0123456789abcdefULL;
  r.seed = 77;
  r.random = {0xfedcba9876543210ULL, 0x2b};
  r.clock = 123456;
  r.clockFrame = 2057;
  r.timeScale = 1;
  r.screenWidth = 844;
  r.screenHeight = 390;
  r.statics = {{"Menu.level", "3"}, {"DragHandeler.unit1", "\"archer1\""}};
  r.store = {{"coin", -5}, {"level", 2147483647}};
  r.frames = 130;
  // Events stand in frame order and may share a frame. The last one is on frame 130, equal to
  // frames, so an input is still accepted there; the refusal cases set frames to 100 to put events
  // 129 and 130 past the end.
  r.events = {{0, Kind::PointerDown, {10.5f, 20.25f}, "", "", 0},
              {0, Kind::PointerMove, {11, -3}, "", "", 0},
              {4, Kind::PointerUp, {1e5f, 0.1f}, "", "", 0},
              {4, Kind::Key, {}, "escape", "", 0},
              {129, Kind::Call, {}, "GameManager", "Pause", -2},
              {130, Kind::Call, {}, "GameManager", "Pause", 0}};
  r.hashes = {1, 2};
  r.endHash = 0xffffffffffffffffULL;
  return r;
}

// The bytes with their checksum made right again, so the reader gets past it.
std::string Resealed(std::string bytes) {
  // The last four bytes are the old checksum and are dropped before hashing. The input must hold
  // at least four bytes, or size() - 4 wraps round.
  bytes.resize(bytes.size() - 4);
  const std::uint64_t sum = Fnv1a(bytes) & 0xffffffffu;
  // Lowest byte first: a sum of 0x11223344 is appended as 44 33 22 11 on any machine.
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(sum >> (8 * i)));
  return bytes;
}

TEST(ReplayFormatTest, EveryFieldAndKindOfInputComesBack) {
  const Replay r = Sample();
  EXPECT_EQ(DecodeReplay(EncodeReplay(r)), r);
}

TEST(ReplayFormatTest, RefusesWhatItCannotPlayRight) {
  const std::string good = EncodeReplay(Sample());
  // Changes one thing in a good replay and encodes it afterwards, so the checksum fits the bad
  // value and the reader has to catch the value itself.
  auto with = [](const std::function<void(Replay&)>& change) {
    Replay r = Sample();
    change(r);
    return EncodeReplay(r);
  };
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  };
  // Each case must fail for its own reason. The version cases swap the four leading bytes and
  // reseal, while the changed byte keeps its old checksum. In "cut, resealed" 12 bytes go first,
  // the old checksum and 8 of the body, and Resealed takes 4 more, so 12 bytes of the body are
  // missing under a checksum that fits.
  const Case cases[] = {
      {"empty", "", "not a Korvane replay"},
      {"other file", "settings=1\n", "not a Korvane replay"},
      {"the first format, hashed from JSON dumps", Resealed("KVR\x01" + good.substr(4)),
       "format version 1; this build reads version 3"},
      {"the second format, hashed in one chain", Resealed("KVR\x02" + good.substr(4)),
       "format version 2; this build reads version 3"},
      {"a later version", Resealed("KVR\x04" + good.substr(4)),
       "format version 4; this build reads version 3"},
      {"a byte changed", good.substr(0, 40) + char(good[40] ^ 1) + good.substr(41), "checksum"},
      {"cut short", good.substr(0, good.size() - 9), "checksum"},
      {"cut to its header", good.substr(0, 5), "ends early"},
      {"cut, resealed", Resealed(good.substr(0, good.size() - 12)), "damaged"},
      {"no screen", with([](Replay& r) { r.screenWidth = 0; }), "no size"},
      {"NaN position",
       with([](Replay& r) { r.events[0].at.x = std::numeric_limits<float>::quiet_NaN(); }),
       "pointer position"},
      {"hashes past the end", with([](Replay& r) { r.hashes.resize(5); }), "more state hashes"},
      {"inputs past the end", with([](Replay& r) { r.frames = 100; }), "an input's frame"},
      {"an input a lifetime later",
       with([](Replay& r) { r.events.back().frame = std::numeric_limits<int>::max(); }),
       "an input's frame"},
  };
  for (const Case& c : cases) {
    try {
      DecodeReplay(c.bytes);
      // Reached when decoding did not throw. An exception of another type is not caught below and
      // fails the whole test, so the reader has to report bad bytes as ReplayError.
      ADD_FAILURE() << c.name << ": read";
    } catch (const ReplayError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos)
          << c.name << ": " << e.what();
    }
  }
}

TEST(ReplayFormatTest, LaterBattlesGetNumberedFiles) {
  // The first battle keeps the path as given; later numbers go before the extension, or at the end
  // where there is none.
  EXPECT_EQ(NumberedPath("out/battle.kvr", 1), "out/battle.kvr");
  EXPECT_EQ(NumberedPath("out/battle.kvr", 3), "out/battle-3.kvr");
  EXPECT_EQ(NumberedPath("out/battle", 2), "out/battle-2");
}

// Plays it in a fresh game whose class-wide values have been played with since.
ReplayResult Play(const Replay& replay) {
  // Record starts from 0. Leaving 4 behind means a matching end also shows that the playback does
  // not depend on the level it finds.
  Menu::level = 4;
  // The screen size comes from the replay as well as the seed, because recorded pointer positions
  // mean the same thing only on a screen of the same size.
  HeadlessHost host(Def(&replay));
  RegisterGameScenes(host.engine(), {DefaultContentDir()});
  ReplayPlayback playback(host.engine(), replay);
  playback.RunToEnd();
  return playback.Result();
}

TEST(ReplayTest, ABotBattleEndsAsRecordedAndOtherInputsDoNot) {
  // The second battle starts from the first's store, clock and generator; a call and a key
  // after the bot's battle are inputs too.
  const std::vector<Replay> battles = Record(
      "store set Tutorial 1\nscene load 1\nautoplay 300\nautoplay 12\ncall GameManager Pause 0\n"
      "frames 3\nkey escape\ncall GameManager Pause 2\n");
  // Both battles are read by index below, so a wrong count has to end the test here.
  ASSERT_EQ(battles.size(), 2u);
  for (const Replay& r : battles) {
    const ReplayResult result = Play(r);
    EXPECT_TRUE(result.same()) << HexHash(result.endHash) << " " << HexHash(result.recordedHash);
    EXPECT_EQ(result.frames, r.frames);
    EXPECT_EQ(result.firstDifferentFrame, -1);
  }
  // The bot gets up to 300 seconds for the first battle and wins it. The second has 12 seconds and
  // a few frames more, and stays unwon.
  EXPECT_TRUE(Play(battles[0]).won);
  EXPECT_FALSE(Play(battles[1]).won);
  // Three minutes of this play stay well under 20 KB.
  const double perThreeMinutes =
      static_cast<double>(EncodeReplay(battles[0]).size()) * (180.0 * 60 / battles[0].frames);
  // The size is scaled to 180 * 60 = 10800 frames: 9000 bytes for 7200 frames would count as 9000
  // * 1.5 = 13500 and pass.
  EXPECT_LT(perThreeMinutes, 15000) << EncodeReplay(battles[0]).size() << " bytes";

  Replay idle = battles[0];
  // The inputs go but the recorded hashes stay, so playback has something to differ from.
  idle.events.clear();
  const ReplayResult diverged = Play(idle);
  EXPECT_FALSE(diverged.same());
  EXPECT_GT(diverged.firstDifferentFrame, 0);
  // States are compared at the recorded hashes, so the frame reported is a multiple of the hash
  // interval and not the exact frame where the play first went another way.
  EXPECT_EQ(diverged.firstDifferentFrame % kReplayHashEvery, 0);
}

// The keys and the stick reach the rules as pointer input, and the replay keeps that input:
// played back, the focus's keys are not pressed a second time.
TEST(ReplayTest, ABattlePlayedByKeysAndTheStickEndsAsRecorded) {
  std::string script = "store set Tutorial 1\nscene load 1\nseconds 4\n";
  for (const char* line : {"key tab", "key tab", "key tab", "key space"})
    script += std::string(line) + "\n";
  for (int i = 0; i < 8; ++i) script += "key up\n";
  script +=
      "key space\nseconds 1\nkey space\nstick 0.7 0.7\nframes 20\nkey enter\n"
      "stick 0 0\nseconds 1\nkey escape\nkey tab\nkey enter\nframes 30\n";
  const std::vector<Replay> battles = Record(script);
  // Without this, a script that recorded nothing would skip the loop and its checks.
  ASSERT_FALSE(battles.empty());
  int presses = 0;
  for (const Replay& battle : battles) {
    for (const ReplayEvent& e : battle.events) {
      EXPECT_FALSE(e.kind == ReplayEvent::Kind::Key && KeyFocus::Handles(e.name)) << e.name;
      // Counted over all the battles, so that keys which grabbed nothing cannot pass by recording
      // and replaying an idle play.
      presses += e.kind == ReplayEvent::Kind::PointerDown ? 1 : 0;
    }
    const ReplayResult result = Play(battle);
    EXPECT_TRUE(result.same()) << HexHash(result.endHash) << " " << HexHash(result.recordedHash);
    EXPECT_EQ(result.firstDifferentFrame, -1);
  }
  EXPECT_GE(presses, 3) << "grabs made by keys and the pad are recorded as presses";
}

TEST(ReplayTest, TheContentHashSeesEveryTableAndNotItsSpacing) {
  // The process id keeps test runs side by side out of each other's folder; the remove_all clears
  // what an earlier process with the same id may have left.
  const fs::path dir =
      fs::temp_directory_path() / ("korvane_content_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "battle");
  const std::uint64_t plain = ContentHash({DefaultContentDir(), {}});
  // An override folder with no tables in it must hash like having none.
  EXPECT_EQ(ContentHash({DefaultContentDir(), dir}), plain);
  std::ifstream source(fs::path(DefaultContentDir()) / "battle/levels.json");
  const nlohmann::json levels = nlohmann::json::parse(source);
  std::ofstream(dir / "battle/levels.json") << levels.dump();  // compacted, as the browser's
  EXPECT_EQ(ContentHash({DefaultContentDir(), dir}), plain);
  // Swaps the opening brace for one with an extra member: {"levels":...} becomes
  // {"x":1,"levels":...}. That is still valid JSON, so the hash differs by content and not by a
  // read error. The unnamed stream closes at the semicolon, before the hash reads the file.
  std::ofstream(dir / "battle/levels.json") << levels.dump().replace(0, 1, "{\"x\":1,");
  EXPECT_NE(ContentHash({DefaultContentDir(), dir}), plain);
  fs::remove_all(dir);
}

// The state hash reads what `dump` shows without building it: a change to any kind of state the
// dump shows changes the hash, and undoing it gives the hash back.
TEST(ReplayTest, TheStateHashSeesWhatTheDumpShows) {
  Menu::level = 0;
  HeadlessHost host(Def());
  RegisterGameScenes(host.engine(), {DefaultContentDir()});
  host.engine().store().SetInt("Tutorial", 1);
  host.engine().LoadSceneNow(kBattleSceneIndex);
  host.RunFrames(300);
  Engine& engine = host.engine();
  GameObject* castle = engine.world().Find("Castle");
  ASSERT_NE(castle, nullptr);
  GameManager& gm = *GameManager::instance;
  SpriteRenderer* sprite = nullptr;
  // The condition also assigns: an object without a sprite leaves the pointer null and the search
  // goes on to the next one that is not a template.
  for (GameObject* o : engine.world().objects())
    if (!sprite && !o->isTemplate() && (sprite = o->GetComponent<SpriteRenderer>())) break;
  ASSERT_NE(sprite, nullptr);
  const std::uint64_t base = StateHash(engine);
  struct Case {
    const char* what;
    std::function<void()> change, undo;
  };
  // Kept so that the undo puts back the exact floats; subtracting the step could round to another
  // value.
  const Vec3 at = castle->localPosition();
  const Case cases[] = {
      {"an object moved by the least step",
       [&] {
         // nextafter gives the neighbouring float, so this catches a hash that rounds positions or
         // compares them through short text.
         castle->SetLocalPosition({std::nextafter(at.x, 1e9f), at.y, at.z});
       },
       [&] { castle->SetLocalPosition(at); }},
      {"an object's name", [&] { castle->name += "!"; }, [&] { castle->name.pop_back(); }},
      {"a behaviour's field", [&] { gm.win = !gm.win; }, [&] { gm.win = !gm.win; }},
      {"a behaviour's table", [&] { ++gm.levels[3].wave[0].goblin; },
       [&] { --gm.levels[3].wave[0].goblin; }},
      {"an engine part's state", [&] { sprite->color.a ^= 1; }, [&] { sprite->color.a ^= 1; }},
  };
  // Checking the hash again after the undo also makes sure the next case starts from the base
  // state and not from a leftover change.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_NE(StateHash(engine), base);
    c.undo();
    EXPECT_EQ(StateHash(engine), base);
  }
  // CancelInvoke below would also drop a call the battle had pending, and the hash could then not
  // return to base.
  ASSERT_FALSE(engine.timedCalls().Pending(&gm, "CoutDown"));
  gm.Invoke(KORVANE_METHOD_NAME(GameManager::CoutDown), 100);
  EXPECT_NE(StateHash(engine), base) << "a timed call";
  gm.CancelInvoke(KORVANE_METHOD_NAME(GameManager::CoutDown));
  EXPECT_EQ(StateHash(engine), base);
  const std::uint64_t again = StateHash(engine);
  // A draw from the generator has no undo here, so this check comes last.
  engine.random().Range(0, 10);
  EXPECT_NE(StateHash(engine), again) << "the random generator";
}

// korvane-sim itself: --record writes a file per battle, replay says so and refuses bad files.
TEST(ReplayTest, TheRunnerRecordsAndReplays) {
  const fs::path dir = fs::temp_directory_path() / ("korvane_replay_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "other/menu");
  // Runs the program through the shell and returns its exit code, or -1 if it did not exit by
  // itself. The script file is standard input on every run, and the output files are overwritten
  // each time, so out and err hold the latest run alone.
  auto sim = [&](const std::string& args, std::string& out, std::string& err) {
    const std::string command = std::string("'") + KORVANE_SIM_PATH + "' " + args + " > '" +
                                (dir / "out").string() + "' 2> '" + (dir / "err").string() +
                                "' < '" + (dir / "script").string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream o(dir / "out"), e(dir / "err");
    out.assign(std::istreambuf_iterator<char>(o), {});
    err.assign(std::istreambuf_iterator<char>(e), {});
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string out, err;
  // The second autoplay goes on into a new battle for two seconds, which is the one expected in
  // b-2.kvr.
  std::ofstream(dir / "script") << "store set Tutorial 1\nscene load 1\nautoplay 300\nautoplay 2\n";
  // A settings file of its own keeps it off the player's store (and its lock).
  ASSERT_EQ(sim("--settings '" + (dir / "settings.txt").string() + "' --record '" +
                    (dir / "b.kvr").string() + "'",
                out, err),
            0)
      << err;
  ASSERT_TRUE(fs::exists(dir / "b.kvr")) << err;
  ASSERT_TRUE(fs::exists(dir / "b-2.kvr")) << err;

  ASSERT_EQ(sim("replay '" + (dir / "b.kvr").string() + "'", out, err), 0) << err;
  // The ordered type keeps the members as printed; plain json would sort them and the check of
  // their order below would mean nothing.
  const nlohmann::ordered_json line = nlohmann::ordered_json::parse(out);
  std::vector<std::string> keys;
  for (const auto& [key, value] : line.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"replay", "frames", "won", "endHash", "recordedHash",
                                            "same"}));
  EXPECT_TRUE(line["won"].get<bool>());
  EXPECT_TRUE(line["same"].get<bool>());
  EXPECT_EQ(line["endHash"], line["recordedHash"]);

  // The recorded end changed: the play is the same, the end is not what the file says.
  Replay wrongEnd = ReadReplayFile((dir / "b.kvr").string());
  // Only the end hash is changed, so the hashes along the way still match and the first difference
  // is reported at the replay's last frame.
  wrongEnd.endHash ^= 1;
  std::string error;
  ASSERT_TRUE(WriteReplayFile((dir / "wrong.kvr").string(), wrongEnd, error)) << error;
  // Exit code 1 means played but ended otherwise; 2, below, means the replay was refused and not
  // played.
  EXPECT_EQ(sim("replay '" + (dir / "wrong.kvr").string() + "'", out, err), 1) << err;
  EXPECT_EQ(nlohmann::json::parse(out)["firstDifferentFrame"], wrongEnd.frames) << out;

  // An empty table is enough: a file the recording did not have changes the content hash.
  std::ofstream(dir / "other/menu/extra.json") << "{}";
  EXPECT_EQ(
      sim("--content '" + (dir / "other").string() + "' replay '" + (dir / "b.kvr").string() + "'",
          out, err),
      2);
  EXPECT_NE(err.find("recorded with other content"), std::string::npos) << err;
  // The version byte is the current one, so the file gets past the format check and is refused for
  // its body.
  std::ofstream(dir / "bad.kvr") << "KVR\x03 not much";
  EXPECT_EQ(sim("replay '" + (dir / "bad.kvr").string() + "'", out, err), 2);
  EXPECT_NE(err.find("bad.kvr: the replay is damaged"), std::string::npos) << err;
  EXPECT_EQ(sim("replay '" + (dir / "none.kvr").string() + "'", out, err), 2);
  EXPECT_NE(err.find("cannot read"), std::string::npos) << err;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace korvane
