/*
 * Puts one spare copy of the progress between the player and a loss. Erasing and importing both go
 * through KeepAside before they touch the store, and a newer copy overwrites the older. Restoring
 * decodes the copy, replaces the store and then blanks the text, since empty text stands for no
 * copy.
 */
#include "menu/erased_progress.h"

#include "platform/saved_text.h"
#include "platform/settings_store.h"

namespace korvane {
namespace {
void KeepAside(const SettingsStore& store, SavedText& aside) {
  const ProgressEntries entries = store.Entries();
  if (!entries.empty()) aside.Write(EncodeProgress(entries));
}
}  // namespace

void EraseKeepingCopy(SettingsStore& store, SavedText& aside) {
  KeepAside(store, aside);
  store.DeleteAll();
}

std::string ImportProgressCode(SettingsStore& store, SavedText& aside, std::string_view code) {
  ProgressEntries entries;
  // Decoding comes first, so a refused code reaches neither the store nor the copy.
  if (std::string fault = DecodeProgress(code, entries); !fault.empty()) return fault;
  KeepAside(store, aside);
  ReplaceProgress(store, entries);
  return {};
}

bool HasErasedProgress(const SavedText& aside) {
  return !aside.Read().empty();
}

std::string RestoreErasedProgress(SettingsStore& store, SavedText& aside) {
  const std::string kept = aside.Read();
  if (kept.empty()) return "no erased progress is kept";
  ProgressEntries entries;
  if (std::string fault = DecodeProgress(kept, entries); !fault.empty())
    return "the kept copy of erased progress cannot be read (" + fault + ")";
  ReplaceProgress(store, entries);
  // The copy goes only once the progress it held lasts again.
  store.Commit();
  aside.Write("");
  return {};
}

}  // namespace korvane
