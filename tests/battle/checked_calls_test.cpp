// The game's tests fail on a call by name that reaches no method
// (tests/fixtures/checked_calls.cpp), rather than leaving it to a log line nobody reads.
#include <gtest/gtest-spi.h>

#include "../fixtures/battle/battle_fixture.h"

namespace korvane::testing {
namespace {

TEST_F(BattleTest, ACallByNameThatReachesNoMethodFailsTheTestThatMadeIt) {
  Load(0);
  EXPECT_NONFATAL_FAILURE(GameManager::instance->Invoke("CoutDwon", 1),
                          "Invoke: GameManager has no method \"CoutDwon\"");
}

}  // namespace
}  // namespace korvane::testing
