// Bad input to the real programs: every bad flag, damaged store and malformed content file
// gets a clear message and exit code 2, or a clean recovery (a damaged store is kept aside,
// its readable entries used, and a whole store written in its place).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "app/replay/replay_format.h"
#include "platform/settings_store.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

const std::string kSim = KORVANE_SIM_PATH;
const std::string kGame = KORVANE_BINARY_DIR "/src/app/korvane";

struct Outcome {
  int exitCode;
  std::string out, err;
};

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

class BadInputTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("korvane_bad_" +
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    settings_ = (dir_ / "store/settings.txt").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs `program` with `args` and `input` on standard input; at most two minutes. The game
  // writes a status file once its first scene runs: then it is asked to quit (SIGTERM, as a
  // window manager would), so a game that takes bad input as good ends quickly too.
  Outcome Run(const std::string& program, std::vector<std::string> args,
              const std::string& input = "") {
    const fs::path running = dir_ / "status.json";
    fs::remove(running);
    if (program == kGame) args.insert(args.begin(), {"--status-file", running.string()});
    Write(dir_ / "stdin", input);
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(::open((dir_ / "stdin").c_str(), O_RDONLY), 0);
      ::dup2(::open((dir_ / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
      ::dup2(::open((dir_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
      // The game needs no screen or sound card to meet bad input.
      ::setenv("SDL_VIDEODRIVER", "dummy", 1);
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    int status = 0;
    bool asked = false;
    while (::waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        ADD_FAILURE() << program << " did not end";
        break;
      }
      if (!asked && fs::exists(running)) {
        ::kill(child, SIGTERM);
        asked = true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(dir_ / "stdout"),
            Read(dir_ / "stderr")};
  }

  bool HaveGame() const { return fs::exists(kGame); }

  fs::path dir_;
  std::string settings_;
};

// A refusal: exit code 2, a message on standard error naming what was wrong, nothing else.
void ExpectRefused(const Outcome& o, const std::string& named) {
  EXPECT_EQ(o.exitCode, 2) << o.err;
  EXPECT_NE(o.err.find(named), std::string::npos) << o.err;
  EXPECT_EQ(o.err.find("runtime error"), std::string::npos) << o.err;
  EXPECT_EQ(o.err.find("Sanitizer"), std::string::npos) << o.err;
}

TEST_F(BadInputTest, BadFlagsAreRefusedNamingTheFlag) {
  struct Case {
    std::vector<std::string> args;
    std::string named;
    bool gameOnly;
  };
  const Case cases[] = {
      {{"--seed", "abc"}, "--seed", false},
      {{"--seed", "-5"}, "--seed", false},
      {{"--seed", "99999999999999999999999"}, "--seed", false},
      {{"--seed"}, "--seed", false},
      {{"--size", "1280"}, "--size", false},
      {{"--size", "0x720"}, "--size", false},
      {{"--size", "-1280x720"}, "--size", false},
      {{"--size", "1280x720x3"}, "--size", false},
      {{"--size", "99999999999x720"}, "--size", false},
      {{"--size", "x"}, "--size", false},
      {{"--content", "/nonexistent/korvane-content"}, "--content", false},
      {{"--settings"}, "--settings", false},
      {{"--bogus"}, "--bogus", false},
      {{"-q"}, "-q", false},
      {{"--level", "0"}, "--level", true},
      {{"--level", "-1"}, "--level", true},
      {{"--level", "two"}, "--level", true},
      {{"--level", "99999999999"}, "--level", true},
      {{"--level", "999"}, "--level", true},  // beyond the level table
      {{"--status-file"}, "--status-file", true},
      {{"--fullscreen=maybe"}, "--fullscreen", true},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    if (!c.gameOnly) {
      const Outcome sim = Run(kSim, c.args);
      ExpectRefused(sim, c.named);
      EXPECT_EQ(sim.out, "");
    }
    if (HaveGame()) ExpectRefused(Run(kGame, c.args), c.named);
  }
  const Outcome script = Run(kSim, {(dir_ / "absent.scn").string()});
  ExpectRefused(script, "absent.scn");
}

// A replay either program must not play: refused with exit 2, naming the file and the reason,
// before anything is played or shown.
TEST_F(BadInputTest, ABadReplayIsRefusedNamingTheFileAndTheReason) {
  struct Case {
    const char* file;
    std::string bytes;  // none: the file is absent, or a folder or a FIFO by its name
    const char* reason;
  };
  std::string large = EncodeReplay(Replay{});
  large.resize((16 << 20) + 1);
  const Case cases[] = {
      {"absent.kvr", "", "cannot read"},
      {"text.kvr", "coin=5\n", "not a Korvane replay"},
      {"cut.kvr", std::string("KVR\x03\x00\x01", 6), "damaged"},
      {"future.kvr", std::string("KVR\x07 later", 10), "format version 7"},
      // A 60 MB replay took 47 s and 3.9 GB before it was refused; a FIFO would hang the read.
      {"large.kvr", large, "larger than the 16 MB a replay may take"},
      {"folder", "", "(not a file)"},
      {"fifo", "", "(not a file)"},
  };
  fs::create_directory(dir_ / "folder");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path file = dir_ / c.file;
    if (!c.bytes.empty()) Write(file, c.bytes);
    const Outcome sim = Run(kSim, {"replay", file.string()});
    ExpectRefused(sim, c.reason);
    EXPECT_NE(sim.err.find(c.file), std::string::npos) << sim.err;
    if (HaveGame()) ExpectRefused(Run(kGame, {"--replay", file.string()}), c.reason);
  }
}

// The content's hash, which every start takes for its replays, reads every table, even one the
// game never reads: 70,000 levels of `[` there crashed the window, --record and replay.
TEST_F(BadInputTest, ADeepTableTheGameNeverReadsStopsNoStart) {
  const fs::path content = dir_ / "content";
  Write(content / "menu/notes.json", std::string(70000, '[') + std::string(70000, ']'));
  const std::string replay = (dir_ / "battle.kvr").string();
  const Outcome sim =
      Run(kSim, {"--settings", settings_, "--content", content.string(), "--record", replay},
          "store set Tutorial 1\nscene load 1\nseconds 1\n");
  EXPECT_EQ(sim.exitCode, 0) << sim.err;
  const Outcome played = Run(kSim, {"--content", content.string(), "replay", replay});
  EXPECT_EQ(played.exitCode, 0) << played.err;
  EXPECT_NE(played.out.find("\"same\":true"), std::string::npos) << played.out;
  if (HaveGame()) {
    const Outcome game =
        Run(kGame, {"--settings", settings_, "--content", content.string(), "--level", "1"});
    EXPECT_EQ(game.exitCode, 0) << game.err;
  }
}

// Damaged store files: the run goes on with the readable entries, the damaged file is kept
// aside as it was, and a whole store with those entries replaces it.
TEST_F(BadInputTest, ADamagedStoreIsKeptAsideAndItsReadableEntriesUsed) {
  struct Case {
    const char* name;
    std::string text;
    const char* fault;
    int coin;  // what the run reads under "coin"
  };
  const Case cases[] = {
      {"empty", "", "the file is empty", 0},
      {"junk",
       std::string("\x7f"
                   "ELF\0\x01\xff\xfe",
                   8),
       "line 1", 0},
      {"no header", "coin=5\nend\n", "line 1: no korvane-settings 1 header", 5},
      {"no end", "korvane-settings 1\ncoin=5\n", "no end line", 5},
      {"cut short", "korvane-settings 1\ncoin=5\nlevel=1", "line 3: cut short", 5},
      {"bad number", "korvane-settings 1\ncoin=5\nlevel=x\nend\n",
       "line 3: not a 32-bit whole number", 5},
      {"too large", "korvane-settings 1\ncoin=2147483648\nend\n",
       "line 2: not a 32-bit whole number", 0},
      {"repeated key", "korvane-settings 1\ncoin=5\ncoin=6\nend\n", "line 3: key repeated", 5},
      {"text after end", "korvane-settings 1\ncoin=5\nend\ncoin=6\n",
       "line 4: text after the end line", 5},
      {"bad escape", "korvane-settings 1\nco%zzin=1\ncoin=5\nend\n",
       "line 2: not a key=value entry", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_ / "store");
    Write(settings_, c.text);
    const Outcome o = Run(kSim, {"--settings", settings_}, "store get coin\nevents\n");
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.out.find("{\"key\":\"coin\",\"value\":" + std::to_string(c.coin) + "}"),
              std::string::npos)
        << o.out;
    EXPECT_NE(o.out.find(settings_ + " is damaged (" + c.fault), std::string::npos) << o.out;

    std::vector<fs::path> kept;
    for (const auto& e : fs::directory_iterator(dir_ / "store"))
      if (e.path().filename().string().rfind("settings.txt.damaged-", 0) == 0)
        kept.push_back(e.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(Read(kept[0]), c.text);
    SettingsEntries now;
    EXPECT_EQ(ParseSettingsFile(Read(settings_), now), "");
    EXPECT_EQ(now.count("coin"), c.coin != 0 ? 1u : 0u);
  }
}

TEST_F(BadInputTest, AStoreThatCannotBeReadIsNeverWrittenOver) {
  // A folder where the file should be: nothing can be read, so the run goes on in memory and
  // says so, and the folder is left alone.
  fs::create_directories(fs::path(settings_) / "inside");
  const Outcome o =
      Run(kSim, {"--settings", settings_}, "store set coin 3\nstore get coin\nevents\n");
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_NE(o.out.find("{\"key\":\"coin\",\"value\":3}"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find(settings_ + " cannot be read (Is a directory); it is left as it is"),
            std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("could not save " + settings_), std::string::npos) << o.out;
  EXPECT_TRUE(fs::is_directory(fs::path(settings_) / "inside"));
}

TEST_F(BadInputTest, ASecondProgramOnTheSameProgressStopsBeforeTouchingIt) {
  const std::string saved = "korvane-settings 1\ncoin=5\nend\n";
  Write(settings_, saved);
  FileSettingsStore running(settings_);  // as a game in another window holds it
  const std::string said = "Korvane is already running with this progress (" + settings_ + ")";
  const Outcome sim = Run(kSim, {"--settings", settings_}, "store set coin 9\n");
  EXPECT_EQ(sim.exitCode, 2) << sim.err;
  EXPECT_NE(sim.err.find(said), std::string::npos) << sim.err;
  if (HaveGame()) {
    const Outcome game = Run(kGame, {"--settings", settings_});
    EXPECT_EQ(game.exitCode, 1) << game.err;
    EXPECT_NE(game.err.find(said), std::string::npos) << game.err;
    EXPECT_FALSE(fs::exists(dir_ / "status.json")) << "the second game ran frames";
  }
  EXPECT_EQ(Read(settings_), saved);
}

TEST_F(BadInputTest, TheGameStartsOnADamagedStoreAndKeepsItAside) {
  if (!HaveGame()) GTEST_SKIP() << kGame << " is not built (no SDL2)";
  Write(settings_, "korvane-settings 1\ncoin=5\nlevel=x\nend\n");
  const Outcome o = Run(kGame, {"--settings", settings_});
  EXPECT_EQ(o.exitCode, 0) << o.err;
  EXPECT_NE(
      o.err.find(settings_ + " is damaged (line 3: not a 32-bit whole number); kept aside as "),
      std::string::npos)
      << o.err;
  SettingsEntries now;
  EXPECT_EQ(ParseSettingsFile(Read(settings_), now), "");
  EXPECT_EQ(now, (SettingsEntries{{"coin", 5}}));
}

// Malformed content files, each put in a --content folder over the real content: the program
// stops with exit code 2 and a message naming the file.
// A content file of the game's with one value changed, as text.
std::string Changed(const char* file, const char* pointer, const char* value) {
  nlohmann::json doc =
      nlohmann::json::parse(std::ifstream(KORVANE_SOURCE_DIR "/content/" + std::string(file)));
  doc[nlohmann::json::json_pointer(pointer)] = nlohmann::json::parse(value);
  return doc.dump();
}

// A content file of the game's with the list at `pointer` grown to `count` entries, copies of
// its first (with `name` made unique where the entries are objects).
std::string Grown(const char* file, const char* pointer, const char* name, size_t count) {
  nlohmann::json doc =
      nlohmann::json::parse(std::ifstream(KORVANE_SOURCE_DIR "/content/" + std::string(file)));
  nlohmann::json& list = doc[nlohmann::json::json_pointer(pointer)];
  for (size_t i = list.size(); i < count; ++i) {
    nlohmann::json extra = list[0];
    if (extra.is_object()) extra[name] = "extra" + std::to_string(i);
    list.push_back(extra);
  }
  return doc.dump();
}

TEST_F(BadInputTest, MalformedContentIsRefusedNamingTheFile) {
  struct Case {
    const char* file;
    std::string text;
    const char* scene;  // the scene that reads it: "0" the menu, "1" the battle
    const char* says;   // part of the message after the file's name
  };
  const Case cases[] = {
      {"battle/levels.json", "{\"levels\": [", "1", "parse error"},
      {"battle/levels.json", "", "1", "parse error"},
      {"battle/levels.json", "[1, 2]", "1", "expected an object"},
      {"battle/levels.json", R"({"levels": []})", "1",
       "/levels: expected an array of at least 1 entry"},
      {"battle/levels.json",
       R"({"levels": [{"unitPerLevel": 4, "wave": [{"goblin": -1, "sheleman": 0, "witch": 0, "boss": 0}]}]})",
       "1", "/levels/0/wave/0/goblin: expected an integer from 0 to 1000"},
      {"battle/levels.json",
       R"({"levels": [{"unitPerLevel": 4, "wave": [{"goblin": 0, "sheleman": 0, "witch": 0, "boss": 20000000}]}]})",
       "1", "/levels/0/wave/0/boss: expected an integer from 0 to 1000, found 20000000"},
      {"battle/tables.json", Changed("battle/tables.json", "/armySize/9", "100001"), "1",
       "/armySize/9: expected an integer from 0 to 100000, found 100001"},
      // Copied, compared and printed recursively, a deep file crashed every start (SIGSEGV).
      {"battle/levels.json", std::string(70000, '['), "1",
       "nests deeper than 64 levels at line 1, column 65"},
      {"menu/layout.json", "{\"a\": [" + std::string(65, '[') + "]}", "0",
       "nests deeper than 64 levels at line 1, column 70"},
      {"battle/levels.json", std::string((16 << 20) + 1, ' '), "1", "is larger than 16 MB"},
      // Each boss is two rigs built with the battle: their parts are capped as the bosses are.
      {"art/rigs.json", Grown("art/rigs.json", "/boss0/parts", "object", 65), "1",
       "/boss0/parts: expected at most 64 parts, found an array of 65 entries"},
      {"battle/effects.json", Grown("battle/effects.json", "/castleDestroyEff", "x", 17), "1",
       "/castleDestroyEff: expected at most 16 effects, found an array of 17 entries"},
      {"battle/layout.json", Grown("battle/layout.json", "/scenery", "name", 17), "1",
       "/scenery: expected at most 16 figures, found an array of 17 entries"},
      {"anim/enemies.json", Grown("anim/enemies.json", "/clips/0/tracks", "x", 257), "1",
       "/clips/0/tracks: expected at most 256 tracks, found an array of 257 entries"},
      {"art/map_markers.json", Grown("art/map_markers.json", "/map_markers", "x", 21), "0",
       "/map_markers: expected at most one marker a level (20), found an array of 21 entries"},
      {"menu/credits.json", Grown("menu/credits.json", "/lines", "x", 101), "0",
       "/lines: expected at most 100 lines, found an array of 101 entries"},
      {"battle/levels.json",
       R"({"levels": [{"unitPerLevel": 4, "wave": [{"goblin": 0, "sheleman": 0, "witch": 0, "boss": 0}]}]})",
       "1", "/levels/0/wave/0: expected a wave with at least one enemy"},
      {"battle/levels.json", R"({"levels": [{"unitPerLevel": 1.5, "wave": []}]})", "1",
       "/levels/0/unitPerLevel"},
      {"battle/tables.json", R"({"castleHp": [1, 2]})", "1", "expected an array of at least"},
      {"battle/hud.json", "{\"\xff\": 1}", "1", "parse error"},
      {"anim/enemies.json", R"({"clips": [{"name": "a", "length": 0}]})", "1", "/clips/0/length"},
      {"anim/enemies.json", R"({"clips": 7})", "1", "/clips: expected an array"},
      {"art/rigs.json", "null", "1", "expected an object"},
      {"art/rigs.json", Changed("art/rigs.json", "/shieldman/parts/9/object", R"("eye")"), "1",
       R"(/shieldman/parts: expected a part whose object is "headAlive")"},
      {"art/rigs.json", Changed("art/rigs.json", "/hero2/parts/16/sprite", R"("scarfSpr")"), "1",
       R"(/hero2/parts: expected a part with a picture whose sprite is "scarf")"},
      {"battle/player_units.json", Changed("battle/player_units.json", "/hero/at/1", "2147483648"),
       "1", "/hero/at/1: expected a number from 0 to 1"},
      {"menu/layout.json", "{", "0", "parse error"},
      {"menu/upgrades.json", "[]", "0", "expected an object"},
      {"menu/heroes.json", "{}", "0", "expected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.text);
    const fs::path content = dir_ / "content";
    fs::remove_all(content);
    Write(content / c.file, c.text);
    const Outcome sim = Run(kSim, {"--settings", settings_, "--content", content.string()},
                            std::string("scene load ") + c.scene + "\n");
    ExpectRefused(sim, c.file);
    EXPECT_NE(sim.err.find(c.says), std::string::npos) << sim.err;
    if (HaveGame()) {
      std::vector<std::string> args{"--settings", settings_, "--content", content.string()};
      if (std::string(c.scene) == "1") args.insert(args.end(), {"--level", "1"});
      const Outcome game = Run(kGame, args);
      ExpectRefused(game, c.file);
      EXPECT_NE(game.err.find(c.says), std::string::npos) << game.err;
    }
  }
}

}  // namespace
}  // namespace korvane
