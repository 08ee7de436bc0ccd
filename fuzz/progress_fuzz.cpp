// The progress code reader on any text, as it is and with the check that fits it appended. A
// code it takes must import into a store as exactly the entries it read brought within the
// limits of play (which leave entries within them as they are), and encode again to a code that
// reads the same; a code it refuses must leave the store and the copy kept aside untouched. The
// same bytes, cut into keys and values, must survive a round trip through the encoder.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "menu/erased_progress.h"
#include "menu/progress_code.h"
#include "platform/saved_text.h"
#include "platform/settings_store.h"

namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

// Entries from bytes: a length byte, that many key bytes, four value bytes; repeated keys keep
// the first value, as a store holds each key once.
korvane::ProgressEntries EntriesOf(std::string_view bytes) {
  korvane::MemorySettingsStore store;
  while (!bytes.empty()) {
    const std::size_t length = static_cast<unsigned char>(bytes[0]) % 16;
    bytes.remove_prefix(1);
    if (bytes.size() < length + 4) break;
    const std::string key(bytes.substr(0, length));
    std::int32_t value = 0;
    std::memcpy(&value, bytes.data() + length, 4);
    bytes.remove_prefix(length + 4);
    if (store.Entries().size() < 64 && store.GetInt(key) == 0) store.SetInt(key, value);
  }
  return store.Entries();
}

// Reads `text` as a code typed into the menu's import.
void Read(std::string_view text) {
  korvane::MemorySettingsStore store;
  store.SetInt("coin", 7);
  korvane::MemorySavedText aside;
  aside.Write("earlier");
  korvane::ProgressEntries read;
  const std::string fault = korvane::DecodeProgress(text, read);
  const korvane::ProgressLimits limits{20, 4};
  std::string adjusted;
  const std::string imported = korvane::ImportProgressCode(store, aside, text, limits, &adjusted);
  Require(imported == fault);
  if (fault.empty()) {
    korvane::ProgressEntries within = read;
    Require(korvane::KeepWithinLimits(within, limits) == adjusted);
    Require(store.Entries() == within);
    korvane::ProgressEntries twice = within;
    Require(korvane::KeepWithinLimits(twice, limits).empty() && twice == within);
    korvane::ProgressEntries again;
    Require(korvane::DecodeProgress(korvane::EncodeProgress(read), again).empty() && again == read);
  } else {
    Require(read.empty());
    Require(store.Entries() == korvane::ProgressEntries{{"coin", 7}} && aside.Read() == "earlier");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Read(text);
  // Almost no damaged text passes the check; sealed, it reaches the reader behind it.
  Read(korvane::SealProgressCode(text));

  const korvane::ProgressEntries entries = EntriesOf(text);
  korvane::ProgressEntries back;
  Require(korvane::DecodeProgress(korvane::EncodeProgress(entries), back).empty() &&
          back == entries);
  return 0;
}
