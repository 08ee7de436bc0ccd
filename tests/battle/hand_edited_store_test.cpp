// A store edited by hand: upgrade levels and the slot boundary outside what the game writes
// read as the nearest value the tables have, so the battle builds and plays instead of
// reading past its tables, and at most one hero is fielded.
#include <climits>

#include "../fixtures/battle/battle_fixture.h"
#include "battle/castle.h"
#include "units/player_controller.h"

namespace korvane::testing {
namespace {

class HandEditedStoreTest : public BattleTest {};

TEST_F(HandEditedStoreTest, UpgradeLevelsOutsideZeroToNineReadAsTheNearestLevel) {
  struct Case {
    int stored;
    size_t level;
  };
  for (const Case c : {Case{-4, 0}, Case{INT_MIN, 0}, Case{10, 9}, Case{INT_MAX, 9}}) {
    SCOPED_TRACE(c.stored);
    Load(0, [&](SettingsStore& s) {
      for (const char* key :
           {"castlelevel", "armysizelevel", "manalevel", "swordlevel", "archerlevel", "witchlevel"})
        s.SetInt(key, c.stored);
    });
    Frames(2);
    EXPECT_EQ(Castle::instance->health, gm().castleHp[c.level]);
    EXPECT_EQ(gm().totalUnit, gm().armySize[c.level]);
    EXPECT_EQ(ui().fillSpeedIndex, static_cast<int>(c.level));
  }
}

TEST_F(HandEditedStoreTest, ASlotBoundaryOutsideTheRowKeepsTheTintInsideIt) {
  for (int stored : {-10, INT_MIN, 50, INT_MAX}) {
    SCOPED_TRACE(stored);
    Load(0, [&](SettingsStore& s) { s.SetInt("totalslot", stored); });
    ui().manaStatus->fillAmount = 0;
    Frames(3);
    const bool allFixed = stored > 0;
    for (Image* slot : ui().slots)
      EXPECT_EQ(slot->sprite == ui().slotUnlock, allFixed)
          << "a boundary below 0 makes every entry an icon";
  }
}

// Equipping leaves one hero equipped; a store with more would field them all together.
TEST_F(HandEditedStoreTest, MoreThanOneHeroEquippedFieldsOnlyTheFirst) {
  Load(0, [](SettingsStore& s) {
    for (int i = 0; i < 4; ++i) s.SetInt("usehero" + std::to_string(i), i == 0 ? 0 : 1);
  });
  Frames(2);
  for (size_t i = 0; i < gm().hero.size(); ++i)
    EXPECT_EQ(gm().hero[i]->activeSelf(), i == 1) << "hero " << i;
}

}  // namespace
}  // namespace korvane::testing
