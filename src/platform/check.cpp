/*
 * Gives a failed check to the installed handler and, unless that throws, prints it to stderr and
 * aborts.
 */
#include "platform/check.h"

#include <cstdio>
#include <cstdlib>

namespace korvane {

namespace {
CheckHandler handler = nullptr;
}  // namespace

// Returning the previous handler lets a caller put it back afterwards.
CheckHandler SetCheckHandler(CheckHandler next) {
  const CheckHandler before = handler;
  handler = next;
  return before;
}

void FailCheck(const CheckFailure& failure) {
  if (handler) handler(failure);
  std::fprintf(stderr, "korvane: check failed at %s:%d: %s\n  instead: %s\n", failure.file,
               failure.line, failure.condition, failure.instead);
  std::abort();
}

}  // namespace korvane
