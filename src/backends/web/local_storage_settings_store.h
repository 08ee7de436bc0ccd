#pragma once
// The browser's settings store: one local storage entry per key, and a journal that makes each
// commit all or nothing.
//
//   korvane/<key>      the value as decimal text, "-2147483648" to "2147483647"
//   korvane-journal    while a commit is under way: the whole store, as the settings file's text
//
// In the key, every byte outside '!'..'~' and every '%' is written %XX (upper-case hex), so any
// key comes back exactly. A commit first asks for room for all it will write (a probe entry of
// that size) and writes nothing when it does not fit; then it writes the journal (one setItem
// lands whole or not at all), brings the entries in line with it and removes it. While a
// journal exists it is the store: a page closed in between leaves it, and the next start
// finishes it before it reads the entries, or, when storage refuses that, plays on from the
// journal's entries and keeps it.
//
// An entry under the prefix that no store writes (a key with other characters, NUL or lone
// surrogates included, a bad escape, a value that is not a 32-bit whole number, of any size) is
// damaged: it is moved aside to a free name under korvane-damaged/, reported once on the log,
// and every readable entry is used. Keys outside the prefix (other pages of the site) are never
// read or touched. When storage refuses a write (private modes, a full quota, another tab owns
// the progress) the values stay in memory, the failure is logged and shown (saveProblem), and
// the save is tried again by a later commit.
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
  std::string_view saveProblem() const override { return problem_; }

 private:
  static constexpr int kRetryCommits = 60;

  void Load();
  bool FinishJournal(const std::string& stamp);
  bool Apply(const std::vector<std::pair<std::string, int>>& entries);
  std::string Save();  // "" or why nothing was written

  MemorySettingsStore values_;
  bool available_ = false;
  bool changed_ = false;    // something is not in storage yet
  bool newChange_ = false;  // written since the last attempt to save
  int idleCommits_ = 0;     // commits since a failed save without a new change
  std::string problem_;     // why the last save failed; "" when saved
  // Damaged entries that could not be moved aside: writing over them would lose them.
  std::set<std::string, std::less<>> keptInPlace_;
};

}  // namespace korvane
