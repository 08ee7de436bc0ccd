/*
 * Splits one line of a script into words and reads numbers from them. The constructor does the
 * splitting in a single pass and notes where each word starts, which lets RawFrom return the text
 * as typed, quotes and backslashes included. The number readers share ParseWhole and add their own
 * range checks; whatever does not fit ends in a ScriptError.
 */
#include "app/sim/script_line.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/log.h"

namespace korvane {

namespace {
bool Blank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

template <class T>
bool ParseWhole(const std::string& word, T& out) {
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, out);
  // The word must be used up to its end: "12x" stops at the x and is refused, as are an empty word
  // and a leading plus sign.
  return ec == std::errc() && p == end;
}
}  // namespace

ScriptLine::ScriptLine(std::string_view text) {
  if (text.size() > kMostLineBytes)
    throw ScriptError("the line is longer than the " + std::to_string(kMostLineBytes) +
                      " characters a line may have");
  size_t i = 0, end = 0;
  while (true) {
    while (i < text.size() && Blank(text[i])) ++i;
    if (i == text.size() || text[i] == '#') break;
    starts_.push_back(i);
    std::string word;
    bool quoted = false;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      if (quoted) {
        // Quotes may open and close inside a word: ab"c d"e is the single word abc de, and a bare
        // "" is an empty word.
        if (c == '"') {
          quoted = false;
        } else if (c == '\\' && i + 1 < text.size()) {
          word += text[++i];
        } else {
          word += c;
        }
      } else if (c == '"') {
        quoted = true;
      } else if (Blank(c) || c == '#') {
        break;
      } else {
        word += c;
      }
    }
    if (quoted) throw ScriptError("a double quote is not closed");
    words_.push_back(std::move(word));
    end = i;
  }
  // Only the tail is cut off, so the offsets in starts_ still fit.
  text_.assign(text.substr(0, end));
}

std::string_view ScriptLine::RawFrom(size_t i) const {
  return std::string_view(text_).substr(starts_[i]);
}

int ParseInt(const std::string& word, std::string_view what) {
  int v = 0;
  if (!ParseWhole(word, v))
    throw ScriptError(std::string(what) +
                      " must be a whole number from -2147483648 to 2147483647, not " +
                      Quoted(word));
  return v;
}

int ParseCount(const std::string& word, std::string_view what) {
  int v = 0;
  if (!ParseWhole(word, v) || v < 0)
    throw ScriptError(std::string(what) + " must be a whole number of 0 or more, not " +
                      Quoted(word));
  return v;
}

float ParseFloat(const std::string& word, std::string_view what) {
  float v = 0;
  // from_chars also accepts inf and nan, hence the test for a finite value.
  if (!ParseWhole(word, v) || !std::isfinite(v))
    throw ScriptError(std::string(what) + " must be a number, not " + Quoted(word));
  return v;
}

double ParseSeconds(const std::string& word, std::string_view what) {
  double v = 0;
  if (!ParseWhole(word, v) || !std::isfinite(v) || v < 0 || v > kMostSeconds)
    throw ScriptError(std::string(what) + " must be a number from 0 to " +
                      std::to_string(static_cast<long long>(kMostSeconds)) + ", not " +
                      Quoted(word));
  return v;
}

}  // namespace korvane
