// Chosen levels outside the level table (script_fuzz found them through `static set
// Menu.level`): the battle must refuse to be built, or fight a level that is in the table;
// it must never read past the table.
#include <climits>
#include <exception>

#include "../fixtures/battle/battle_fixture.h"

namespace korvane::testing {
namespace {

class LevelChoiceFuzzCases : public BattleTest {};

TEST_F(LevelChoiceFuzzCases, ALevelOutsideTheTableIsNeverReadPast) {
  for (const int level : {5, 60, -1, INT_MIN, INT_MAX}) {  // the fixture's table has levels 0 to 4
    SCOPED_TRACE(level);
    try {
      Load(level);
    } catch (const std::exception&) {
      continue;  // refused
    }
    Frames(kCountdownFrames + 120);
    ASSERT_NE(GameManager::instance, nullptr);
    EXPECT_LT(static_cast<size_t>(&gm().level() - gm().levels.data()), gm().levels.size());
  }
}

}  // namespace
}  // namespace korvane::testing
