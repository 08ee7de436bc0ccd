#pragma once
// Content files are read only within bounds, so that no file can ask the game for more memory
// or stack than it has: a file larger than kMostContentBytes, one that is not a regular file (a
// FIFO would hang the start, a device such as /dev/zero would never end), and JSON nested deeper
// than kMostContentDepth are refused with a ContentError naming the file. The depth matters
// beyond the parser: copying, comparing and printing a JSON value recurse through its nesting.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/content_reader.h"

namespace korvane {

// The largest content table is about 15 KB; a thousand times that is still a table.
inline constexpr std::size_t kMostContentBytes = 16u << 20;
// The deepest table nests 6 levels (a clip's keys); the game reads nothing deeper than 10.
inline constexpr int kMostContentDepth = 64;

// The file's bytes; ContentError when it cannot be read, is not a regular file or is too large.
std::string ReadContentBytes(const std::filesystem::path& file);
// "" when `text` nests at most `most` levels of arrays and objects, else where it goes deeper
// ("nests deeper than 64 levels at line 1, column 65").
std::string NestingError(std::string_view text, int most = kMostContentDepth);
// The file read and parsed; ContentError naming it for each fault above or JSON it cannot parse.
ContentDocument ReadContentFile(const std::filesystem::path& file);

}  // namespace korvane
