// The daily code's reader on any text: it reads a code or says why not, never more; what it
// reads makes a code that reads the same. Each input is also read as the letters of its bytes
// with a good checksum after them, so that the fuzzer reaches the fields behind the checksum.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/replay/daily_code.h"

namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

void Read(std::string_view text) {
  korvane::Replay replay;
  korvane::DailyClaim claim;
  if (!korvane::ReadDailyCode(text, replay, claim).empty()) return;
  replay.contentHash = claim.content;
  std::string error;
  const std::string again = korvane::MakeDailyCode(replay, claim.waves, error);
  Require(error.empty());
  korvane::Replay back;
  korvane::DailyClaim backClaim;
  Require(korvane::ReadDailyCode(again, back, backClaim).empty());
  back.contentHash = backClaim.content;
  Require(back == replay && backClaim.day == claim.day && backClaim.waves == claim.waves);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Read(bytes);
  std::string sealed(bytes);
  const std::uint64_t sum = korvane::Fnv1a(sealed) & 0xffffffffu;
  for (int i = 0; i < 4; ++i) sealed.push_back(static_cast<char>(sum >> (8 * i)));
  Read(std::string(korvane::kDailyCodePrefix) + korvane::Base32(sealed));
  return 0;
}
