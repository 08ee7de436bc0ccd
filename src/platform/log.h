#pragma once
// The debug log: every line is kept in memory for tests and the headless runner to read
// (unless keeping is off, for runs where nothing reads them), and echoed when echo is on.
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

class Log {
 public:
  static void Write(std::string_view line);        // appends one line
  static const std::vector<std::string>& Lines();  // every line since the last Clear
  static void Clear();                             // forgets the kept lines
  // Echo lines to stderr, or to stdout where stderr means an error (the browser's console).
  static void SetEcho(bool echo, bool toStandardOutput = false);  // default off
  static bool SetKeep(bool keep);               // keep lines (default on); the last setting
  static bool Contains(std::string_view line);  // a kept line equals `line`
};

// `s` in double quotes, as messages name the file, key or object they speak of.
std::string Quoted(std::string_view s);

}  // namespace korvane
