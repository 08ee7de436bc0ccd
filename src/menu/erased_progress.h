#pragma once
// Progress is never lost for good at once: erasing the store, or replacing it with an imported
// progress code, first keeps what it held aside (as a progress code) until the next erase, and
// RestoreErasedProgress brings exactly that back.
#include <string>
#include <string_view>

#include "menu/progress_code.h"

namespace korvane {

class SavedText;
class SettingsStore;

// Keeps the store's progress aside, then erases the store. An empty store keeps nothing and
// leaves an earlier copy in place, so pressing erase twice does not lose the first erase's copy.
void EraseKeepingCopy(SettingsStore& store, SavedText& aside);

// Replaces the store's progress with a code's, keeping the old progress aside as an erase
// does; returns "", or why the code is refused, and then nothing has changed.
std::string ImportProgressCode(SettingsStore& store, SavedText& aside, std::string_view code);

bool HasErasedProgress(const SavedText& aside);

// Puts the kept progress back in place of the store's and drops the copy; returns "", or why
// nothing changed (no copy, or a damaged one, which is left as it is).
std::string RestoreErasedProgress(SettingsStore& store, SavedText& aside);

}  // namespace korvane
