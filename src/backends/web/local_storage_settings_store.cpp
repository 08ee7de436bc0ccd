#include "backends/web/local_storage_settings_store.h"

#include <charconv>
#include <cstdlib>
#include <ctime>

#include "backends/web/web_library.h"
#include "platform/log.h"

namespace korvane {
namespace {

// The game's key behind the prefix, encoded as the desktop's file has it.
std::string StorageKey(std::string_view key) {
  return std::string(LocalStorageSettingsStore::kPrefix) + EncodeSettingsKey(key);
}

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

// A fresh aside key for the damaged entry, or "" when storage refused to keep it.
std::string KeepAside(const std::string& storageKey, const std::string& text) {
  const std::string base = std::string(LocalStorageSettingsStore::kDamagedPrefix) +
                           storageKey.substr(LocalStorageSettingsStore::kPrefix.size()) + "/" +
                           UtcStamp();
  for (int n = 1;; ++n) {
    const std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
    if (web::StorageHas(candidate)) continue;
    if (!web::StorageSet(candidate, text)) return {};
    web::StorageRemove(storageKey);
    return candidate;
  }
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
  const std::string storageKey = StorageKey(key);
  if (keptInPlace_.contains(storageKey)) {
    Log::Write("settings: could not save local storage entry " + storageKey +
               " (the damaged entry there could not be kept aside); the change is kept in memory "
               "for this run only");
  } else if (!web::StorageSet(storageKey, std::to_string(value))) {
    Log::Write("settings: could not save local storage entry " + storageKey +
               " (the browser refused the write); the change is kept in memory for this run only");
  }
}

void LocalStorageSettingsStore::DeleteAll() {
  values_.DeleteAll();
  for (const std::string& storageKey : web::StorageKeys(kPrefix))
    if (!keptInPlace_.contains(storageKey)) web::StorageRemove(storageKey);
}

std::vector<std::pair<std::string, int>> LocalStorageSettingsStore::Entries() const {
  return values_.Entries();
}

void LocalStorageSettingsStore::Load() {
  if (!web::StorageAvailable()) {
    Log::Write("settings: the browser offers no local storage; progress is kept for this run only");
    return;
  }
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
      values_.SetInt(key, value);
      continue;
    }
    const std::string aside = KeepAside(storageKey, text);
    if (aside.empty()) {
      keptInPlace_.insert(storageKey);
      Log::Write("settings: local storage entry " + storageKey + " is damaged (" + fault +
                 ") and could not be kept aside; it is left as it is and not written over");
    } else {
      Log::Write("settings: local storage entry " + storageKey + " is damaged (" + fault +
                 "); kept aside as " + aside);
    }
  }
}

}  // namespace korvane
