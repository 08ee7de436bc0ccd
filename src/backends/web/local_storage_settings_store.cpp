#include "backends/web/local_storage_settings_store.h"

#include <charconv>
#include <ctime>

#include "backends/web/web_library.h"
#include "platform/log.h"

namespace korvane {
namespace {

using Store = LocalStorageSettingsStore;

// The game's key behind the prefix, encoded as the desktop's file has it.
std::string StorageKey(std::string_view key) {
  return std::string(Store::kPrefix) + EncodeSettingsKey(key);
}

// Takes the whole text or nothing: "12a" stops short of the end, "2147483648" is out of range and
// an empty text holds no number. `value` may have changed even when the answer is false.
bool ParseValue(std::string_view text, int& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty() &&
         text[0] != '+';
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  return stamp;
}

void ReportDamaged(const std::string& shown, const std::string& fault, const std::string& aside) {
  Log::Write("settings: local storage entry " + shown + " is damaged (" + fault + ")" +
             (aside.empty()
                  ? " and could not be kept aside; it is left as it is and not written over"
                  : "; kept aside as " + aside));
}

}  // namespace

LocalStorageSettingsStore::LocalStorageSettingsStore() {
  Load();
}

int LocalStorageSettingsStore::GetInt(std::string_view key) const {
  return values_.GetInt(key);
}

void LocalStorageSettingsStore::SetInt(std::string_view key, int value) {
  values_.SetInt(key, value);
  changed_ = newChange_ = true;
}

void LocalStorageSettingsStore::DeleteAll() {
  values_.DeleteAll();
  changed_ = newChange_ = true;
}

std::vector<std::pair<std::string, int>> LocalStorageSettingsStore::Entries() const {
  return values_.Entries();
}

// As the file's store: a failed save stays to be done, tried again at the next change or once
// in kRetryCommits commits; a failure is logged when it first happens or changes.
void LocalStorageSettingsStore::Commit() {
  if (!changed_ || !available_) return;
  if (!newChange_ && ++idleCommits_ < kRetryCommits) return;
  newChange_ = false;
  idleCommits_ = 0;
  const std::string why = Save();
  if (why.empty()) {
    changed_ = false;
    problem_.clear();
    return;
  }
  if (why != problem_)
    Log::Write("settings: could not save the progress in local storage (" + why +
               "); kept in memory until it can be saved");
  problem_ = why;
}

// Room for the journal and for every entry that is new or changed is asked for first, so a
// commit that cannot fit writes nothing: the entries, or an earlier journal, stay as they were.
// Once the journal is written it is the store; entries that then fail to land leave it in place.
std::string LocalStorageSettingsStore::Save() {
  if (!web::StorageOwned()) return "another tab has the progress";
  const std::vector<std::pair<std::string, int>> entries = values_.Entries();
  const std::string journal = SettingsFileText(entries);
  std::size_t room = kJournal.size() + journal.size();
  for (const auto& [key, value] : entries) {
    const std::string storageKey = StorageKey(key);
    const std::string text = std::to_string(value);
    if (web::StorageGet(storageKey) != text) room += storageKey.size() + text.size();
  }
  if (!web::StorageRoom(room)) return "the browser's storage is full";
  if (!web::StorageSet(std::string(kJournal), journal)) return "the browser refused the write";
  if (Apply(entries)) web::StorageRemove(std::string(kJournal));
  return {};
}

// Brings the entries in line with `entries`; false when storage refused a write.
bool LocalStorageSettingsStore::Apply(const std::vector<std::pair<std::string, int>>& entries) {
  bool whole = true;
  std::set<std::string, std::less<>> wanted;
  for (const auto& [key, value] : entries) {
    const std::string storageKey = StorageKey(key);
    const std::string text = std::to_string(value);
    wanted.insert(storageKey);
    // Entries that already match are skipped, so changing one value writes the journal and one
    // entry.
    if (web::StorageGet(storageKey) == text) continue;
    if (keptInPlace_.contains(storageKey)) {
      Log::Write("settings: could not save local storage entry " + storageKey +
                 " (the damaged entry there could not be kept aside); the change is kept in "
                 "memory for this run only");
    } else if (!web::StorageSet(storageKey, text)) {
      // The loop goes on past a refusal, and the false result makes the caller leave the journal
      // for the next start.
      whole = false;
    }
  }
  // This is how DeleteAll reaches storage: with nothing wanted, the entries under the prefix go,
  // except those kept in place.
  for (const std::string& storageKey : web::StorageKeys(kPrefix))
    if (!wanted.contains(storageKey) && !keptInPlace_.contains(storageKey))
      web::StorageRemove(storageKey);
  return whole;
}

// A journal left by a page closed in mid-commit holds the whole store as it was to be, and
// while it exists it is the store: the entries are brought in line with it, and where storage
// refuses that, the game plays on from the journal's entries and keeps it for the next start.
// Returns whether the journal's entries are the store's.
bool LocalStorageSettingsStore::FinishJournal(const std::string& stamp) {
  const std::string journal(kJournal);
  if (!web::StorageHas(journal)) return false;
  SettingsEntries entries;
  const std::string fault = ParseSettingsFile(web::StorageGet(journal), entries);
  if (!fault.empty()) {
    ReportDamaged(journal, fault,
                  web::StorageKeepAside(journal, std::string(kDamagedPrefix) + "journal/" + stamp));
    return false;
  }
  if (Apply({entries.begin(), entries.end()})) {
    web::StorageRemove(journal);
    return false;
  }
  for (const auto& [key, value] : entries) values_.SetInt(key, value);
  Log::Write("settings: an unfinished save's journal cannot be finished; it is kept and played");
  return true;
}

void LocalStorageSettingsStore::Load() {
  available_ = web::StorageAvailable();
  if (!available_) {
    problem_ = "the browser offers no local storage";
    Log::Write("settings: the browser offers no local storage; progress is kept for this run only");
    return;
  }
  const std::string stamp = UtcStamp();
  for (const web::OddKey& odd :
       web::StorageSetAsideOddKeys(kPrefix, std::string(kDamagedPrefix) + "odd-key/" + stamp))
    ReportDamaged(odd.shown, "the key holds characters no store writes", odd.aside);
  const bool fromJournal = FinishJournal(stamp);
  for (const std::string& storageKey : web::StorageKeys(kPrefix)) {
    const std::string text = web::StorageGet(storageKey);
    std::string key;
    int value = 0;
    std::string fault;
    if (!DecodeSettingsKey(std::string_view(storageKey).substr(kPrefix.size()), key)) {
      fault = "the key is not one the game writes";
    } else if (!ParseValue(text, value)) {
      fault = "the value is not a 32-bit whole number";
    } else {
      if (!fromJournal) values_.SetInt(key, value);
      continue;
    }
    const std::string aside = web::StorageKeepAside(
        storageKey, std::string(kDamagedPrefix) + storageKey.substr(kPrefix.size()) + "/" + stamp);
    if (aside.empty()) keptInPlace_.insert(storageKey);
    ReportDamaged(storageKey, fault, aside);
  }
}

}  // namespace korvane
