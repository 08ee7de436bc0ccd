// The end notice fades in over a stopped battle, lands exactly on its own colours, and a
// notice switched off in mid-fade comes back whole.
#include "presentation/fade_in.h"

#include "../fixtures/battle/battle_fixture.h"
#include "platform/ui_elements.h"

namespace korvane::testing {
namespace {

// Works on the battle's own end notice, comparing only the alpha of its images and texts.
class FadeInTest : public BattleTest {
 protected:
  // Images come first, then texts, in the same order on each call, so two results can be compared
  // element by element. Objects that are switched off are included, as the notice is also read
  // while it is not showing.
  std::vector<int> Alphas() {
    std::vector<Image*> images;
    std::vector<Text*> texts;
    gm().finishGameNotice->GetComponentsInChildren(images, true);
    gm().finishGameNotice->GetComponentsInChildren(texts, true);
    std::vector<int> alphas;
    for (Image* i : images) alphas.push_back(i->color.a);
    for (Text* t : texts) alphas.push_back(t->color.a);
    return alphas;
  }
  void Win() {
    Frames(kCountdownFrames + 2);
    StrikeDownEveryEnemy();
    ASSERT_TRUE(RunUntil([this] { return gm().win; }, 120));
  }
};

TEST_F(FadeInTest, TheEndNoticeRisesFromClearToItsOwnColoursWhileTimeIsStopped) {
  Load(1);
  const std::vector<int> full = Alphas();
  ASSERT_FALSE(full.empty());

  Win();
  // Game time stands still, so the fade has to advance by frames.
  ASSERT_EQ(engine().time().timeScale, 0);
  const int frames = gm().finishGameNotice->GetComponent<FadeIn>()->frames;
  std::vector<int> previous(full.size(), 0);
  bool rising = false;
  for (int f = 0; f <= frames; ++f) {
    const std::vector<int> now = Alphas();
    for (size_t i = 0; i < now.size(); ++i) {
      EXPECT_GE(now[i], previous[i]) << "element " << i << " at frame " << f;
      EXPECT_LE(now[i], full[i]);
      // Set when some alpha is strictly between clear and full; without it, a notice that jumped
      // straight to its colours would pass.
      rising |= now[i] > 0 && now[i] < full[i];
    }
    previous = now;
    Frames(1);
  }
  EXPECT_TRUE(rising);
  EXPECT_EQ(Alphas(), full);
  Frames(5);
  EXPECT_EQ(Alphas(), full);
}

TEST_F(FadeInTest, SwitchedOffInMidFadeTheNoticeKeepsItsColoursForNextTime) {
  Load(1);
  const std::vector<int> full = Alphas();
  gm().finishGameNotice->SetActive(true);
  Frames(3);
  EXPECT_NE(Alphas(), full);
  gm().finishGameNotice->SetActive(false);
  // No frame runs in between: switching off has to restore the colours at once.
  EXPECT_EQ(Alphas(), full);
  gm().finishGameNotice->SetActive(true);
  // Switched on again, the fade starts over from clear immediately, before any frame could show
  // the full colours.
  for (int a : Alphas()) EXPECT_EQ(a, 0);
}

}  // namespace
}  // namespace korvane::testing
