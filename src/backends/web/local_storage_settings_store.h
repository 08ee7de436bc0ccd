#pragma once
// The browser's settings store: one local storage entry per key, and a journal that makes each
// commit all or nothing.
//
//   korvane/<key>      the value as decimal text, "-2147483648" to "2147483647"
//   korvane-journal    while a commit is under way: the whole store, as the settings file's text
//
// In the key, every byte outside '!'..'~' and every '%' is written %XX (upper-case hex), so any
// key comes back exactly. A commit writes the journal first (one setItem lands whole or not at
// all), then brings the entries in line with it and removes it; a page closed in between leaves
// the journal, and the next start finishes the commit before it reads the entries.
//
// An entry under the prefix that no store writes (a key with other characters, NUL or lone
// surrogates included, a bad escape, a value that is not a 32-bit whole number, of any size) is
// damaged: it is moved aside to a free name under korvane-damaged/, reported once on the log,
// and every readable entry is used. Keys outside the prefix (other pages of the site) are never
// read or touched. When storage refuses a write (private modes, a full quota, another tab owns
// the progress) the values stay in memory for the run and the failure is logged.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings_store.h"

namespace korvane {

class LocalStorageSettingsStore : public SettingsStore {
 public:
  static constexpr std::string_view kPrefix = "korvane/";
  static constexpr std::string_view kDamagedPrefix = "korvane-damaged/";
  static constexpr std::string_view kJournal = "korvane-journal";

  LocalStorageSettingsStore();  // finishes a commit left undone, then reads every entry
  int GetInt(std::string_view key) const override;
  void SetInt(std::string_view key, int value) override;
  void DeleteAll() override;
  std::vector<std::pair<std::string, int>> Entries() const override;
  void Commit() override;

 private:
  void Load();
  void FinishJournal(const std::string& stamp);
  bool Apply(const std::vector<std::pair<std::string, int>>& entries);

  MemorySettingsStore values_;
  bool available_ = false;
  bool changed_ = false;
  // Damaged entries that could not be moved aside: writing over them would lose them.
  std::set<std::string, std::less<>> keptInPlace_;
};

}  // namespace korvane
