// Progress moved between stores as a code, and erased progress brought back, through the
// programs a player and a script use: korvane-sim's progress commands and korvane's flags.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;

// The game's binary lies under the build directory and is built only where SDL2 is found, so a
// test that runs it must check that it exists first.
const std::string kGame = KORVANE_BINARY_DIR "/src/app/korvane";

// Runs the real programs as child processes. Each run is a new process, so what one run leaves for
// the next passes through files in dir_ alone, as it does for a player who quits and starts again.
class ProgressTransferTest : public testing::Test {
 protected:
  struct Outcome {
    int exitCode;
    std::string out, err;
  };

  void SetUp() override {
    // The test's name and the process id keep tests that run at the same time out of each other's
    // stores.
    dir_ = fs::temp_directory_path() /
           ("korvane_progress_" +
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(getpid()));
    // A process id can come round again, so what a killed run left under the same name goes first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Gives a path and creates nothing, so a test can name a store that does not exist yet.
  std::string Store(const std::string& name) const { return (dir_ / name).string(); }

  // Reads in binary, so comparing two stores compares their exact bytes.
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Runs `program --settings STORE args` with `input` on standard input.
  Outcome Run(const std::string& program, const std::string& store, const std::string& args,
              const std::string& input = "") {
    // The temporary stream closes at the end of this statement, which puts the input on disk
    // before the shell opens it.
    std::ofstream(dir_ / "in") << input;
    // The paths are quoted, but args is not, so the shell splits it into separate flags and
    // values.
    const std::string command = "'" + program + "' --settings '" + store + "' " + args + " < '" +
                                (dir_ / "in").string() + "' > '" + (dir_ / "out").string() +
                                "' 2> '" + (dir_ / "err").string() + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not an exit code. A command that did not exit normally
    // becomes -1, which matches none of the codes the tests expect.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(dir_ / "out"), Read(dir_ / "err")};
  }
  Outcome Sim(const std::string& store, const std::string& script) {
    return Run(KORVANE_SIM_PATH, store, "", script);
  }

  // The whole output must be one JSON object with a "progress" string; anything else makes parse,
  // at or get throw, which fails the test.
  std::string Export(const std::string& store) {
    const Outcome o = Sim(store, "progress export\n");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    return nlohmann::json::parse(o.out).at("progress").get<std::string>();
  }

  // A store some way into the game, with a key of no known kind and one that needs escaping.
  void Fill(const std::string& store) {
    // The ASSERT below ends only this helper when it fails, not the test that called it.
    const Outcome o = Sim(store,
                          "store set coin 2150\nstore set level 4\nstore set Tutorial 1\n"
                          "store set castlelevel 9\nstore set hero3 1\nstore set usehero3 1\n"
                          "store set \"odd key=%\" -12\nstore set music 0\n");
    ASSERT_EQ(o.exitCode, 0) << o.err;
  }

  // Holds the stores and also the files in, out and err, which Run overwrites each time, so no
  // store may take those names.
  fs::path dir_;
};

TEST_F(ProgressTransferTest, ACodeMovesEveryKeyToAnotherStore) {
  Fill(Store("a.txt"));
  // The target holds another coin value and a key the source lacks, witchlevel. The stores can
  // match at the end only if the import replaces everything instead of merging.
  ASSERT_EQ(Sim(Store("b.txt"), "store set coin 3\nstore set witchlevel 2\n").exitCode, 0);
  const std::string code = Export(Store("a.txt"));
  // Typed with its groups apart, as read off a screen.
  std::string spaced = code;
  // The code now reaches the script line as several words, which the import has to join.
  for (char& c : spaced)
    if (c == '-') c = ' ';
  const Outcome o = Sim(Store("b.txt"), "progress import " + spaced + "\n");
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(Read(Store("b.txt")), Read(Store("a.txt")));
}

TEST_F(ProgressTransferTest, ABadCodeIsABadLineAndChangesNothing) {
  Fill(Store("a.txt"));
  const std::string before = Read(Store("a.txt"));
  std::string damaged = Export(Store("a.txt"));
  // Guarantees a real change: a 'Z' becomes 'Y', and any other character becomes 'Z'.
  damaged[2] = damaged[2] == 'Z' ? 'Y' : 'Z';
  const std::pair<std::string, std::string> cases[] = {
      {damaged, "damaged"}, {damaged.substr(0, 5), "too short"}, {"HELLO-U", "\"U\""}};
  for (const auto& [code, reason] : cases) {
    SCOPED_TRACE(code);
    // The second script line would set coin to 1. The byte comparison below shows that it has no
    // effect on the store once the first line has failed.
    const Outcome o = Sim(Store("a.txt"), "progress import " + code + "\nstore set coin 1\n");
    EXPECT_EQ(o.exitCode, 2);
    // rfind with position 0 tests for a prefix, and the leading 1 is the number of the script line
    // at fault.
    EXPECT_EQ(o.err.rfind("1: progress import: ", 0), 0u) << o.err;
    EXPECT_NE(o.err.find(reason), std::string::npos) << o.err;
    EXPECT_EQ(Read(Store("a.txt")), before);
    // A refused code must not leave a copy of erased progress either, since nothing was replaced.
    EXPECT_FALSE(fs::exists(Store("a.txt.erased")));
  }
}

// The menu's D key erases everything at once; a later run brings every key back.
TEST_F(ProgressTransferTest, EraseKeyThenRestoreGivesBackEveryKey) {
  const std::string store = Store("settings.txt");
  Fill(store);
  const std::string before = Read(store);
  // The erased key reads back as 0 within the same run, before the store file is looked at from
  // outside.
  const Outcome erased = Sim(store, "key D\nstore get coin\nprogress erased\n");
  ASSERT_EQ(erased.exitCode, 0) << erased.err;
  EXPECT_NE(erased.out.find("{\"key\":\"coin\",\"value\":0}"), std::string::npos) << erased.out;
  EXPECT_TRUE(fs::exists(store + ".erased"));
  EXPECT_NE(Read(store), before);

  const Outcome restored = Sim(store, "progress restore\nprogress erased\n");
  ASSERT_EQ(restored.exitCode, 0) << restored.err;
  EXPECT_EQ(restored.out, "{\"erasedProgress\":null}\n");
  EXPECT_EQ(Read(store), before);
  EXPECT_FALSE(fs::exists(store + ".erased")) << "the copy is used up";

  // The first restore used up the copy, so a second is refused and must leave the restored store
  // alone.
  const Outcome again = Sim(store, "progress restore\n");
  EXPECT_EQ(again.exitCode, 2);
  EXPECT_NE(again.err.find("no erased progress is kept"), std::string::npos) << again.err;
  EXPECT_EQ(Read(store), before);
}

TEST_F(ProgressTransferTest, TheGameExportsAndImportsOnItsCommandLine) {
  if (!fs::exists(kGame)) GTEST_SKIP() << kGame << " is not built (no SDL2)";
  Fill(Store("a.txt"));
  const Outcome exported = Run(kGame, Store("a.txt"), "--export-progress");
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  // The runner's export of the same store is the reference, so both programs must give the same
  // code.
  const std::string code = Export(Store("a.txt"));
  EXPECT_EQ(exported.out, code + "\n");

  ASSERT_EQ(Sim(Store("b.txt"), "store set coin 3\n").exitCode, 0);
  const std::string before = Read(Store("b.txt"));
  // Dropping the first character is enough to make the code damaged.
  const Outcome refused = Run(kGame, Store("b.txt"), "--import-progress " + code.substr(1));
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("--import-progress: the code is damaged"), std::string::npos)
      << refused.err;
  EXPECT_EQ(Read(Store("b.txt")), before);

  const Outcome imported = Run(kGame, Store("b.txt"), "--import-progress " + code);
  EXPECT_EQ(imported.exitCode, 0) << imported.err;
  EXPECT_EQ(Read(Store("b.txt")), Read(Store("a.txt")));
  // The progress it replaced is kept aside, as an erase keeps it.
  const Outcome restored = Sim(Store("b.txt"), "progress restore\nstore get coin\n");
  // The 3 is what b.txt held before the import; the imported progress had 2150.
  EXPECT_EQ(restored.out, "{\"key\":\"coin\",\"value\":3}\n") << restored.err;

  EXPECT_EQ(Run(kGame, Store("b.txt"), "--export-progress --import-progress " + code).exitCode, 2)
      << "one at a time";

  // A damaged store is kept aside as the game would keep it, and said so; its readable entries
  // are what is exported.
  std::ofstream(Store("c.txt")) << "korvane-settings 1\ncoin=5\nlevel=x\nend\n";
  const Outcome damaged = Run(kGame, Store("c.txt"), "--export-progress");
  EXPECT_EQ(damaged.exitCode, 0);
  EXPECT_NE(damaged.err.find(Store("c.txt") + " is damaged"), std::string::npos) << damaged.err;
  // The exported output ends with its own newline, so "store get coin" starts a new script line.
  // The 5 comes from the entry that could be read.
  EXPECT_EQ(Sim(Store("d.txt"), "progress import " + damaged.out + "store get coin\n").out,
            "{\"key\":\"coin\",\"value\":5}\n");
}

}  // namespace
