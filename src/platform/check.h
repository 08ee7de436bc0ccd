#pragma once
// Checks at the engine's entry points that tell the caller what to do instead:
//
//   KORVANE_CHECK(def.screenWidth > 0, "give the screen a width of at least one pixel");
//   auto* shooter = KORVANE_FOUND(parent->GetComponent<PlayerController>(), "...");
//
// They hold in debug and test builds. A release build (NDEBUG) compiles them away, condition
// and all, as it does assert: what the player runs stays as silent and as fast as before, so a
// condition must have no effect of its own.
//
// A failed check goes to the check handler: by default it prints where, what failed and what
// to do instead, and aborts. A test installs a handler that throws, which fails that test with
// the same message instead of the whole run.

namespace korvane {

struct CheckFailure {
  const char* condition;  // as written
  const char* instead;    // what the caller should do instead
  const char* file;
  int line;
};

// Handles a failed check. It throws to go on; if it returns, the program aborts.
using CheckHandler = void (*)(const CheckFailure&);
// Installs `handler` (null: the default) and returns the one it replaces.
CheckHandler SetCheckHandler(CheckHandler handler);
[[noreturn]] void FailCheck(const CheckFailure& failure);

template <class P>
P CheckFound(P found, const CheckFailure& failure) {
  if (!found) FailCheck(failure);
  return found;
}

}  // namespace korvane

#ifdef NDEBUG
#define KORVANE_CHECK(condition, instead) static_cast<void>(0)
#define KORVANE_FOUND(pointer, instead) (pointer)
#else
// Fails, telling `instead`, unless `condition` holds.
#define KORVANE_CHECK(condition, instead) \
  ((condition) ? static_cast<void>(0)     \
               : ::korvane::FailCheck({#condition, instead, __FILE__, __LINE__}))
// `pointer` itself, which must not be null: for what the code did not look up itself, or
// looked up where it cannot be missing.
#define KORVANE_FOUND(pointer, instead) \
  ::korvane::CheckFound((pointer), {#pointer " is set", instead, __FILE__, __LINE__})
#endif
