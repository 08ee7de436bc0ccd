#pragma once
// The browser's settings store: one local storage entry per key, written at once on every
// change (local storage writes are synchronous and outlive the page).
//
//   korvane/<key>    the value as decimal text, "-2147483648" to "2147483647"
//
// In the key, every byte outside '!'..'~' and every '%' is written %XX (upper-case hex), so any
// key comes back exactly. An entry whose key or value cannot be read is damaged: it is moved
// aside to korvane-damaged/<its key>/<UTC time>[-n] (never over an earlier one), reported once
// on the log, and every readable entry is used. When storage refuses a write (private modes,
// a full quota) the value stays in memory for the run and the failure is logged.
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

  LocalStorageSettingsStore();  // reads every entry of the prefix
  int GetInt(std::string_view key) const override;
  void SetInt(std::string_view key, int value) override;
  void DeleteAll() override;
  std::vector<std::pair<std::string, int>> Entries() const override;

 private:
  void Load();

  MemorySettingsStore values_;
  // Damaged entries that could not be moved aside: writing over them would lose them.
  std::set<std::string, std::less<>> keptInPlace_;
};

}  // namespace korvane
