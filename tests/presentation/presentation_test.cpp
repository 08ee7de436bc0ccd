// Sound and the drawing aids: one surviving Audio, switches applied at its start, depth
// sorting by height, the skeleton's stacking order and the background's log line.
#include <algorithm>

#include "../fixtures/battle/battle_fixture.h"
#include "platform/sprite_renderer.h"
#include "platform/world.h"
#include "presentation/game_audio.h"
#include "presentation/scale_background.h"
#include "presentation/y_sorter.h"
#include "units/skeleton_spr.h"

namespace korvane::testing {
namespace {

class PresentationTest : public BattleTest {};

// Counts the live objects that carry an Audio. Destroyed ones are left out, as the world's list
// may still hold them.
size_t AudioObjects(World& world) {
  return static_cast<size_t>(std::count_if(
      world.objects().begin(), world.objects().end(),
      [](GameObject* o) { return !o->destroyed() && o->GetComponent<Audio>() != nullptr; }));
}

TEST_F(PresentationTest, ASecondAudioInALaterSceneIsDestroyedAndTheFirstLivesOn) {
  Load(0);
  Audio* first = Audio::instance;
  ASSERT_NE(first, nullptr);
  // Moves on to another scene while the first Audio is alive; two frames later a second one must
  // be gone again.
  gm().RetryNext();
  Frames(2);
  EXPECT_EQ(Audio::instance, first);
  EXPECT_EQ(AudioObjects(engine().world()), 1u);
  EXPECT_EQ(first->source2->clip->name, "music_battle");
  EXPECT_TRUE(first->source2->loop);
}

TEST_F(PresentationTest, StoredSwitchesAreAppliedAtStartAndOtherValuesLeaveTheChannels) {
  struct Case {
    int music, sound;
    bool musicMuted, soundMuted;
  };
  // Only the value 1 mutes a channel; 0, 5 and -1 leave it audible. Music is the source2 channel
  // and sound the source channel.
  for (Case c : {Case{0, 0, false, false}, Case{1, 0, true, false}, Case{0, 1, false, true},
                 Case{5, -1, false, false}}) {
    SCOPED_TRACE(std::to_string(c.music) + "/" + std::to_string(c.sound));
    Load(0, [&](SettingsStore& s) {
      s.SetInt("music", c.music);
      s.SetInt("sound", c.sound);
    });
    EXPECT_EQ(Audio::instance->source2->mute, c.musicMuted);
    EXPECT_EQ(Audio::instance->source->mute, c.soundMuted);
    // Muted music keeps playing silently, so it can be made audible again without a restart.
    EXPECT_TRUE(Audio::instance->source2->isPlaying());
  }
}

TEST_F(PresentationTest, YSorterOffsetsFollowTheHeightWithinItsBounds) {
  Load(0);
  World& world = engine().world();
  GameObject* figure = world.Create("figure");
  auto* sorter = figure->AddComponent<YSorter>();
  struct Case {
    float y;
    int offset;
  };
  // Offsets are 0 at -1.5 and reach their limits 3.5 units to either side, at -5 and 2. Heights
  // beyond that keep the limit, and a lower height gives a larger offset, which draws in front.
  for (Case c :
       {Case{-1.5f, 0}, Case{-5, 32568}, Case{-40, 32568}, Case{2, -32567}, Case{9, -32567}})
    EXPECT_EQ(sorter->GetSortingOffset(c.y), c.offset) << c.y;
}

TEST_F(PresentationTest, YSorterDrawsTheLowerFigureInFrontAndKeepsItsPartsOrder) {
  Load(0);
  World& world = engine().world();
  // Builds a figure with two visible parts at orders 1 and 2 and a switched-off part at 7, and
  // returns the visible two.
  const auto figure = [&](const char* name, float y) {
    GameObject* root = world.Create(name);
    root->SetLocalPosition({0, y, 0});
    auto* back = world.Create("back", root)->AddComponent<SpriteRenderer>();
    back->sortingOrder = 1;
    auto* front = world.Create("front", root)->AddComponent<SpriteRenderer>();
    front->sortingOrder = 2;
    GameObject* hidden = world.Create("hidden", root);
    hidden->AddComponent<SpriteRenderer>()->sortingOrder = 7;
    hidden->SetActive(false);
    root->AddComponent<YSorter>();
    return std::pair{back, front};
  };
  auto [lowBack, lowFront] = figure("low", -3);
  auto [highBack, highFront] = figure("high", 0);
  Frames(1);
  // The back part of the lower figure beats even the front part of the higher one: figures are
  // sorted as wholes, and the gap of 1 between the parts stays.
  EXPECT_GT(lowBack->sortingOrder, highFront->sortingOrder);
  EXPECT_EQ(lowFront->sortingOrder - lowBack->sortingOrder, 1);
  EXPECT_EQ(highFront->sortingOrder - highBack->sortingOrder, 1);

  // The order is refreshed every 0.1 s of game time, and not while time is stopped.
  GameObject* high = highBack->gameObject()->parent();
  engine().time().timeScale = 0;
  high->SetLocalPosition({0, -4, 0});
  const int before = highBack->sortingOrder;
  // 12 frames are 0.2 s, twice the refresh interval, so only the stopped time can hold the order
  // back.
  Frames(12);
  EXPECT_EQ(highBack->sortingOrder, before);
  engine().time().timeScale = 1;
  // 0.1 s is 6 frames; the seventh leaves room for the refresh to fall due. At -4 the figure is
  // now below the one at -3 and must come out in front.
  Frames(7);
  EXPECT_GT(highBack->sortingOrder, lowBack->sortingOrder);
}

TEST_F(PresentationTest, SkeletonPartsStackInTheirFixedOrder) {
  Load(0);
  World& world = engine().world();
  GameObject* root = world.Create("skeleton");
  root->SetLocalPosition({0, -2, 0});
  auto* skel = root->AddComponent<SkeletonSpr>();
  // Pointers to members let one loop give each of the nine fields a renderer of its own.
  SpriteRenderer* SkeletonSpr::*parts[] = {
      &SkeletonSpr::head,  &SkeletonSpr::headAlive, &SkeletonSpr::body,
      &SkeletonSpr::handL, &SkeletonSpr::sheild,    &SkeletonSpr::handR,
      &SkeletonSpr::sword, &SkeletonSpr::legL,      &SkeletonSpr::rightL};
  for (auto part : parts) skel->*part = world.Create("part", root)->AddComponent<SpriteRenderer>();
  Frames(1);
  // The head's order is the negated screen height cut to a whole number, so a skeleton lower on
  // the screen is drawn in front; other parts are placed relative to it.
  const int head = static_cast<int>(-root->screenPosition().y);
  EXPECT_EQ(skel->head->sortingOrder, head);
  const std::vector<int> relative = {
      skel->headAlive->sortingOrder - head, skel->sheild->sortingOrder - head,
      skel->handL->sortingOrder - head,     skel->body->sortingOrder - head,
      skel->sword->sortingOrder - head,     skel->legL->sortingOrder - head,
      skel->rightL->sortingOrder - head,    skel->handR->sortingOrder - head};
  // From front to back: headAlive, head, sheild, handL, body, then sword, legL and rightL sharing
  // one order, and handR last.
  EXPECT_EQ(relative, (std::vector<int>{1, -1, -2, -3, -4, -4, -4, -5}));
}

TEST_F(PresentationTest, BackgroundReportsTheScreenHeight) {
  Load(0, {}, 1024, 600);
  // Cleared after loading, so a 600 logged by the load itself cannot satisfy the check.
  Log::Clear();
  GameObject* bg = engine().world().Create("bg");
  bg->AddComponent<RectTransform>();
  bg->AddComponent<ScaleBackground>();
  Frames(1);
  EXPECT_TRUE(Log::Contains("600"));
}

}  // namespace
}  // namespace korvane::testing
