#pragma once
// The progress code: every key and value of the settings store as a short text a player can
// read aloud, type or paste on another device (format in docs/progress-code.md):
//
//   1KZ0W-4R7M1-...   Crockford base32 in groups of five, a version and a check at the end
//
// Reading forgives case, spaces and dashes, and O for 0, I and L for 1, and reads what a paste
// brings in place of them (look-alike dashes, no-break spaces, a byte order mark, full-width
// digits and letters) as the plain character; a code with a wrong, missing or extra character
// is refused with a message for the player that names a character no code has.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvane {

class SettingsStore;

using ProgressEntries = std::vector<std::pair<std::string, int>>;  // sorted by key

inline constexpr int kProgressCodeVersion = 1;

// The code of `entries` (every key once, as SettingsStore::Entries lists them).
std::string EncodeProgress(const ProgressEntries& entries);

// Reads a code into `entries` (sorted by key) and returns "", or returns why it is refused
// ("the code is damaged: ...") and leaves `entries` empty.
std::string DecodeProgress(std::string_view code, ProgressEntries& entries);

// Pasted text with every look-alike read as its plain character and the marks that show
// nothing left out; any other character is kept whole, so the reader can name it.
std::string PlainCodeText(std::string_view text);

// `body` (a code's characters before its check) with the check that fits it appended: what the
// fuzzer uses to reach the reader behind the check.
std::string SealProgressCode(std::string_view body);

// What play can make of a progress, from the content: a code is read through these limits.
struct ProgressLimits {
  int levels = 1;  // the level table's length: "level" runs 0 … levels
  int heroes = 0;  // heroes the shop sells: "hero" and "usehero" indices 0 … heroes - 1
};

// Brings the game's keys within what play writes: "level" within the table, coins 0 or more,
// upgrade levels 0 to 9, switches 0 or 1, heroes owned only where the shop sells them (the
// others dropped) and at most one hero equipped (the first owned one). Keys the game does not
// write are left as they are. Returns the keys it changed or left out, for the player ("" when
// none): "coin, usehero2, hero7".
std::string KeepWithinLimits(ProgressEntries& entries, const ProgressLimits& limits);

// The store afterwards holds exactly `entries`: one erase, then one write per entry.
void ReplaceProgress(SettingsStore& store, const ProgressEntries& entries);

}  // namespace korvane
