#include "menu/erased_progress.h"

#include "platform/saved_text.h"
#include "platform/settings_store.h"

namespace korvane {
namespace {
// "" once the store's progress is kept aside (or there is none to keep), else why not.
std::string KeepAside(const SettingsStore& store, SavedText& aside) {
  const ProgressEntries entries = store.Entries();
  if (entries.empty()) return {};
  const std::string error = aside.Write(EncodeProgress(entries));
  return error.empty() ? "" : "the progress it replaces could not be kept aside (" + error + ")";
}
}  // namespace

std::string EraseKeepingCopy(SettingsStore& store, SavedText& aside) {
  if (std::string error = KeepAside(store, aside); !error.empty()) return error;
  store.DeleteAll();
  return {};
}

std::string ImportProgressCode(SettingsStore& store, SavedText& aside, std::string_view code,
                               const ProgressLimits& limits, std::string* adjusted) {
  ProgressEntries entries;
  if (std::string fault = DecodeProgress(code, entries); !fault.empty()) return fault;
  std::string changed = KeepWithinLimits(entries, limits);
  if (std::string error = KeepAside(store, aside); !error.empty()) return error;
  ReplaceProgress(store, entries);
  if (adjusted != nullptr) *adjusted = std::move(changed);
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
  const ProgressEntries before = store.Entries();
  ReplaceProgress(store, entries);
  store.Commit();
  // The copy goes only once the progress it held lasts again; until then the store goes back
  // to what it held, which a later commit saves.
  if (const std::string_view problem = store.saveProblem(); !problem.empty()) {
    std::string why = "the restored progress could not be saved (" + std::string(problem) + ")";
    ReplaceProgress(store, before);
    return why;
  }
  aside.Write("");
  return {};
}

}  // namespace korvane
