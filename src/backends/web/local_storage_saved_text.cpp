/*
 * Keeps one text in memory, read from its local storage entry at construction, and carries each
 * write through to that entry, where an empty text removes it.
 */
#include "backends/web/local_storage_saved_text.h"

#include "backends/web/web_library.h"
#include "platform/log.h"

namespace korvane {

LocalStorageSavedText::LocalStorageSavedText(std::string key) : key_(std::move(key)) {
  if (web::StorageAvailable()) text_ = web::StorageGet(key_);
}

std::string LocalStorageSavedText::Write(std::string_view text) {
  // Set before storage is tried, so Read returns the new text even after a refused write.
  text_ = text;
  if (text.empty()) {
    web::StorageRemove(key_);
    return {};
  }
  if (web::StorageSet(key_, text_)) return {};
  Log::Write("settings: could not save local storage entry " + key_ +
             " (the browser refused the write); it is kept in memory for this run only");
  return "the browser refused the write";
}

}  // namespace korvane
