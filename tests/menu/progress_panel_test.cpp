// The credits panel's progress buttons, driven by taps, typed text, pastes and keys as a player
// drives them: export shows and copies the code and says whether the clipboard took it, import
// takes a code only after a confirmation, a damaged code changes nothing and can be cleared or
// pasted over, and the D key's erase can be taken back from the panel.
#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/common/content_dirs.h"
#include "menu/progress_code.h"
#include "menu_fixture.h"
#include "platform/game_object.h"
#include "platform/saved_text.h"
#include "platform/text_entry.h"

namespace {

using korvane::ProgressEntries;

const ProgressEntries kSaved = {{"Tutorial", 1}, {"castlelevel", 2}, {"coin", 500},
                                {"hero1", 1},    {"level", 3},       {"usehero1", 1}};

class ProgressPanelTest : public MenuTest {
 protected:
  void OpenCredits(const Saved& saved) { StartAt("CreditsButton", saved); }
  void Type(const std::string& text) {
    engine().textEntry().QueueTyped(text);
    Frames(1);
  }
  std::string Message() const { return TextOf("ProgressMessage") + " " + TextOf("ProgressDetail"); }
};

TEST_F(ProgressPanelTest, ExportShowsTheStoresCodeAndCopiesIt) {
  OpenCredits(kSaved);
  EXPECT_FALSE(Shown("RestoreProgressButton")) << "nothing erased yet";
  Tap("ExportProgressButton");
  const std::string code = korvane::EncodeProgress(store().Entries());
  EXPECT_TRUE(Shown("ProgressBoard"));
  EXPECT_EQ(TextOf("ProgressCode"), code) << "a short code on one line";
  EXPECT_EQ(engine().textEntry().TakeCopy(), code);
  EXPECT_FALSE(Shown("ProgressConfirm"));
  EXPECT_FALSE(Shown("ProgressPaste"));
  EXPECT_FALSE(Shown("ProgressClear"));
  Tap("ProgressClose");
  EXPECT_FALSE(Shown("ProgressBoard"));
  EXPECT_TRUE(Shown("CreditPanel"));
}

// A player far into the game has a long code: it shows whole, broken after a group's dash on
// up to three lines, each of which stays on the board at a readable size.
TEST_F(ProgressPanelTest, ALongCodeShowsWholeOnLinesThatStayOnTheBoard) {
  Saved many = {{"Tutorial", 1}, {"coin", 123456}, {"level", 19}};
  for (const char* key : {"castlelevel", "armylevel", "manalevel", "swordlevel", "archerlevel",
                          "witchlevel", "hero0", "hero1", "hero2", "hero3", "usehero2", "music"})
    many.push_back({key, 7});
  OpenCredits(many);
  Tap("ExportProgressButton");
  const std::string code = korvane::EncodeProgress(store().Entries());
  std::string shown = TextOf("ProgressCode");
  const auto lines = std::count(shown.begin(), shown.end(), '\n') + 1;
  EXPECT_GT(lines, 1) << "a code of " << code.size() << " characters on one line";
  EXPECT_LE(lines, 3);
  std::erase(shown, '\n');
  EXPECT_EQ(shown, code) << "every character shown, in order";
  const float font = Named("ProgressCode")->GetComponent<korvane::Text>()->fontSize;
  EXPECT_GE(font, 20) << "readable";
  std::istringstream each(TextOf("ProgressCode"));
  for (std::string line; std::getline(each, line);)
    EXPECT_LE(0.6f * font * static_cast<float>(line.size() + 1), 700) << line;
  EXPECT_EQ(engine().textEntry().TakeCopy(), code) << "the copy is the code itself";
}

TEST_F(ProgressPanelTest, ImportTakesATypedCodeAfterAConfirmationAndRebuildsTheMenu) {
  const ProgressEntries other = {{"Tutorial", 1}, {"coin", 1450}, {"level", 7}, {"witchlevel", 4}};
  const std::string code = korvane::EncodeProgress(other);
  OpenCredits({{"coin", 5}});
  Tap("ImportProgressButton");
  ASSERT_TRUE(engine().textEntry().open());
  // Typed in two goes, in small letters, with a slip taken back.
  std::string typed = code;
  for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  Type(typed.substr(0, 7) + "x\b");
  Type("q\b" + typed.substr(7));
  EXPECT_EQ(TextOf("ProgressCode"), code);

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
  code[3] = code[3] == 'Z' ? 'Y' : 'Z';
  OpenCredits(kSaved);
  const auto before = store().Entries();
  Tap("ImportProgressButton");
  Type(code);
  Tap("ProgressConfirm");
  EXPECT_EQ(
      Message(),
      "This code cannot be used: the code is damaged: a character is wrong, missing or extra");
  engine().input().QueueKey("return");
  Frames(1);
  EXPECT_EQ(store().Entries(), before);
  EXPECT_TRUE(store().writes.empty());
  EXPECT_TRUE(Shown("ProgressBoard")) << "the code can be mended where it is";

  // Typed again in its place: every level won, which the map shows as its last level open.
  engine().textEntry().QueueTyped(std::string(code.size(), '\b'));
  Type(korvane::EncodeProgress({{"level", 20}}));
  Tap("ProgressConfirm");
  EXPECT_EQ(TextOf("ProgressMessage"), "This code opens level 20 and holds 0 coins.");
}

// The clipboard's own answer, which comes a frame or more after the copy was asked for.
TEST_F(ProgressPanelTest, ExportSaysWhetherTheClipboardTookTheCode) {
  for (const bool copied : {true, false}) {
    SCOPED_TRACE(copied);
    OpenCredits(kSaved);
    Tap("ExportProgressButton");
    EXPECT_EQ(TextOf("ProgressMessage"), "Copying to the clipboard...");
    ASSERT_TRUE(engine().textEntry().TakeCopy());
    Frames(3);
    EXPECT_EQ(TextOf("ProgressMessage"), "Copying to the clipboard...");
    engine().textEntry().AnswerCopy(copied);
    Frames(1);
    EXPECT_EQ(TextOf("ProgressMessage"),
              copied ? "Copied to the clipboard."
                     : "Not copied: the clipboard refused. Write the code down.");
  }
  // An answer that comes after its board made way for another is not told on that one.
  Tap("ProgressClose");
  Tap("ExportProgressButton");
  Tap("ProgressClose");
  Tap("ImportProgressButton");
  engine().textEntry().AnswerCopy(true);
  Frames(1);
  EXPECT_EQ(TextOf("ProgressMessage"), "Type or paste a progress code,");
}

TEST_F(ProgressPanelTest, AfterARefusedCodeAPasteReplacesTheFieldAndClearEmptiesIt) {
  const std::string good = korvane::EncodeProgress({{"coin", 1450}, {"level", 7}});
  OpenCredits(kSaved);
  Tap("ImportProgressButton");
  Type("1307N-NB0TB");
  Tap("ProgressConfirm");
  ASSERT_EQ(TextOf("ProgressMessage"), "This code cannot be used:");

  Tap("ProgressPaste");
  ASSERT_TRUE(engine().textEntry().TakePaste()) << "the clipboard is asked";
  engine().textEntry().QueuePasted("  " + good + "\n");
  Frames(1);
  EXPECT_EQ(TextOf("ProgressCode"), good) << "in place of what was typed";
  Tap("ProgressConfirm");
  EXPECT_EQ(TextOf("ProgressMessage"), "This code opens level 8 and holds 1450 coins.");

  Tap("ProgressClear");
  EXPECT_EQ(TextOf("ProgressCode"), "_");
  EXPECT_EQ(Message(), "Type or paste a progress code, then press Import.");
  Type("ab");
  EXPECT_EQ(TextOf("ProgressCode"), "AB") << "typing starts afresh";
  EXPECT_TRUE(store().writes.empty());
}

// The ribbon's top and bottom as fractions of the board's height from its top, read from the
// board's art: the path filled in the ribbon's red.
std::pair<float, float> RibbonBand() {
  std::ifstream in(korvane::DefaultContentDir() + "/art/menu/panel_credits.svg");
  std::stringstream svg;
  svg << in.rdbuf();
  const std::string text = svg.str();
  std::smatch size, ribbon;
  EXPECT_TRUE(std::regex_search(text, size, std::regex(R"re(height="([0-9.]+)")re")));
  EXPECT_TRUE(
      std::regex_search(text, ribbon, std::regex(R"re(<path d="([^"]*)" fill="#e0503a")re")));
  float top = 1e9f, bottom = -1e9f;
  const std::string path = ribbon[1];
  const std::regex point(R"re(([0-9.]+) ([0-9.]+))re");
  for (std::sregex_iterator it(path.begin(), path.end(), point), end; it != end; ++it) {
    top = std::min(top, std::stof((*it)[2]));
    bottom = std::max(bottom, std::stof((*it)[2]));
  }
  const float height = std::stof(size[1]);
  return {top / height, bottom / height};
}

TEST_F(ProgressPanelTest, EveryBoardTitleSitsInsideTheRibbon) {
  const auto [ribbonTop, ribbonBottom] = RibbonBand();
  ASSERT_LT(ribbonTop, ribbonBottom);
  OpenCredits(kSaved);
  for (const char* button : {"ExportProgressButton", "ImportProgressButton"}) {
    SCOPED_TRACE(button);
    Tap(button);
    float l, b, r, t, titleL, titleB, titleR, titleT;
    Named("ProgressBoard")->GetComponent<korvane::RectTransform>()->ScreenRect(l, b, r, t);
    Named("ProgressTitle")
        ->GetComponent<korvane::RectTransform>()
        ->ScreenRect(titleL, titleB, titleR, titleT);
    // The label's rectangle is its line, 1.2 times the font size.
    EXPECT_LE(titleT, t - ribbonTop * (t - b));
    EXPECT_GE(titleB, t - ribbonBottom * (t - b));
    Tap("ProgressClose");
  }
}

TEST_F(ProgressPanelTest, RestoreAppearsAfterTheEraseKeyAndBringsEveryKeyBack) {
  OpenCredits(kSaved);
  const auto before = store().Entries();
  Key("D");
  EXPECT_TRUE(store().Entries().empty());
  ASSERT_TRUE(Shown("RestoreProgressButton"));
  Tap("RestoreProgressButton");
  EXPECT_EQ(Message(),
            "The erased progress opens level 4 and holds 500 coins. Bring it back in place of "
            "your progress now?");
  EXPECT_TRUE(store().Entries().empty()) << "not before the confirmation";
  Tap("ProgressConfirm");
  Frames(1);
  EXPECT_EQ(store().Entries(), before);
  EXPECT_EQ(TextOf("CoinsText"), "500");
  EXPECT_TRUE(engine().erasedProgress().Read().empty());
  EXPECT_FALSE(Shown("TitleNotice")) << "the title shows at the game's start only";
  Tap("CreditsButton");
  EXPECT_FALSE(Shown("RestoreProgressButton")) << "the copy is used up";
}

}  // namespace
