/*
 * Checks a store of integer settings against real files: its text format, when changes reach the
 * disk, how it treats damaged or unreadable files, who may open it and where it lives. Tests
 * prepare a file by hand or through a store, then compare raw bytes, reopened entries and the log.
 * A store is often closed by ending its scope, which saves what is left and lets the file be
 * opened again. Cases that need lowered limits, fewer rights or a second process run in a child
 * and answer by its exit code.
 */
#include "platform/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "platform/log.h"
#include "platform/saved_text.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using namespace std::literals;
using EntryList = std::vector<std::pair<std::string, int>>;

// Returns the bytes as they stand. A file that cannot be opened gives an empty string, just as an
// empty one does.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces what the file held. The stream is a temporary, so the text is flushed and the file
// closed before the next statement; the length comes from the view, so null bytes are written too.
void WriteFile(const fs::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Each test gets its own empty folder and an empty log.
class SettingsFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so it needs a writable string, which
    // afterwards holds the real folder name.
    std::string pattern = (fs::path(testing::TempDir()) / "settings_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    path_ = (folder_ / "settings.txt").string();
    Log::Clear();
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The order is that of the directory listing, which is unspecified: callers sort the contents or
  // expect a single copy.
  std::vector<fs::path> DamagedCopies() const {
    std::vector<fs::path> found;
    for (const auto& item : fs::directory_iterator(folder_)) {
      if (item.path().filename().string().starts_with("settings.txt.damaged-")) {
        found.push_back(item.path());
      }
    }
    return found;
  }

  fs::path folder_;
  std::string path_;
};

// The keys collide on purpose with the format's own signs: the equals sign, the percent sign, line
// breaks, the header and the end line. "%41" and "A" must stay two entries, though an unescaped
// "%41" would be read back as "A". The key with a null byte is given its length, or it would be
// cut there.
TEST_F(SettingsFileTest, OddKeysAndExtremeValuesSurviveReopening) {
  const EntryList written = {
      {"", 1},
      {" ", 2},
      {"two words", INT_MIN},
      {"tab\there", INT_MAX},
      {"line\nbreak", -1},
      {"a=b=c", 0},
      {"%41", 3},
      {"A", 4},
      {"crlf\r\n", 5},
      {std::string("nul\0byte", 8), 6},
      {"\xff\xfe not utf-8 \x80", 7},
      {"caf\xc3\xa9", 8},
      {"end", 9},
      {"korvane-settings 1", 10},
      {"usehero2", 11},
  };
  // The memory store gets the same writes, as both must give the same entries.
  MemorySettingsStore memory;
  {
    FileSettingsStore first(path_);
    for (const auto& [key, value] : written) {
      // Flipping the lowest bit always gives another value and cannot overflow: INT_MAX becomes
      // INT_MAX - 1 and INT_MIN becomes INT_MIN + 1.
      first.SetInt(key, value ^ 1);  // the second write must replace the first
      first.SetInt(key, value);
      memory.SetInt(key, value ^ 1);
      memory.SetInt(key, value);
    }
  }
  FileSettingsStore second(path_);
  for (const auto& [key, value] : written) {
    EXPECT_EQ(second.GetInt(key), value) << "key \"" << key << "\"";
  }
  // Entries come back ordered by key. The keys are unique, so sorting the pairs gives that order,
  // with bytes compared as unsigned: "\xff" goes last.
  EntryList sorted = written;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(second.Entries(), sorted);
  EXPECT_EQ(memory.Entries(), sorted);
  EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(SettingsFileTest, FileIsReadableTextWithHeaderEscapesAndEndLine) {
  FileSettingsStore store(path_);
  store.SetInt("coin", 120);
  store.SetInt("a b=%", -5);
  store.Commit();
  // The space becomes %20, the equals sign %3D and the percent sign %25, so the first plain equals
  // sign in a line ends the key. Lines are sorted by key, not by the order of writing.
  EXPECT_EQ(ReadFile(path_), "korvane-settings 1\na%20b%3D%25=-5\ncoin=120\nend\n");
}

TEST_F(SettingsFileTest, ChangesAreSeenAtOnceAndReachTheFileTogetherAtACommit) {
  // Held in an optional so that the test can close the store at a chosen point.
  std::optional<FileSettingsStore> store(path_);
  store->SetInt("coin", 10);
  store->Commit();
  const std::string before = ReadFile(path_);
  store->SetInt("level", 1);
  store->SetInt("coin", 60);
  EXPECT_EQ(store->GetInt("coin"), 60);
  // Between commits the file stays at its old state, so a process that ends here loses both
  // changes together and not just one.
  EXPECT_EQ(ReadFile(path_), before);
  store->Commit();
  const std::string won = "korvane-settings 1\ncoin=60\nlevel=1\nend\n";
  EXPECT_EQ(ReadFile(path_), won);

  store->DeleteAll();
  store->SetInt("hero2", 1);
  // Deleting waits for a commit as well: the file still has the old entries although the store has
  // dropped them.
  EXPECT_EQ(ReadFile(path_), won);
  store.reset();  // closing the store commits what is left
  EXPECT_EQ(ReadFile(path_), "korvane-settings 1\nhero2=1\nend\n");
}

// The carriage return must count as part of the line end. Taken as part of the value, it would
// make "5\r" a bad number and the file a damaged one.
TEST_F(SettingsFileTest, WindowsLineEndsReadLikePlainOnes) {
  WriteFile(path_, "korvane-settings 1\r\ncoin=5\r\nlevel=2\r\nend\r\n");
  FileSettingsStore store(path_);
  EXPECT_EQ(store.Entries(), (EntryList{{"coin", 5}, {"level", 2}}));
  EXPECT_TRUE(DamagedCopies().empty());
  EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(SettingsFileTest, OneStoreOpenPerFileAtATimeThroughAnyPathOrLink) {
  WriteFile(folder_ / "settings.txt.tmp-99999", "left by a process killed while saving");
  std::optional<FileSettingsStore> first(path_);
  EXPECT_FALSE(fs::exists(folder_ / "settings.txt.tmp-99999"));
  fs::create_symlink("settings.txt", folder_ / "link.txt");
  // The same file by its own path, through a "." step and through a symbolic link. The message
  // names the path as it was given, not the one it resolves to.
  for (const std::string& other :
       {path_, (folder_ / "." / "settings.txt").string(), (folder_ / "link.txt").string()}) {
    SCOPED_TRACE(other);
    try {
      FileSettingsStore second(other);
      ADD_FAILURE() << "a second store opened";
    } catch (const SettingsStoreInUse& e) {
      EXPECT_EQ(e.what(), "Korvane is already running with this progress (" + other + ")");
    }
  }
  // Another process is refused the same way, and its lock ends with it.
  EXPECT_EXIT(
      {
        try {
          FileSettingsStore second(path_);
        } catch (const SettingsStoreInUse&) {
          std::exit(3);
        }
        std::exit(0);
      },
      testing::ExitedWithCode(3), "");
  first.reset();
  // The child opens the store and exits with it still open, as std::exit does not destroy local
  // objects. Opening it again afterwards shows that the lock went with the process.
  EXPECT_EXIT(
      {
        FileSettingsStore second(path_);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_NO_THROW(FileSettingsStore again(path_));
}

// A save that replaced the path it was given would turn the link into a plain file and leave the
// real one old, so links are followed to their end first.
TEST_F(SettingsFileTest, SymbolicLinkIsFollowedAndKeptAndItsTargetReplaced) {
  fs::create_directories(folder_ / "real");
  WriteFile(folder_ / "real" / "progress.txt", "korvane-settings 1\ncoin=5\nend\n");
  // A relative link is resolved from the folder it lies in, here the test's folder and not the
  // working directory.
  fs::create_symlink("real/progress.txt", folder_ / "hop");
  fs::create_symlink("hop", path_);  // a chain of two relative links
  {
    FileSettingsStore store(path_);
    EXPECT_EQ(store.GetInt("coin"), 5);
    store.SetInt("coin", 9);
  }
  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_TRUE(fs::is_symlink(folder_ / "hop"));
  EXPECT_EQ(ReadFile(folder_ / "real" / "progress.txt"), "korvane-settings 1\ncoin=9\nend\n");

  // A damaged target is kept aside beside the target; the links stay.
  WriteFile(folder_ / "real" / "progress.txt", "junk");
  { FileSettingsStore store(path_); }
  EXPECT_TRUE(fs::is_symlink(path_));
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(folder_ / "real"))
    names.push_back(item.path().filename().string());
  std::sort(names.begin(), names.end());
  // Sorted, these are the store, its damaged copy and its lock. A count of three also shows that
  // no temporary file stayed behind.
  ASSERT_EQ(names.size(), 3u);
  EXPECT_TRUE(names[1].starts_with("progress.txt.damaged-")) << names[1];
  EXPECT_EQ(names[2], "progress.txt.lock");
  // Nothing in the junk was readable, so the store that replaces it is whole but has no entries.
  EXPECT_EQ(ReadFile(path_), "korvane-settings 1\nend\n");
}

TEST_F(SettingsFileTest, NeverWrittenKeysReadZero) {
  // Neither folder exists yet; the first commit has to create both.
  const std::string nested = (folder_ / "a" / "b" / "settings.txt").string();
  MemorySettingsStore memory;
  FileSettingsStore store(nested);
  for (const SettingsStore* s :
       {static_cast<const SettingsStore*>(&memory), static_cast<const SettingsStore*>(&store)}) {
    EXPECT_EQ(s->GetInt("level"), 0);
    EXPECT_EQ(s->GetInt("Tutorial"), 0);
    EXPECT_TRUE(s->Entries().empty());
  }
  // Opening and reading alone must not create a file.
  EXPECT_FALSE(fs::exists(nested));

  store.SetInt("coin", 5);
  // Keys match whole: neither a shorter one nor one with a space added finds "coin".
  EXPECT_EQ(store.GetInt("coi"), 0);
  EXPECT_EQ(store.GetInt("coin "), 0);
  store.Commit();
  EXPECT_EQ(ReadFile(nested), "korvane-settings 1\ncoin=5\nend\n");
  EXPECT_TRUE(Log::Lines().empty());
}

// The values are set and deleted without a commit in between, so closing the store has to save the
// empty state.
TEST_F(SettingsFileTest, DeleteAllLastsAcrossReopening) {
  {
    FileSettingsStore store(path_);
    store.SetInt("coin", 900);
    store.SetInt("hero1", 1);
    store.DeleteAll();
    EXPECT_EQ(store.GetInt("coin"), 0);
    EXPECT_TRUE(store.Entries().empty());
  }
  FileSettingsStore reopened(path_);
  EXPECT_EQ(reopened.GetInt("coin"), 0);
  EXPECT_EQ(reopened.GetInt("hero1"), 0);
  EXPECT_TRUE(reopened.Entries().empty());
  EXPECT_TRUE(Log::Lines().empty());

  MemorySettingsStore memory;
  memory.SetInt("coin", 900);
  memory.DeleteAll();
  EXPECT_EQ(memory.GetInt("coin"), 0);
  EXPECT_TRUE(memory.Entries().empty());
}

// The readable entries are listed in key order, as they are compared directly with what the store
// returns.
struct DamageCase {
  const char* name;
  std::string content;
  EntryList readable;
};

TEST_F(SettingsFileTest, DamagedFileIsKeptAsideReportedOnceAndItsReadableEntriesUsed) {
  const std::string head = "korvane-settings 1\n";
  // 2147483648 is one more than INT_MAX, so it is dropped and not wrapped. "level=12" without a
  // line end is dropped because the number may have been cut short, while with its line end it is
  // kept, although the missing end line still marks the file as damaged. Of a repeated key the
  // first value stays. The binary case uses a string view literal to keep its null bytes.
  const DamageCase cases[] = {
      {"bad number", head + "coin=12x\nlevel=3\nend\n", {{"level", 3}}},
      {"number too large", head + "coin=2147483648\nlevel=3\nend\n", {{"level", 3}}},
      {"plus sign", head + "coin=+4\nend\n", {}},
      {"no value", head + "coin=\nlevel\nend\n", {}},
      {"no header", "coin=5\nend\n", {{"coin", 5}}},
      {"newer format", "korvane-settings 2\ncoin=5\nend\n", {{"coin", 5}}},
      {"cut inside a line", head + "coin=5\nlevel=12", {{"coin", 5}}},
      {"cut at a line end", head + "coin=5\nlevel=12\n", {{"coin", 5}, {"level", 12}}},
      {"empty", "", {}},
      {"binary junk",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\n=\xff\n"sv),
       {}},
      {"raw space in key", head + "a b=1\ncoin=2\nend\n", {{"coin", 2}}},
      {"bad escape", head + "%4G=1\n%4=2\ncoin=3\nend\n", {{"coin", 3}}},
      {"repeated key", head + "coin=1\ncoin=2\nend\n", {{"coin", 1}}},
      {"text after end", head + "coin=1\nend\nlevel=2\n", {{"coin", 1}, {"level", 2}}},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Copies left by the case before would break the count of one.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    Log::Clear();
    WriteFile(path_, c.content);

    // The store is a temporary that closes at the end of this statement; otherwise the second
    // opening below would be refused.
    EXPECT_EQ(FileSettingsStore(path_).Entries(), c.readable);
    const std::vector<fs::path> copies = DamagedCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadFile(copies[0]), c.content);
    ASSERT_EQ(Log::Lines().size(), 1u);
    // The copy's path begins with the store's path, so the space after it makes sure that the
    // store itself is named as well.
    EXPECT_NE(Log::Lines()[0].find(path_ + " "), std::string::npos) << Log::Lines()[0];
    EXPECT_NE(Log::Lines()[0].find(copies[0].string()), std::string::npos) << Log::Lines()[0];

    // The readable entries are saved at once, so the next start finds a whole file.
    Log::Clear();
    EXPECT_EQ(FileSettingsStore(path_).Entries(), c.readable);
    EXPECT_TRUE(Log::Lines().empty());
  }
}

// Each round overwrites the whole file saved by the round before with new junk. The copies must
// not share a name, or a later one would replace an earlier one.
TEST_F(SettingsFileTest, EachDamagedFileGetsItsOwnCopy) {
  const std::string contents[] = {"first junk", "second junk", "third junk"};
  for (const std::string& content : contents) {
    WriteFile(path_, content);
    FileSettingsStore store(path_);
  }
  std::vector<std::string> kept;
  for (const fs::path& copy : DamagedCopies()) kept.push_back(ReadFile(copy));
  std::sort(kept.begin(), kept.end());
  // The contents are listed in alphabetical order, so they can be compared with the sorted copies
  // as they are.
  EXPECT_EQ(kept, std::vector<std::string>(std::begin(contents), std::end(contents)));
  EXPECT_EQ(Log::Lines().size(), 3u);
}

// Sets up one kind of failure and may point the path elsewhere. It runs in the child, so a changed
// path is not seen by the parent, but changes to the folder are.
struct WriteFailureCase {
  const char* name;
  void (*prepare)(const fs::path& folder, std::string& path);
};

// Each case runs in a child process, so a limit it sets does not reach the other tests.
TEST_F(SettingsFileTest, FailedWriteIsLoggedKeepsTheValueAndLeavesTheOldFile) {
  // Going past the file size limit raises SIGXFSZ, which ends a process by default. With the
  // signal ignored the write fails with an error instead, and that error is what the store must
  // handle.
  const WriteFailureCase cases[] = {
      {"folder blocked by a file",
       [](const fs::path& folder, std::string& path) {
         WriteFile(folder / "blocker", "not a folder");
         path = (folder / "blocker" / "settings.txt").string();
       }},
      {"disk full",
       [](const fs::path&, std::string&) {
         // Stands in for a full disk: the store's file is larger than this, the log line is not.
         const rlimit limit{4096, 4096};
         ::signal(SIGXFSZ, SIG_IGN);
         ::setrlimit(RLIMIT_FSIZE, &limit);
       }},
      {"path is a folder",
       [](const fs::path& folder, std::string& path) {
         fs::create_directory(folder / "taken");
         path = (folder / "taken").string();
       }},
      {"file the game may not read",
       [](const fs::path& folder, std::string& path) {
         // Its folder is open to all, so only the file's own mode stops the save. Root reads
         // any file: the store is opened as nobody then.
         fs::permissions(folder, fs::perms::all);
         fs::permissions(path, fs::perms::none);
         if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::exit(5);
       }},
  };
  // The header (19 bytes), the coin line (7), 500 hero lines (4890) and the end line (4) make 4920
  // bytes, more than the limit of 4096.
  std::string old = "korvane-settings 1\ncoin=3\n";
  for (int i = 0; i < 500; ++i) old += "hero" + std::to_string(i) + "=1\n";
  old += "end\n";
  for (const WriteFailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(path_, old);
    std::string path = path_;
    // The expected text is matched against the child's error output, which is why the log is
    // echoed there. Exit code 0 means the store still returned the new value after the failed
    // save.
    EXPECT_EXIT(
        {
          c.prepare(folder_, path);
          Log::SetEcho(true);
          FileSettingsStore store(path);
          store.SetInt("coin", 7);
          store.Commit();
          std::exit(store.GetInt("coin") == 7 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "could not save .*settings.txt|could not save .*taken");
    EXPECT_EQ(ReadFile(path_), old);
    for (const auto& item : fs::directory_iterator(folder_)) {
      // A failed save has to remove its temporary file, and a file that could not be read must not
      // be set aside as damaged.
      const std::string name = item.path().filename().string();
      EXPECT_FALSE(name.starts_with("settings.txt.tmp") || name.find(".damaged-") != name.npos)
          << name;
    }
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
  }
}

// An empty optional means the variable is not set, which is a different case from one set to an
// empty string.
struct LocationCase {
  const char* name;
  std::string_view flag;
  std::optional<std::string> settings, xdgDataHome, home;
  std::string expected;
};

// These tests change the real environment of the process, so the values are saved first and put
// back afterwards, including the state of not being set.
class SettingsPathTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      // Copied into a string, because the pointer from getenv may no longer hold once the variable
      // is changed.
      saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    // Both lists have the same order, so the index pairs each name with its saved value.
    for (std::size_t i = 0; i < std::size(kNames); ++i) Set(kNames[i], saved_[i]);
  }
  static void Set(const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  static constexpr const char* kNames[] = {"KORVANE_SETTINGS", "XDG_DATA_HOME", "HOME"};
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(SettingsPathTest, FlagThenEnvironmentThenDataHomeThenHome) {
  const std::nullopt_t unset = std::nullopt;
  // Each source is tried only when those before it give nothing usable. A relative data home such
  // as "x" is passed over for the home folder, and "/x/" joins without a doubled slash. With
  // nothing set, the result is a plain file name in the working directory.
  const LocationCase cases[] = {
      {"flag wins", "/f/s.txt", "/e/s.txt", "/x", "/h", "/f/s.txt"},
      {"environment next", "", "/e/s.txt", "/x", "/h", "/e/s.txt"},
      {"data home next", "", unset, "/x", "/h", "/x/korvane/settings.txt"},
      {"data home with slash", "", unset, "/x/", "/h", "/x/korvane/settings.txt"},
      {"relative data home ignored", "", unset, "x", "/h", "/h/.local/share/korvane/settings.txt"},
      {"empty values ignored", "", "", "", "/h", "/h/.local/share/korvane/settings.txt"},
      {"home last", "", unset, unset, "/h", "/h/.local/share/korvane/settings.txt"},
      {"nothing set", "", unset, unset, unset, "settings.txt"},
  };
  for (const LocationCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All three are set or removed for each case, so nothing carries over from the one before.
    Set("KORVANE_SETTINGS", c.settings);
    Set("XDG_DATA_HOME", c.xdgDataHome);
    Set("HOME", c.home);
    EXPECT_EQ(ResolveSettingsPath(c.flag), c.expected);
  }
}

// The state after n writes of a child that raises the keys one at a time, round after round:
// any whole file is exactly such a state, and a later one never goes back.
constexpr int kCrashKeys = 64;
// Starting at 100 gives each name three digits, "key 100" to "key 163", so the order of the text
// is the order of the numbers.
std::string CrashKey(int i) {
  return "key " + std::to_string(100 + i);
}
// After 130 writes, two full rounds and two more are done: keys 0 and 1 hold 3, the others 2. The
// values add up to 130 again, which is how the number of writes is recovered from a file.
int CrashValue(long long writes, int i) {
  return static_cast<int>(writes / kCrashKeys + (i < writes % kCrashKeys ? 1 : 0));
}

[[noreturn]] void WriteForever(const std::string& path) {
  ::alarm(20);  // never outlives a test that failed to kill it
  FileSettingsStore store(path);
  long long writes = 0;
  // Goes on from the count an earlier child left behind; keys that were not written yet add 0.
  for (int i = 0; i < kCrashKeys; ++i) writes += store.GetInt(CrashKey(i));
  for (;; ++writes) {
    const int i = static_cast<int>(writes % kCrashKeys);
    // Raises one key by one. With 130 writes done it is key 2, which goes from 2 to 3.
    store.SetInt(CrashKey(i), CrashValue(writes + 1, i));
    // A commit after each write makes every saved file the state after one exact number of writes.
    store.Commit();
  }
}

// Counts log lines and not occurrences, so a line with the text twice counts once.
std::size_t LinesWith(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(Log::Lines().begin(), Log::Lines().end(),
                    [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

// A win made while the disk is full is kept and saved once the disk takes it: by a later
// change at once, by the commits that follow within a second, or when the store closes.
TEST_F(SettingsFileTest, AFailedSaveIsTriedAgainUntilItLasts) {
  const fs::path blocked = folder_ / "home";
  const std::string path = (blocked / "settings.txt").string();
  // With a plain file in place of the folder, nothing can be created under it. This also deletes a
  // store saved there earlier.
  const auto block = [&] {
    fs::remove_all(blocked);
    WriteFile(blocked, "a file where the folder should be");
  };
  const auto unblock = [&] {
    fs::remove(blocked);
    fs::create_directory(blocked);
  };
  block();
  {
    FileSettingsStore store(path);
    EXPECT_NE(store.saveProblem(), "") << "a home where nothing can be saved is told at once";
    store.SetInt("coin", 1050);
    store.Commit();
    EXPECT_NE(store.saveProblem(), "");
    // Enough commits for several tries, all of which fail, yet the log may not grow.
    for (int i = 0; i < 3 * FileSettingsStore::kRetryCommits; ++i) store.Commit();
    EXPECT_EQ(LinesWith("could not save"), 1u) << "told once, not at every try";
    unblock();
    // Nothing has changed since the last commit, so only the retry itself can bring the value to
    // the file.
    for (int i = 0; i < FileSettingsStore::kRetryCommits; ++i) store.Commit();
    EXPECT_EQ(store.saveProblem(), "");
    EXPECT_EQ(ReadFile(path), "korvane-settings 1\ncoin=1050\nend\n");
    EXPECT_EQ(LinesWith("is saved again"), 1u);

    block();
    store.SetInt("level", 3);
    store.Commit();
    EXPECT_NE(store.saveProblem(), "");
    unblock();
    store.SetInt("coin", 1100);  // the next change tries again at once
    store.Commit();
    EXPECT_EQ(store.saveProblem(), "");
    // The blocked folder took the old file with it, so the coin and level lines show that a save
    // writes the store's full state and not just the change.
    EXPECT_EQ(ReadFile(path), "korvane-settings 1\ncoin=1100\nlevel=3\nend\n");

    fs::remove(path);
    fs::create_directory(path);  // a save cannot replace a folder
    store.SetInt("coin", 1200);
    store.Commit();
    EXPECT_NE(store.saveProblem(), "");
    // Cleared without another commit, which leaves the save to the closing of the store.
    fs::remove(path);
  }
  EXPECT_EQ(ReadFile(path), "korvane-settings 1\ncoin=1200\nlevel=3\nend\n")
      << "closing the store saves what is left";
}

// Another name of the same file is the same progress: a second store through it is refused
// like a second window, before and after the first one has saved (a new file, locked too).
TEST_F(SettingsFileTest, AHardLinkToTheStoreIsRefusedLikeASecondWindow) {
  WriteFile(path_, "korvane-settings 1\ncoin=3\nend\n");
  FileSettingsStore first(path_);
  // A store that does open is closed again on return, so asking does not block later attempts.
  const auto refused = [&](const fs::path& other) {
    try {
      FileSettingsStore second(other.string());
    } catch (const SettingsStoreInUse&) {
      return true;
    }
    return false;
  };
  // Made before the save, this link shares the file that was opened.
  fs::create_hard_link(path_, folder_ / "other.txt");
  EXPECT_TRUE(refused(folder_ / "other.txt"));
  first.SetInt("coin", 4);
  first.Commit();
  // The save put a new file under the store's name. A link made now points to that one, while the
  // older link keeps the replaced file.
  fs::create_hard_link(path_, folder_ / "again.txt");
  EXPECT_TRUE(refused(folder_ / "again.txt"));
  EXPECT_FALSE(refused(folder_ / "other.txt")) << "the old file is no longer the store";
}

// A lock file made a folder still locks; one that is there and cannot be opened at all refuses
// the store, as without it two games would overwrite each other.
TEST_F(SettingsFileTest, TheStoreIsLockedOrRefused) {
  fs::create_directory(path_ + ".lock");
  {
    FileSettingsStore first(path_);
    EXPECT_THROW(FileSettingsStore second(path_), SettingsStoreInUse);
  }
  fs::remove(path_ + ".lock");
  WriteFile(path_ + ".lock", "");
  fs::permissions(path_ + ".lock", fs::perms::none);
  // With the folder open to all, only the lock file's own mode can be what stops the child.
  fs::permissions(folder_, fs::perms::all);
  // Exit code 3 is a refusal that names the lock, 4 a refusal for another reason, 5 a failure to
  // give up root, and 0 a store that opened without its lock.
  EXPECT_EXIT(
      {
        // Root opens any file: the store is opened as nobody then.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::exit(5);
        try {
          FileSettingsStore store(path_);
        } catch (const SettingsStoreRefused& e) {
          std::exit(std::string(e.what()).find("cannot lock") != std::string::npos ? 3 : 4);
        }
        std::exit(0);
      },
      testing::ExitedWithCode(3), "");
}

// Only regular files are read, and only up to a size no store reaches: a FIFO would wait for a
// writer, a device could give gigabytes. Each is left as it is, and nothing is saved over it.
TEST_F(SettingsFileTest, AFileThatIsNotARegularOneIsRefusedWithoutWaiting) {
  // The large file is 2 << 20 = 2097152 bytes, twice the limit named in the message.
  const struct Case {
    const char* name;
    void (*make)(const std::string& path);
    const char* said;
  } cases[] = {
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       "cannot be read (a FIFO, not a file)"},
      {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
       "cannot be read (a device, not a file)"},
      {"a file of two megabytes",
       [](const std::string& p) { WriteFile(p, std::string(2 << 20, 'x')); },
       "cannot be read (larger than 1048576 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log::Clear();
    fs::remove(path_);
    c.make(path_);
    {
      FileSettingsStore store(path_);
      EXPECT_NE(store.saveProblem(), "");
      // The change, the commit and the closing each give the store a chance to write over the
      // file, and none may.
      store.SetInt("coin", 5);
      store.Commit();
    }
    EXPECT_EQ(LinesWith(c.said), 1u) << (Log::Lines().empty() ? "" : Log::Lines()[0]);
    // A saved store with one coin entry would be a regular file of 30 bytes. The large file is
    // regular too, so the size tells them apart.
    EXPECT_FALSE(fs::is_regular_file(path_) && fs::file_size(path_) < 1000) << "not saved over";
    fs::remove(path_);
    // The separate text file is held to the same rule: reading it gives an empty text at once and
    // leaves the file there.
    c.make(ErasedProgressPath(path_));
    Log::Clear();
    EXPECT_EQ(FileSavedText(ErasedProgressPath(path_)).Read(), "");
    EXPECT_EQ(LinesWith("it is left as it is"), 1u);
    fs::remove(ErasedProgressPath(path_));
  }
}

// Opening the store clears the leftovers of both files, although nothing here opens the erased
// text itself.
TEST_F(SettingsFileTest, TheCopysLeftTemporariesGoWithTheStores) {
  WriteFile(folder_ / "settings.txt.tmp-99999", "left by a process killed while saving");
  WriteFile(folder_ / "settings.txt.erased.tmp-99999", "left while keeping erased progress");
  { FileSettingsStore store(path_); }
  EXPECT_FALSE(fs::exists(folder_ / "settings.txt.tmp-99999"));
  EXPECT_FALSE(fs::exists(folder_ / "settings.txt.erased.tmp-99999"));
}

TEST_F(SettingsFileTest, ProcessKilledWhileWritingLeavesTheOldOrTheNewStore) {
  const unsigned seed = std::random_device{}();
  // The seed differs from run to run, so a failure prints it along with the message.
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMicroseconds(0, 40000);
  long long lastWrites = 0;
  for (int attempt = 0; attempt < 50; ++attempt) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child never comes back from this call, so only the parent goes on with the test.
    if (child == 0) WriteForever(path_);
    // A wait of up to 40 milliseconds lets the kill fall before the first save, between two saves
    // or in the middle of one.
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    // Once the child has been waited for, it can write no more and its lock is gone, so the store
    // can be opened here.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that ended through its alarm or an error would have tested nothing, so only the kill
    // counts.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended by itself";

    // A missing file is fine while no save has been seen; after that it would mean a save removed
    // the old store before the new one was in place.
    if (!fs::exists(path_)) {
      ASSERT_EQ(lastWrites, 0) << "the store vanished after kill " << attempt;
      continue;
    }
    FileSettingsStore store(path_);
    // A torn file would be reported as damaged when it is opened, so the log has to stay empty.
    ASSERT_TRUE(Log::Lines().empty()) << "after kill " << attempt << ": " << Log::Lines()[0];
    long long writes = 0;
    for (int i = 0; i < kCrashKeys; ++i) writes += store.GetInt(CrashKey(i));
    for (int i = 0; i < kCrashKeys; ++i) {
      // The sum alone could hide a mix of two states; comparing key by key shows that all values
      // belong to the same write.
      ASSERT_EQ(store.GetInt(CrashKey(i)), CrashValue(writes, i)) << "after kill " << attempt;
    }
    // In the first round each write adds a key, so 10 writes leave 10 entries; from 64 writes on
    // there are 64.
    ASSERT_EQ(store.Entries().size(),
              static_cast<std::size_t>(std::min<long long>(writes, kCrashKeys)));
    // Each child starts from the state checked here, so a smaller count would mean that a
    // committed write was lost.
    ASSERT_GE(writes, lastWrites) << "the store went back after kill " << attempt;
    lastWrites = writes;
  }
  // More than 64 writes means that existing keys were overwritten too, and not only new ones
  // added.
  EXPECT_GT(lastWrites, kCrashKeys) << "the children wrote too little to prove anything";
}

}  // namespace
}  // namespace korvane
