// What a player is shown beside a drop, through the pointer at a phone's 844x390 and at
// 1280x720: the field while a card is held, why a drop changed nothing (near the drop, for a
// moment, changing nothing else), why a blacked-out card does not lift, and each card's cost.
#include "battle/drop_hint.h"

#include <string>
#include <vector>

#include "../units/player_fixture.h"
#include "platform/words.h"

namespace korvane::testing {
namespace {

struct ScreenSize {
  int width, height;
};
constexpr ScreenSize kScreens[] = {{844, 390}, {1280, 720}};

class DropHintTest : public PlayerSideTest {
 protected:
  void LoadAt(ScreenSize screen, int manaLevel = 0) {
    LoadQuiet(
        1, [&](SettingsStore& s) { s.SetInt("manalevel", manaLevel); }, screen.width,
        screen.height);
  }

  DropHint& hint() { return *Object("DropHint")->GetComponent<DropHint>(); }

  // The notice's text, or "" while none shows.
  std::string Notice() {
    return hint().notice->activeInHierarchy() ? hint().noticeText->text : std::string();
  }

  // Everything a refusal must leave as it was.
  struct Board {
    int unitInBattle, totalUnit;
    float mana;
    std::vector<std::string> pictures;
    std::vector<int> levels;
    bool operator==(const Board&) const = default;
  };
  Board Now() {
    Board b{gm().unitInBattle, gm().totalUnit, ui().manaStatus->fillAmount, {}, {}};
    for (int i = 0; i < 5; ++i) {
      b.pictures.push_back(IconPicture(i));
      b.levels.push_back(IconUnit(i).unitLevel);
    }
    return b;
  }
};

TEST_F(DropHintTest, TheFieldShowsWhileACardIsHeldAndOnlyThen) {
  for (ScreenSize screen : kScreens) {
    SCOPED_TRACE(screen.width);
    LoadAt(screen);
    FillMana(1);
    Image& field = *Object("Background")->GetComponent<Image>();
    EXPECT_EQ(field.color.a, 0);
    EXPECT_FALSE(hint().outline->activeSelf());
    const Vec2 from = Centre(Icon(0)), to = Screen(0.5f, 0.5f);
    engine().input().QueuePointer({PointerEvent::Kind::Down, from});
    Frames(1);
    engine().input().QueuePointer({PointerEvent::Kind::Move, to});
    Frames(1);
    EXPECT_EQ(field.color.a, DropHint::kFieldAlpha);
    EXPECT_TRUE(hint().outline->activeSelf());
    // The veil takes no touch of its own: the drop still reaches the field.
    engine().input().QueuePointer({PointerEvent::Kind::Up, to});
    Frames(1);
    EXPECT_EQ(gm().unitInBattle, 1);
    EXPECT_EQ(field.color.a, 0);
    EXPECT_FALSE(hint().outline->activeSelf());
  }
}

TEST_F(DropHintTest, ADropThatChangesNothingSaysWhyNearTheDropAndChangesNothingElse) {
  struct Case {
    const char* name;
    bool capReached, noneLeft;
    float fx, fy;        // the release, in fractions of the screen
    int ontoIcon;        // or onto this icon of the row (-1: none)
    const char* notice;  // "" for none
  };
  const Case cases[] = {
      {"beside the castle", false, false, 0.06f, 0.5f, -1, DropHint::kOffField},
      {"over the top plates", false, false, 0.3f, 0.95f, -1, DropHint::kOffField},
      {"onto a card that is no twin", false, false, 0, 0, 1, DropHint::kOffField},
      {"army full", true, false, 0.6f, 0.4f, -1, DropHint::kArmyFull},
      {"no reserve left", false, true, 0.6f, 0.4f, -1, DropHint::kNoReserve},
      {"both limits", true, true, 0.6f, 0.4f, -1, DropHint::kArmyFull},
      {"put back on its own place", false, false, 0, 0, 0, ""},
  };
  for (ScreenSize screen : kScreens)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(screen.width) + " " + c.name);
      LoadAt(screen);
      FillMana(1);
      SetIcon(0, "icon_archer0", 0);
      SetIcon(1, "icon_sword0", 0);
      if (c.capReached) gm().unitInBattle = gm().level().unitPerLevel;
      if (c.noneLeft) gm().totalUnit = 0;
      const Board before = Now();
      const Vec3 home = Icon(0)->position();
      const Vec2 to = c.ontoIcon >= 0 ? Centre(Icon(c.ontoIcon)) : Screen(c.fx, c.fy);
      DragIcon(Icon(0), to);
      EXPECT_EQ(Notice(), *c.notice ? engine().words().Text(c.notice) : "");
      EXPECT_TRUE(Now() == before) << "a refusal changes nothing";
      EXPECT_EQ(Icon(0)->position(), home);
      if (*c.notice) {
        const Vec2 at = Centre(hint().notice);
        float l, b, r, t;
        hint().notice->GetComponent<RectTransform>()->ScreenRect(l, b, r, t);
        EXPECT_TRUE(l >= 0 && r <= static_cast<float>(screen.width) &&
                    t <= static_cast<float>(screen.height))
            << "the notice stays on the screen";
        EXPECT_LT(std::abs(at.y - to.y), 0.25f * static_cast<float>(screen.height))
            << "near the drop";
        EXPECT_TRUE(l <= to.x && to.x <= r) << "over the drop";
        Frames(DropHint::kShownFrames);
        EXPECT_EQ(Notice(), "") << "for a moment only";
      }
    }
}

TEST_F(DropHintTest, APressOnABlackedOutCardSaysThereIsNotEnoughMana) {
  for (ScreenSize screen : kScreens) {
    SCOPED_TRACE(screen.width);
    LoadAt(screen);
    FillMana(0.1f);
    const Board before = Now();
    DragIcon(Icon(2), Screen(0.5f, 0.5f));
    EXPECT_EQ(Notice(), engine().words().Text(DropHint::kNoMana));
    const Vec2 card = Centre(Icon(2)), at = Centre(hint().notice);
    EXPECT_GT(at.y, card.y) << "above the card";
    EXPECT_EQ(gm().unitInBattle, before.unitInBattle);
    // A lit card deploys and says nothing.
    Frames(DropHint::kShownFrames);
    FillMana(1);
    DragIcon(Icon(2), Screen(0.5f, 0.5f));
    EXPECT_EQ(gm().unitInBattle, before.unitInBattle + 1);
    EXPECT_EQ(Notice(), "");
  }
}

TEST_F(DropHintTest, EveryCardShowsTheDeploymentsCostOutOfTheBarsHundred) {
  struct Case {
    int manaLevel;
    const char* cost;
  };
  for (Case c : {Case{0, "30"}, Case{9, "20"}}) {
    SCOPED_TRACE(c.manaLevel);
    LoadAt(kScreens[0], c.manaLevel);
    ASSERT_EQ(hint().costs.size(), 5u);
    for (const Text* cost : hint().costs) {
      EXPECT_EQ(cost->text, c.cost);
      EXPECT_TRUE(cost->gameObject()->activeInHierarchy());
    }
  }
}

}  // namespace
}  // namespace korvane::testing
