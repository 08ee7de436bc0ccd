#pragma once
// Progress is never lost for good at once: erasing the store, or replacing it with an imported
// progress code, first keeps what it held aside (as a progress code) until the next erase, and
// RestoreErasedProgress brings exactly that back. Each goes ahead only once the copy (or, for a
// restore, the restored store) is durable; otherwise nothing changes and the reason is told.
#include <string>
#include <string_view>

#include "menu/progress_code.h"

namespace korvane {

class SavedText;
class SettingsStore;

// Keeps the store's progress aside, then erases the store; returns "", or why nothing was
// erased (the copy could not be saved). An empty store keeps nothing and leaves an earlier copy
// in place, so pressing erase twice does not lose the first erase's copy.
std::string EraseKeepingCopy(SettingsStore& store, SavedText& aside);

// Replaces the store's progress with a code's (read through `limits`), keeping the old progress
// aside as an erase does; returns "", or why the code is refused or the old progress could not
// be kept, and then nothing has changed. `adjusted` (if given) receives what the limits changed.
std::string ImportProgressCode(SettingsStore& store, SavedText& aside, std::string_view code,
                               const ProgressLimits& limits, std::string* adjusted = nullptr);

bool HasErasedProgress(const SavedText& aside);

// Puts the kept progress back in place of the store's, saves it, and only then drops the copy;
// returns "", or why nothing changed (no copy, a damaged one, which is left as it is, or a
// restored store that could not be saved, which leaves the store as it was and the copy kept).
std::string RestoreErasedProgress(SettingsStore& store, SavedText& aside);

}  // namespace korvane
