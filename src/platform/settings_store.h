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
// every frame.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual int GetInt(std::string_view key) const = 0;                    // 0 when never written
  virtual void SetInt(std::string_view key, int value) = 0;              // lasts from Commit
  virtual void DeleteAll() = 0;                                          // lasts from Commit
  virtual std::vector<std::pair<std::string, int>> Entries() const = 0;  // sorted by key
  virtual void Commit() {}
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

// Thrown when another process already has the store open: two of them would each write
// their own progress over the other's.
class SettingsStoreInUse : public std::runtime_error {
 public:
  explicit SettingsStoreInUse(const std::string& path);
};

// One text file, rewritten whole and atomically at each commit (format in settings_store.cpp).
// The process holds a lock beside it (<file>.lock) for as long as the store is open. A damaged
// file is kept aside under a new name and its readable entries are used; failures are reported
// on the log and never stop the game: the values stay in memory for the run.
class FileSettingsStore : public SettingsStore {
 public:
  explicit FileSettingsStore(std::string path);  // locks, then reads the file if present
  ~FileSettingsStore() override;                 // commits what is left
  FileSettingsStore(const FileSettingsStore&) = delete;
  FileSettingsStore& operator=(const FileSettingsStore&) = delete;

  const std::string& path() const { return path_; }
  int GetInt(std::string_view key) const override;
  void SetInt(std::string_view key, int value) override;
  void DeleteAll() override;
  std::vector<std::pair<std::string, int>> Entries() const override;
  void Commit() override;

 private:
  void Lock();
  void Load();
  void Save();

  std::string path_;
  std::string file_;  // what is written: path_, or the file its symbolic link leads to
  MemorySettingsStore values_;
  int lockFd_ = -1;
  bool changed_ = false;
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

}  // namespace korvane
