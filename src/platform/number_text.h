#pragma once
// A number in the general form a stream prints by default, without a stream: six significant
// digits, no trailing zeros (120 reads "120", 1.5 reads "1.5"). Streams and the locale they
// bring would be a tenth of the browser's WebAssembly.
#include <cstdio>
#include <string>

namespace korvane {

inline std::string NumberText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace korvane
