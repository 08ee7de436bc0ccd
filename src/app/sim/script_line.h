#pragma once
// One line of a scenario script, split into words. Spaces and tabs separate words; a `#` outside
// double quotes starts a comment. Inside double quotes, spaces and `#` belong to the word and a
// backslash takes the next character as it is (\" is a quote, \\ a backslash).
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// A line the runner cannot carry out; the message says what is wrong with it.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The longest line a script may have: a progress code or a JSON value fits many times over.
inline constexpr size_t kMostLineBytes = 1 << 16;

class ScriptLine {
 public:
  // Throws ScriptError on an unclosed quote or a line longer than kMostLineBytes.
  explicit ScriptLine(std::string_view text);

  size_t size() const { return words_.size(); }
  const std::string& operator[](size_t i) const { return words_[i]; }
  // The text from word `i` to the end of the line as written, without the comment.
  std::string_view RawFrom(size_t i) const;

 private:
  std::string text_;  // the line without its comment and trailing blanks
  std::vector<std::string> words_;
  std::vector<size_t> starts_;
};

// Numbers in words; a bad word is a ScriptError naming `what`.
int ParseInt(const std::string& word, std::string_view what);      // 32-bit signed
int ParseCount(const std::string& word, std::string_view what);    // 0 or more
float ParseFloat(const std::string& word, std::string_view what);  // finite
// The most seconds a script may run at once: their frames must count in an int.
inline constexpr double kMostSeconds = 2147483647.0 / 60;
// Finite, 0 to kMostSeconds.
double ParseSeconds(const std::string& word, std::string_view what);

}  // namespace korvane
