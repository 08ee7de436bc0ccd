// The credits panel's progress buttons, driven by taps, typed text and keys as a player drives
// them: export shows and copies the code, import takes a code only after a confirmation, a
// damaged code changes nothing, and the D key's erase can be taken back from the panel.
#include "menu/progress_code.h"
#include "menu_fixture.h"
#include "platform/game_object.h"
#include "platform/saved_text.h"
#include "platform/text_entry.h"

namespace {

using korvane::ProgressEntries;

// The stored level is the last one won and the panel names the level that opens next, so level 3
// here is read out later as "opens level 4".
const ProgressEntries kSaved = {{"Tutorial", 1}, {"castlelevel", 2}, {"coin", 500},
                                {"hero1", 1},    {"level", 3},       {"usehero1", 1}};

class ProgressPanelTest : public MenuTest {
 protected:
  void OpenCredits(const Saved& saved) { StartAt("CreditsButton", saved); }
  // Typed text waits in a queue, so one frame is run for the panel to take it in. A caller that
  // wants two pieces taken in the same frame queues the first piece itself and passes the second
  // here.
  void Type(const std::string& text) {
    engine().textEntry().QueueTyped(text);
    Frames(1);
  }
  // The panel splits its wording over two text objects. Joining them with a space lets a test
  // compare the whole sentence.
  std::string Message() const { return TextOf("ProgressMessage") + " " + TextOf("ProgressDetail"); }
};

TEST_F(ProgressPanelTest, ExportShowsTheStoresCodeAndCopiesIt) {
  OpenCredits(kSaved);
  EXPECT_FALSE(Shown("RestoreProgressButton")) << "nothing erased yet";
  Tap("ExportProgressButton");
  // The expected code is encoded from the live store and not from kSaved, so whatever the start of
  // the menu does to the store is counted in.
  const std::string code = korvane::EncodeProgress(store().Entries());
  EXPECT_TRUE(Shown("ProgressBoard"));
  EXPECT_EQ(TextOf("ProgressCode"), code);
  EXPECT_EQ(engine().textEntry().TakeCopy(), code);
  // Export shares the board with import but has nothing to confirm, so the confirm button stays
  // hidden.
  EXPECT_FALSE(Shown("ProgressConfirm"));
  Tap("ProgressClose");
  EXPECT_FALSE(Shown("ProgressBoard"));
  EXPECT_TRUE(Shown("CreditPanel"));
}

TEST_F(ProgressPanelTest, ImportTakesATypedCodeAfterAConfirmationAndRebuildsTheMenu) {
  const ProgressEntries other = {{"Tutorial", 1}, {"coin", 1450}, {"level", 7}, {"witchlevel", 4}};
  const std::string code = korvane::EncodeProgress(other);
  OpenCredits({{"coin", 5}});
  Tap("ImportProgressButton");
  ASSERT_TRUE(engine().textEntry().open());
  // Typed in two goes, in small letters, with a slip taken back.
  std::string typed = code;
  // tolower is undefined for a negative char, hence the step through unsigned char.
  for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The slip "x" and its backspace arrive in one frame. The next call does the same with "q" at
  // the start of its piece, so a backspace must also leave the first seven characters alone.
  Type(typed.substr(0, 7) + "x\b");
  Type("q\b" + typed.substr(7));
  EXPECT_EQ(TextOf("ProgressCode"), code);

  // The same button is pressed twice: the first press checks the code and asks, the second
  // replaces the progress. The stored level 7 is announced as level 8.
  Tap("ProgressConfirm");
  EXPECT_EQ(Message(),
            "This code opens level 8 and holds 1450 coins. Replace your progress with it? Restore "
            "brings yours back.");
  EXPECT_EQ(store().Entries(), (ProgressEntries{{"coin", 5}})) << "not before the confirmation";
  Tap("ProgressConfirm");
  Frames(1);
  EXPECT_EQ(store().Entries(), other);
  EXPECT_EQ(TextOf("CoinsText"), "1450") << "the menu is built again from the new progress";
  EXPECT_FALSE(engine().textEntry().open());
}

TEST_F(ProgressPanelTest, ADamagedCodeIsRefusedAndChangesNothing) {
  std::string code = korvane::EncodeProgress({{"coin", 1450}, {"level", 7}});
  // The replacement must differ from what stands there, so a 'Z' becomes 'Y' and any other
  // character becomes 'Z'.
  code[3] = code[3] == 'Z' ? 'Y' : 'Z';
  OpenCredits(kSaved);
  const auto before = store().Entries();
  Tap("ImportProgressButton");
  Type(code);
  Tap("ProgressConfirm");
  EXPECT_EQ(
      Message(),
      "This code cannot be used: the code is damaged: a character is wrong, missing or extra");
  // After the refusal the return key is tried as well, to show that it does not take the code
  // either.
  engine().input().QueueKey("return");
  Frames(1);
  EXPECT_EQ(store().Entries(), before);
  // Comparing entries would miss a value written back unchanged; an empty list of writes rules
  // that out too.
  EXPECT_TRUE(store().writes.empty());
  EXPECT_TRUE(Shown("ProgressBoard")) << "the code can be mended where it is";

  // Typed again in its place: every level won, which the map shows as its last level open.
  engine().textEntry().QueueTyped(std::string(code.size(), '\b'));
  // The backspaces queued above, one for each character of the bad code, go through in this same
  // frame, ahead of the new code.
  Type(korvane::EncodeProgress({{"level", 20}}));
  Tap("ProgressConfirm");
  // Level 20 is not raised to 21, since no level opens after it, and a code without a coin entry
  // counts as 0 coins.
  EXPECT_EQ(TextOf("ProgressMessage"), "This code opens level 20 and holds 0 coins.");
}

TEST_F(ProgressPanelTest, RestoreAppearsAfterTheEraseKeyAndBringsEveryKeyBack) {
  OpenCredits(kSaved);
  const auto before = store().Entries();
  Key("D");
  EXPECT_TRUE(store().Entries().empty());
  ASSERT_TRUE(Shown("RestoreProgressButton"));
  Tap("RestoreProgressButton");
  // Restore asks before it acts, just as import does, and describes the copy: level 3 won reads as
  // level 4 open, with its 500 coins.
  EXPECT_EQ(Message(),
            "The erased progress opens level 4 and holds 500 coins. Bring it back in place of "
            "your progress now?");
  EXPECT_TRUE(store().Entries().empty()) << "not before the confirmation";
  Tap("ProgressConfirm");
  Frames(1);
  EXPECT_EQ(store().Entries(), before);
  EXPECT_EQ(TextOf("CoinsText"), "500");
  // Taking the copy back empties it, so the same erase cannot be undone twice.
  EXPECT_TRUE(engine().erasedProgress().Read().empty());
  EXPECT_FALSE(Shown("TitleNotice")) << "the title shows at the game's start only";
  // The restored progress has rebuilt the menu with the credits closed, so they are opened again
  // to look for the button.
  Tap("CreditsButton");
  EXPECT_FALSE(Shown("RestoreProgressButton")) << "the copy is used up";
}

}  // namespace
