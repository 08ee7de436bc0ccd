// The replay reader on any bytes: it reads a whole replay or refuses with ReplayError, nothing
// else; what it reads writes back to bytes that read the same. Each input is also read with a
// good checksum put after it, so that the fuzzer reaches the fields behind the checksum.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/replay/replay_format.h"

namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

void Read(std::string_view bytes) {
  try {
    const korvane::Replay replay = korvane::DecodeReplay(bytes);
    Require(korvane::DecodeReplay(korvane::EncodeReplay(replay)) == replay);
  } catch (const korvane::ReplayError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Read(bytes);
  std::string sealed(bytes);
  const std::uint64_t sum = korvane::Fnv1a(sealed) & 0xffffffffu;
  for (int i = 0; i < 4; ++i) sealed.push_back(static_cast<char>(sum >> (8 * i)));
  Read(sealed);
  return 0;
}
