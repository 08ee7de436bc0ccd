// The engine's entry points refuse what would break them, and say what to do instead. The
// checks hold in debug and test builds only (platform/check.h).
#include "platform/check.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/routines.h"
#include "platform/world.h"
#include "probe.h"

namespace {

using korvane::Engine;

// A type of its own lets InsteadOf catch failed checks and nothing else. The inherited constructor
// carries the advice as the message.
struct CheckFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What `use` made a check say to do instead; empty when every check held.
std::string InsteadOf(const std::function<void()>& use) {
  // Throwing from the handler leaves the misuse at the failed check, so the code behind it never
  // runs with the bad value. Engines made on the way are destroyed as the exception passes.
  const korvane::CheckHandler before = korvane::SetCheckHandler(
      [](const korvane::CheckFailure& f) { throw CheckFailed(f.instead); });
  std::string said;
  try {
    use();
  } catch (const CheckFailed& e) {
    said = e.what();
  }
  // The handler is global, so the one found at the start is put back before the next case or test.
  korvane::SetCheckHandler(before);
  return said;
}

TEST(Check, MisuseAtAnEntryPointSaysWhatToDoInstead) {
#ifdef NDEBUG
  // With NDEBUG the checks are not made, and the misuses below would really be carried out.
  GTEST_SKIP() << "a release build checks nothing";
#endif
  // Each case makes its own engine inside its lambda and loses it on leaving, since two at a time
  // is itself one of the misuses. The first case is proper use and expects the empty string.
  const struct {
    const char* use;
    std::function<void()> run;
    const char* instead;
  } cases[] = {
      {"one engine, asked for",
       [] {
         // This declares an engine and, in the same statement, a reference to whatever Get()
         // returns.
         Engine first, &got = Engine::Get();
         (void)got;
       },
       ""},
      {"a second engine", [] { Engine first, second; },
       "destroy the running engine before making another: one runs at a time"},
      {"no engine, asked for", [] { Engine::Get(); },
       "make an Engine first, or ask Engine::Exists() before Engine::Get()"},
      {"a screen with no width",
       [] {
         korvane::EngineDef def;
         // The width alone is spoiled, so the advice must come from that side of the screen.
         def.screenWidth = 0;
         Engine engine(std::move(def));
       },
       "give EngineDef a screen of at least one pixel each way"},
      {"a copy of a destroyed object",
       [] {
         Engine engine;
         korvane::GameObject* gone = engine.world().Create("Gone");
         // The object is destroyed but not yet freed, so the reference passed on still points at
         // an object that can be examined.
         engine.world().Destroy(gone);
         engine.world().Instantiate(*gone, {}, 0);
       },
       "instantiate a template or an object still in play"},
      {"no component to add",
       [] {
         Engine engine;
         engine.world().Create("Empty")->AddComponent(nullptr);
       },
       "pass AddComponent a component, or use AddComponent<T>() to make one"},
      {"no routine to start",
       [] {
         Engine engine;
         AddProbe(engine.world(), "Runner")->StartRoutine(nullptr);
       },
       "pass StartRoutine the routine to run"},
  };
  for (const auto& c : cases) EXPECT_EQ(InsteadOf(c.run), c.instead) << c.use;
}

}  // namespace
