/*
 * Debug lines go into one process-wide list that writing, reading, searching and clearing all
 * share. Two independent switches, read on each write, decide whether a line is kept, echoed, both
 * or neither.
 */
#include "platform/log.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace korvane {
namespace {
// Built on first use, so code that logs during static initialisation finds a constructed list.
std::vector<std::string>& Kept() {
  static std::vector<std::string> lines;
  return lines;
}
bool echo = false;
std::FILE* echoTo = stderr;
bool keep = true;
}  // namespace

void Log::Write(std::string_view line) {
  if (keep) Kept().emplace_back(line);
  // The precision bounds the print, since a string_view need not end in a null.
  if (echo) std::fprintf(echoTo, "%.*s\n", static_cast<int>(line.size()), line.data());
}
const std::vector<std::string>& Log::Lines() {
  return Kept();
}
void Log::Clear() {
  Kept().clear();
}
void Log::SetEcho(bool on, bool toStandardOutput) {
  echo = on;
  echoTo = toStandardOutput ? stdout : stderr;
}
bool Log::SetKeep(bool on) {
  return std::exchange(keep, on);
}
bool Log::Contains(std::string_view line) {
  const auto& k = Kept();
  return std::find(k.begin(), k.end(), line) != k.end();
}

// Appended piece by piece: g++ 12 at -O3 warns (-Wrestrict) of an overlap that cannot happen in
// `"\"" + std::string(s) + "\""`.
std::string Quoted(std::string_view s) {
  std::string quoted;
  quoted.reserve(s.size() + 2);
  quoted += '"';
  quoted += s;
  quoted += '"';
  return quoted;
}

}  // namespace korvane
