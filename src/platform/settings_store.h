#pragma once
// The settings store: the game's only saved progress, 32-bit integers by text key.
// A key never written reads 0, which the game treats as the new-player state.
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvane {

// Abstract so the desktop keeps a file and the browser build its local storage.
// A change is seen at once and lasts from the next Commit, which makes every change since the
// last one last together, in the order made, or none of them: an operation that writes several
// keys (a win's level and coins) never leaves half of them. The engine commits at the end of
// every frame. A commit that fails keeps every change and is tried again by a later one.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual int GetInt(std::string_view key) const = 0;                    // 0 when never written
  virtual void SetInt(std::string_view key, int value) = 0;              // lasts from Commit
  virtual void DeleteAll() = 0;                                          // lasts from Commit
  virtual std::vector<std::pair<std::string, int>> Entries() const = 0;  // sorted by key
  virtual void Commit() {}
  // Why what the player has done does not last (a full disk, an unwritable folder), or "" once
  // every change is saved; the game shows it on screen while it holds.
  virtual std::string_view saveProblem() const { return {}; }
};

// Keeps everything in memory; for tests and for runs that must leave nothing on disk. Its
// entries are a sorted list with room for the game's keys (all short enough to live in their
// strings), so a key written for the first time at the end of a battle allocates nothing.
class MemorySettingsStore : public SettingsStore {
 public:
  MemorySettingsStore() { values_.reserve(64); }

  int GetInt(std::string_view key) const override;
  void SetInt(std::string_view key, int value) override;
  void DeleteAll() override;
  std::vector<std::pair<std::string, int>> Entries() const override;

 private:
  std::vector<std::pair<std::string, int>> values_;  // by key
};

// Thrown when a store cannot be opened safely; the message is for the player.
class SettingsStoreRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Thrown when another process already has the store open (through any path, a link or another
// name of the same file): two of them would each write their own progress over the other's.
class SettingsStoreInUse : public SettingsStoreRefused {
 public:
  explicit SettingsStoreInUse(const std::string& path);
};

// One text file, rewritten whole and atomically at each commit (format in settings_store.cpp).
// The process holds a lock beside it (<file>.lock), and one on the file itself, for as long as
// the store is open; a lock file that cannot be opened in a folder that can be written refuses
// the store (SettingsStoreRefused). A damaged file is kept aside under a new name and its
// readable entries are used; a file that is not a regular one, or cannot be read, is left as
// it is. Failures are reported on the log and never stop the game: the values stay in memory,
// and a save that failed is tried again at the next commit that brings a change, or after
// kRetryCommits commits (a second of frames), and when the store closes.
class FileSettingsStore : public SettingsStore {
 public:
  static constexpr int kRetryCommits = 60;
  static constexpr std::size_t kMostBytes = 1 << 20;  // a store's text is a few hundred bytes

  explicit FileSettingsStore(std::string path);  // locks, then reads the file if present
  ~FileSettingsStore() override;                 // saves what is left
  FileSettingsStore(const FileSettingsStore&) = delete;
  FileSettingsStore& operator=(const FileSettingsStore&) = delete;

  const std::string& path() const { return path_; }
  int GetInt(std::string_view key) const override;
  void SetInt(std::string_view key, int value) override;
  void DeleteAll() override;
  std::vector<std::pair<std::string, int>> Entries() const override;
  void Commit() override;
  std::string_view saveProblem() const override { return problem_; }

 private:
  void Lock();
  void Load();
  void Save();
  void LockFile(int fd);  // takes the lock on the store's file itself

  std::string path_;
  std::string file_;  // what is written: path_, or the file its symbolic link leads to
  MemorySettingsStore values_;
  int lockFd_ = -1;
  int fileFd_ = -1;  // the store's file, locked, so another name of it (a hard link) is refused
  bool changed_ = false;    // something is not on disk yet
  bool newChange_ = false;  // written since the last attempt to save
  int idleCommits_ = 0;     // commits since a failed save without a new change
  std::string problem_;     // why the last save failed, or why none can succeed; "" when saved
  std::string logged_;      // the save failure last logged
  // Why the file there must not be written over (a damaged file that could not be kept aside,
  // a file the game may not read), or "".
  std::string mustNotOverwrite_;
};

using SettingsEntries = std::map<std::string, int, std::less<>>;

// A key as the stores write it: printable ASCII as it is, every other byte (and '%', '=') as
// %XX. Decoding fails on text no store would write.
std::string EncodeSettingsKey(std::string_view key);
bool DecodeSettingsKey(std::string_view text, std::string& key);

// The file's text for `entries` (sorted by key), as FileSettingsStore writes it.
std::string SettingsFileText(const std::vector<std::pair<std::string, int>>& entries);
// Reads every entry it can from a file's text into `entries` and returns the first fault
// ("line 3: not a 32-bit whole number"), or "" for a whole file.
std::string ParseSettingsFile(std::string_view text, SettingsEntries& entries);

// The store's file: the flag value if given, else env KORVANE_SETTINGS, else
// $XDG_DATA_HOME/korvane/settings.txt, else ~/.local/share/korvane/settings.txt ($HOME),
// else settings.txt in the working folder. Creates no folders.
std::string ResolveSettingsPath(std::string_view flagValue);

// Where the copy of erased progress is kept beside the store's file: <settings path>.erased.
std::string ErasedProgressPath(std::string_view settingsPath);

// Replaces a file whole and atomically, the way the store saves itself; "" or what failed.
std::string ReplaceFileAtomically(const std::string& path, std::string_view text);

// Reads a regular file of at most `most` bytes whole; "" or what failed ("not a regular file",
// "larger than ..."), with `missing` set when there is no file at all. A FIFO or a device is
// never read, so it cannot hang the game or feed it gigabytes.
std::string ReadRegularFile(const std::string& path, std::size_t most, std::string& text,
                            bool& missing);

}  // namespace korvane
