#pragma once
// The progress code: every key and value of the settings store as a short text a player can
// read aloud, type or paste on another device (format in docs/progress-code.md):
//
//   1KZ0W-4R7M1-...   Crockford base32 in groups of five, a version and a check at the end
//
// Reading forgives case, spaces and dashes, and O for 0, I and L for 1; a code with a wrong,
// missing or extra character is refused with a message for the player.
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

// `body` (a code's characters before its check) with the check that fits it appended: what the
// fuzzer uses to reach the reader behind the check.
std::string SealProgressCode(std::string_view body);

// The store afterwards holds exactly `entries`: one erase, then one write per entry.
void ReplaceProgress(SettingsStore& store, const ProgressEntries& entries);

}  // namespace korvane
