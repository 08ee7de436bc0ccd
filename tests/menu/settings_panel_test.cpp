// The settings panel in the menu, pressed as a finger would: volumes kept in the store beside
// the rules' switches, the looks and the game speed's default, and "Erase progress" behind its
// question, through the D key's path and its copy.
#include "menu/erased_progress.h"
#include "menu_fixture.h"
#include "platform/engine.h"
#include "presentation/game_audio.h"

namespace {

class SettingsPanelTest : public MenuTest {};

TEST_F(SettingsPanelTest, OpensFromTheTitleAndTheMapAndShowsANewPlayersChoices) {
  // The panel has two ways in. From the title its button is there at the start, while from the map
  // the play button must come first.
  for (const char* button : {"SettingsButton", "MapSettings"}) {
    SCOPED_TRACE(button);
    // Making one side a std::string compares the characters; two plain char pointers would compare
    // addresses.
    StartAt(button == std::string("MapSettings") ? "PlayButton" : button);
    if (button == std::string("MapSettings")) Tap(button);
    EXPECT_TRUE(Shown("SettingsBoard"));
    EXPECT_EQ(TextOf("musicValue"), "100");
    EXPECT_EQ(TextOf("soundValue"), "100");
    // The caption is looked up under its toggle because the other toggles have a child of the same
    // name.
    EXPECT_EQ(Named("speedToggle")->FindChild("Caption")->GetComponent<korvane::Text>()->text,
              "1x");
    EXPECT_FALSE(Shown("EraseQuestion"));
    Key("escape");
    EXPECT_FALSE(Shown("SettingsBoard")) << "Escape closes it as its close button does";
    EXPECT_EQ(Shown("RoadMap"), button == std::string("MapSettings")) << "and nothing else";
  }
}

TEST_F(SettingsPanelTest, AVolumeOfNoneIsTheRulesSwitchOffAndKeepsTheVolumeToComeBackTo) {
  StartAt("SettingsButton");
  korvane::Audio& audio = *korvane::Audio::instance;
  // Each tap takes off 10, so three bring 100 down to 70. The audio source gets the same volume as
  // a fraction, 0.7.
  for (int i = 0; i < 3; ++i) Tap("musicDown");
  EXPECT_EQ(store().GetInt("musicvolume"), 70);
  // In the store 0 means on and 1 means off, so a key that was never written leaves the music on.
  EXPECT_EQ(store().GetInt("music"), 0);
  EXPECT_FLOAT_EQ(audio.source2->volume, 0.7f);
  EXPECT_EQ(TextOf("musicValue"), "70");
  // Seven taps reach 0 and the last two must do nothing. The stored volume stops at 10, the last
  // one above none, because the step to 0 sets the switch and leaves the volume as it was.
  for (int i = 0; i < 9; ++i) Tap("musicDown");
  EXPECT_EQ(TextOf("musicValue"), "0") << "no lower than 0";
  EXPECT_EQ(store().GetInt("music"), 1) << "the music switch is off";
  EXPECT_TRUE(audio.source2->mute);
  EXPECT_EQ(store().GetInt("musicvolume"), 10) << "the volume it had";
  Tap("musicUp");
  EXPECT_EQ(store().GetInt("music"), 0);
  EXPECT_FALSE(audio.source2->mute);
  EXPECT_EQ(TextOf("musicValue"), "10");
  // The sound has its own key and its own audio source, so this press must leave the music's 10
  // alone.
  Tap("soundDown");
  EXPECT_EQ(store().GetInt("soundvolume"), 90);
  EXPECT_FLOAT_EQ(audio.source->volume, 0.9f);
  EXPECT_EQ(store().GetInt("musicvolume"), 10) << "each its own";
}

TEST_F(SettingsPanelTest, TheLooksAndTheSpeedFlipAndAreKept) {
  StartAt("SettingsButton");
  // The toggle is looked up afresh on each call, so the same lambda serves after Rebuild has made
  // the menu again.
  const auto caption = [this](const char* toggle) {
    return Named(toggle)->FindChild("Caption")->GetComponent<korvane::Text>()->text;
  };
  Tap("barsToggle");
  Tap("effectsToggle");
  Tap("speedToggle");
  EXPECT_EQ(store().GetInt("colourbars"), 1);
  EXPECT_EQ(store().GetInt("fewereffects"), 1);
  EXPECT_EQ(store().GetInt("gameSpeed"), 2);
  EXPECT_EQ(caption("barsToggle"), "On");
  EXPECT_EQ(caption("speedToggle"), "2x");
  // A second build of the menu can know the choices only through the store.
  Rebuild();
  Tap("SettingsButton");
  EXPECT_EQ(caption("effectsToggle"), "On") << "read back from the store";
  Tap("speedToggle");
  // Going back to the default speed is stored as 1 and does not flip to 0 or remove the doubled
  // value by halves.
  EXPECT_EQ(store().GetInt("gameSpeed"), 1);
}

TEST_F(SettingsPanelTest, EraseAsksFirstThenErasesAsTheDKeyDoesKeepingACopy) {
  StartAt("SettingsButton", {{"coin", 900}, {"level", 5}, {"Tutorial", 1}});
  Tap("EraseAsk");
  EXPECT_TRUE(Shown("EraseQuestion"));
  Tap("EraseKeep");
  EXPECT_FALSE(Shown("EraseQuestion"));
  EXPECT_EQ(store().GetInt("coin"), 900) << "Keep erases nothing";
  Tap("EraseAsk");
  Tap("EraseConfirm");
  EXPECT_TRUE(store().Entries().empty());
  EXPECT_FALSE(Shown("SettingsBoard"));
  EXPECT_TRUE(Shown("EraseNotice")) << "with its Restore, as after the D key";
  EXPECT_TRUE(korvane::HasErasedProgress(engine().erasedProgress()));
  // Restoring from the notice leads to the same question as the credits panel, so nothing comes
  // back until ProgressConfirm is pressed.
  Tap("EraseRestore");
  Frames(5);
  Tap("ProgressConfirm");
  Frames(1);
  EXPECT_EQ(store().GetInt("coin"), 900);
}

// What the panel shows for stored values play never writes, and what a press makes of them.
TEST(StoredVolume, ReadsEveryStoredValueAsAVolumeFromNoneToFull) {
  struct Case {
    int switchValue, volume, shown;
  };
  // Only a switch of exactly 1 is off, so 7 and -1 count as on. With the switch on, a volume of 0
  // reads as never set and gives 100, 250 is cut to 100, and -5 is raised to 1, so a switch that
  // is on never shows silence.
  const Case cases[] = {{0, 0, 100},   {1, 0, 0},  {1, 60, 0},  {0, 60, 60},
                        {0, 250, 100}, {0, -5, 1}, {7, 40, 40}, {-1, 0, 100}};
  for (const Case& c : cases) {
    korvane::MemorySettingsStore store;
    store.SetInt("music", c.switchValue);
    store.SetInt("musicvolume", c.volume);
    EXPECT_EQ(korvane::StoredVolume(store, "music", "musicvolume"), c.shown)
        << c.switchValue << ", " << c.volume;
  }
  korvane::MemorySettingsStore store;
  store.SetInt("music", 7);
  // Storing also tidies: 130 is cut to 100 and the odd switch value 7 is replaced by a plain 0.
  korvane::StoreVolume(store, "music", "musicvolume", 130);
  EXPECT_EQ(store.GetInt("music"), 0) << "a set volume turns the switch on";
  EXPECT_EQ(store.GetInt("musicvolume"), 100);
}

}  // namespace
