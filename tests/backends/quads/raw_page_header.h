#pragma once
// The start of a raw atlas page file (backends/quads/atlas_art.h), for tests that write one.
#include <cstdint>
#include <string>

namespace korvane {

inline std::string RawPageHeader(std::uint32_t w, std::uint32_t h, const char* magic = "KVRGBA01") {
  std::string bytes(magic, 8);
  for (const std::uint32_t value : {w, h})
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<char>((value >> shift) & 0xff));
  return bytes;
}

}  // namespace korvane
