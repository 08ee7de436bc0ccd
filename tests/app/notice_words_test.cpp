// The notices told to a screen reader, as they appear: a refused drop in a battle, once per
// showing; and every notice the words watch for is one the scenes build.
#include "app/common/notice_words.h"

#include "../units/player_fixture.h"
#include "battle/drop_hint.h"
#include "platform/scene_manager.h"

namespace korvane::testing {
namespace {

class NoticeWordsTest : public PlayerSideTest {};

TEST_F(NoticeWordsTest, ARefusedDropIsToldOnceEachTimeItShows) {
  LoadQuiet();
  NoticeWords words;
  EXPECT_EQ(words.Next(engine().world()), "");
  FillMana(1);
  SetIcon(0, "icon_archer0", 0);
  gm().totalUnit = 0;
  DragIcon(Icon(0), Screen(0.6f, 0.4f));
  EXPECT_EQ(words.Next(engine().world()), "No reserve left");
  EXPECT_EQ(words.Next(engine().world()), "") << "told once";
  Frames(DropHint::kShownFrames);
  EXPECT_EQ(words.Next(engine().world()), "");
  DragIcon(Icon(0), Screen(0.06f, 0.5f));
  EXPECT_EQ(words.Next(engine().world()), "Drop it on the field") << "shown again, told again";
}

TEST_F(NoticeWordsTest, EveryNoticeWatchedForIsBuiltByTheScenes) {
  LoadQuiet();
  EXPECT_NE(Object("refusal"), nullptr);
  engine().LoadSceneNow(0);
  for (const char* name : {"UpgradeNote", "HeroNote", "SaveNoticePlate", "EraseNotice"})
    EXPECT_NE(Object(name), nullptr) << name;
}

}  // namespace
}  // namespace korvane::testing
