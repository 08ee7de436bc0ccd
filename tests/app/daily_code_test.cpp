// The daily battle's code: a battle the bot fought is verified as recorded; a damaged, forged,
// foreign or oversized code is refused with its reason; the code stays short.
#include "app/replay/daily_code.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "app/common/app_options.h"
#include "app/common/content_dirs.h"
#include "app/replay/replay_recorder.h"
#include "app/replay/replay_state.h"
#include "app/sim/script_runner.h"
#include "backends/headless/headless_host.h"
#include "battle/endless_run.h"
#include "menu/endless_choice.h"
#include "menu/menu.h"
#include "platform/log.h"
#include "scenes/game_scenes.h"

namespace korvane {
namespace {

// Has the bot fight one daily battle in a headless host, makes codes from its replay, and checks
// that the true code is verified and altered ones are refused. The battle is recorded once for the
// whole suite and shared through bot_, so a test that alters the replay works on its own copy.
// Code turns a replay and a wave count into text, and Check judges that text against the same
// content the battle was recorded with.
const AssetsDef kContent{DefaultContentDir(), {}};

// What one recording gives. waves stays -1 if no EndlessRun exists when the recorder hands the
// replay over, which the first test's check for at least one wave would catch.
struct Recorded {
  Replay replay;
  int waves = -1;
};

// The day's battle from the map, with `play` as the player: the battle's replay and its waves.
Recorded RecordDaily(const std::string& play) {
  Log::Clear();
  // Class-wide, so a value left by an earlier test would otherwise carry into this battle.
  Menu::level = 0;
  HeadlessHost host;
  RegisterGameScenes(host.engine(), {DefaultContentDir()});
  Recorded out;
  ReplayRecorder recorder(host.engine(), ContentHash(kContent), 9,
                          [&](const Replay& r, const std::string&) {
                            out.replay = r;
                            // Read inside the callback, while the host and its battle are still
                            // there; after this function returns they are gone.
                            if (EndlessRun::instance) out.waves = EndlessRun::instance->cleared;
                          });
  ScriptRunner runner(host, std::cout);
  // The store is filled before Menu loads, and the battle is then entered through the menu's own
  // calls, so the replay carries the daily mode that MakeDailyCode asks for.
  std::istringstream in(
      "store set level 20\nstore set Tutorial 1\nscene load Menu\nframes 2\n"
      "call Notice Complete on TitleNotice\ncall Menu ToLevelSelect\nframes 2\n"
      "call EndlessChoice Play 2\nseconds 3\n" +
      play);
  std::ostringstream errors;
  EXPECT_EQ(runner.Run(in, errors), 0) << errors.str();
  // Ends the recording while host and out are still alive, so a battle still running when the
  // script stops is handed over too.
  recorder.Finish();
  // These outlive the host, so they are put back for whatever runs next in this process.
  EndlessChoice::mode = EndlessChoice::kCampaign;
  Menu::level = 0;
  return out;
}

class DailyCodeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { bot_ = new Recorded(RecordDaily("autoplay 600\n")); }
  static void TearDownTestSuite() { delete bot_; }
  // A code that should be makeable: any error fails the test here, before the code is judged.
  static std::string Code(const Replay& r, int waves) {
    std::string error;
    std::string code = MakeDailyCode(r, waves, error);
    EXPECT_EQ(error, "");
    return code;
  }
  static DailyVerdict Check(const std::string& code) {
    return CheckDailyCode(code, LoadGameAssets(kContent), kContent);
  }
  static Recorded* bot_;
};

Recorded* DailyCodeTest::bot_ = nullptr;

TEST_F(DailyCodeTest, TheBotsBattleIsVerifiedWithItsWavesAndDay) {
  ASSERT_GE(bot_->waves, 1) << "the bot clears a wave or more";
  const std::string code = Code(bot_->replay, bot_->waves);
  const DailyVerdict verdict = Check(code);
  EXPECT_EQ(verdict.exitCode, 0);
  EXPECT_EQ(verdict.message, "Verified: wave " + std::to_string(bot_->waves) + " on " +
                                 EndlessChoice::DayText(EndlessChoice::Today()));
  // A code pasted in small letters, broken over lines and grouped with dashes reads the same.
  std::string pasted = "  ";
  // Both breaks can fall together: after the 40th character (i = 39) come a newline and then a
  // dash.
  for (size_t i = 0; i < code.size(); ++i) {
    pasted += static_cast<char>(std::tolower(static_cast<unsigned char>(code[i])));
    if (i % 40 == 39) pasted += "\n";
    if (i % 5 == 4) pasted += '-';
  }
  EXPECT_EQ(Check(pasted).exitCode, 0);

  // The once-a-second hashes, the random state and the full content hash are left out.
  const double minutes = bot_->replay.frames / 3600.0;
  const double perMinute = static_cast<double>(code.size()) / minutes;
  RecordProperty("charactersPerMinute", static_cast<int>(perMinute));
  // Base32 holds 5 bits in a character, so 1000 bytes take 1600 characters. The code must stay
  // under that size for the full replay.
  EXPECT_LT(code.size(), EncodeReplay(bot_->replay).size() * 8 / 5) << "no longer in letters";
}

TEST_F(DailyCodeTest, ForgedAndDamagedCodesAreRefusedWithTheReason) {
  const std::string code = Code(bot_->replay, bot_->waves);
  Replay idle = bot_->replay;
  ASSERT_FALSE(idle.events.empty());
  idle.events.clear();  // the player's moves taken out
  Replay early = bot_->replay;
  early.frames = early.frames / 2;
  // Inputs past the new end go too, so the shortened replay is consistent in itself and is refused
  // for how its battle ends.
  std::erase_if(early.events, [&](const ReplayEvent& e) { return e.frame > early.frames; });
  std::string damaged = code;
  // An 'A' becomes 'B' and anything else becomes 'A', so the character is sure to change.
  damaged[code.size() / 2] = damaged[code.size() / 2] == 'A' ? 'B' : 'A';
  // Exit code 1 is for a code that reads but whose battle does not bear it out, 2 for one refused
  // before that. The version byte is a string of its own because "\x07abcdefgh" would take the
  // letters a to f into the hex escape.
  const struct {
    const char* name;
    std::string code;
    int exitCode;
    std::string reason;
  } cases[] = {
      {"more waves claimed", Code(bot_->replay, bot_->waves + 1), 1,
       "Refused: the battle ends with " + std::to_string(bot_->waves) + " waves cleared, not " +
           std::to_string(bot_->waves + 1)},
      {"the inputs taken out", Code(idle, bot_->waves), 1,
       "Refused: the battle does not end as recorded"},
      {"cut before the end", Code(early, bot_->waves), 1, "Refused: the battle "},
      {"a letter changed", damaged, 2, "Refused: the code is damaged: "},
      {"cut short", code.substr(0, code.size() - 9), 2, "Refused: the code is damaged: "},
      {"a character no code has", code.substr(0, 20) + "!" + code.substr(20), 2,
       "Refused: the code is damaged: it holds a character no code has"},
      {"nothing after the prefix", "KVD", 2, "Refused: the code is damaged: it ends early"},
      {"a progress code", "1KZ0W-4R7M1", 2, "Refused: this is not a daily battle's code"},
      {"another version", "KVD" + Base32(std::string(1, '\x07') + "abcdefgh"), 2,
       "Refused: the code has format version 7"},
      {"the first version, its end hash of one chain",
       "KVD" + Base32(std::string(1, '\x01') + "abcdefgh"), 2,
       "Refused: the code has format version 1; this build reads version 2"},
      {"too long", "KVD" + std::string(kMostDailyCodeChars, 'A'), 2,
       "Refused: the code is longer than"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DailyVerdict verdict = Check(c.code);
    EXPECT_EQ(verdict.exitCode, c.exitCode);
    // rfind from position 0 can match only at the start, so reason may be just the opening of the
    // message.
    EXPECT_EQ(verdict.message.rfind(c.reason, 0), 0u) << verdict.message;
  }
}

TEST_F(DailyCodeTest, OnlyADailyBattleMakesACode) {
  Replay endless = bot_->replay;
  // Bound by reference, so the copy's own mode changes; everything else stays as in the daily
  // battle.
  for (auto& [name, value] : endless.statics)
    if (name == "EndlessChoice.mode") value = "1";
  std::string error;
  EXPECT_EQ(MakeDailyCode(endless, 3, error), "");
  EXPECT_EQ(error, "the replay is not of a daily battle");
}

TEST_F(DailyCodeTest, AnotherBuildsContentIsRefused) {
  Replay replay;
  DailyClaim claim;
  const std::string code = Code(bot_->replay, bot_->waves);
  // Flipping the lowest bit gives a hash sure to differ from the recorded one, without needing a
  // second set of content.
  EXPECT_EQ(ReadDailyCodeFor(code, ContentHash(kContent) ^ 1, replay, claim),
            "the battle was fought with other content than this build's");
}

}  // namespace
}  // namespace korvane
