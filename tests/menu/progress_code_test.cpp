// The progress code: every store comes back exactly, a typical store is short enough to read
// aloud, typing slips are forgiven, and a damaged code is refused with a message.
#include "menu/progress_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <string>

#include "menu/erased_progress.h"
#include "menu/progress_keys.h"
#include "platform/saved_text.h"
#include "platform/settings_store.h"

namespace {

using korvane::DecodeProgress;
using korvane::EncodeProgress;
using korvane::ProgressEntries;

// A player some way into the game.
const ProgressEntries kTypical = {
    {"Tutorial", 1},  {"archerlevel", 2}, {"armysizelevel", 1}, {"castlelevel", 3},
    {"coin", 1450},   {"hero0", 1},       {"hero2", 1},         {"level", 7},
    {"manalevel", 2}, {"music", 1},       {"swordlevel", 1},    {"usehero0", 0},
    {"usehero1", 0},  {"usehero2", 1},    {"usehero3", 0},      {"witchlevel", 0},
};

ProgressEntries RoundTrip(const ProgressEntries& entries) {
  ProgressEntries back;
  const std::string fault = DecodeProgress(EncodeProgress(entries), back);
  EXPECT_EQ(fault, "");
  return back;
}

TEST(ProgressCode, EveryStoreComesBackExactly) {
  const ProgressEntries cases[] = {
      {},
      kTypical,
      // Stored zeros stay stored: the key is listed again.
      {{"coin", 0}, {"level", 0}},
      {{"coin", INT_MAX}, {"level", INT_MIN}, {"totalslot", -1}, {"usehero3", 1}},
      // Keys the code does not know are spelled out, bytes of any kind included.
      {{"", 5}, {"a b=c%", -7}, {std::string("nul\0byte", 8), INT_MIN}, {"\xff\x80", INT_MAX}},
      {{"Tutorial", 1}, {"gamespeed", 2}, {"zzz", 0}},
      // The endless run's best and the verified daily battles.
      {{"dailyverified", 3}, {"endlessbest", 27}, {"level", 20}},
      // The settings panel's, the achievements', the hints' and the stars' keys.
      {{"achievementfirstwin", 1},
       {"achievementmerge3", 1},
       {"colourbars", 1},
       {"defeats", 12},
       {"fewereffects", 1},
       {"gameSpeed", 2},
       {"hintboss", 1},
       {"hintlocked", 1},
       {"level", 4},
       {"music", 1},
       {"musicvolume", 40},
       {"soundvolume", 100},
       {"stars3", 3}},
      // Best stars, challenges' stars and the bestiary's kinds met are spelled out as well.
      {{"challengestars0", 1},
       {"challengestars19", 3},
       {"level", 20},
       {"metboss", 1},
       {"metgoblin", 0},
       {"methero3", 1},
       {"stars0", 3},
       {"stars19", 2}},
  };
  for (const ProgressEntries& entries : cases) {
    SCOPED_TRACE(EncodeProgress(entries));
    EXPECT_EQ(RoundTrip(entries), entries);
  }
}

TEST(ProgressCode, TypicalStoreIsShortAndSafeToRead) {
  const std::string code = EncodeProgress(kTypical);
  EXPECT_LE(code.size(), 36u) << code;
  for (std::size_t i = 0; i < code.size(); ++i) {
    if (i % 6 == 5) {
      EXPECT_EQ(code[i], '-') << code;
    } else {
      EXPECT_NE(std::string("0123456789ABCDEFGHJKMNPQRSTVWXYZ").find(code[i]), std::string::npos)
          << code;
    }
  }
}

// A code read over the phone: lower case, spaces for dashes, O for 0, I or L for 1.
TEST(ProgressCode, TypingSlipsAreForgiven) {
  const ProgressEntries entries = {{"coin", 16}, {"hero1", 1}, {"level", 1}, {"sound", 1}};
  const std::string code = EncodeProgress(entries);
  ASSERT_NE(code.find_first_of("01"), std::string::npos) << "the case needs a 0 or a 1: " << code;
  std::string typed;
  for (const char c : code) {
    if (c == '-') {
      typed += "  ";
    } else if (c == '0') {
      typed += 'o';
    } else if (c == '1') {
      typed += typed.size() % 2 ? 'I' : 'l';
    } else {
      typed += static_cast<char>(std::tolower(c));
    }
  }
  ProgressEntries back;
  EXPECT_EQ(DecodeProgress(" " + typed + "\n", back), "") << typed;
  EXPECT_EQ(back, entries);
}

TEST(ProgressCode, EveryWrongCharacterIsRefused) {
  const std::string code = EncodeProgress(kTypical);
  const std::string alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
  for (std::size_t i = 0; i < code.size(); ++i) {
    if (code[i] == '-') continue;
    for (const char c : alphabet) {
      if (c == code[i]) continue;
      std::string damaged = code;
      damaged[i] = c;
      ProgressEntries back{{"left", 1}};
      EXPECT_NE(DecodeProgress(damaged, back), "") << damaged;
      EXPECT_TRUE(back.empty());
    }
  }
}

TEST(ProgressCode, DamagedCodesAreRefusedWithAReason) {
  const std::string code = EncodeProgress(kTypical);
  std::string swapped = code;
  std::swap(swapped[1], swapped[2]);
  ASSERT_NE(swapped, code);
  const struct Case {
    std::string name, code, reason;
  } cases[] = {
      {"empty", " - ", "there is no code to read"},
      {"too short", code.substr(0, 5), "too short"},
      {"cut short", code.substr(0, code.size() - 1), "damaged"},
      {"a character missing", code.substr(0, 3) + code.substr(4), "damaged"},
      {"a character extra", code.substr(0, 3) + "7" + code.substr(3), "damaged"},
      {"two neighbours swapped", swapped, "damaged"},
      {"wrong check", code.substr(0, code.size() - 4) + "0000", "damaged"},
      {"a foreign character", code.substr(0, 2) + "U" + code.substr(3), "holds \"U\""},
      {"an accent", "\xc3\xa9" + code, "holds \"\xc3\xa9\", which"},
      {"a control character", code + "\x07", "holds a control character"},
      {"a byte that is not text", code.substr(0, 4) + "\xff" + code.substr(4),
       "holds a byte that is not text"},
      {"an ellipsis after a dash", code + "\xe2\x80\x94\xe2\x80\xa6", "holds \"\xe2\x80\xa6\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + ": " + c.code);
    ProgressEntries back;
    const std::string fault = DecodeProgress(c.code, back);
    EXPECT_NE(fault.find(c.reason), std::string::npos) << fault;
    EXPECT_TRUE(back.empty());
  }
}

// A paste from a chat or a document brings dashes, spaces and digits of other kinds.
TEST(ProgressCode, PastedLookAlikesReadAsThePlainCharacters) {
  const std::string code = EncodeProgress(kTypical);
  const auto replaced = [&code](std::string_view dash, std::string_view space) {
    std::string out;
    for (const char c : code) {
      if (c == '-') {
        out += space;
        out += dash;
      } else {
        out += c;
      }
    }
    return out;
  };
  // Full-width digits and letters: U+FF10 for 0, U+FF21 for A, U+FF41 for a.
  std::string wide;
  for (const char c : code) {
    const int base = c >= '0' && c <= '9' ? 0xFF10 + (c - '0') : c >= 'A' ? 0xFF41 + (c - 'A') : 0;
    if (base == 0) {
      wide += c;
      continue;
    }
    wide += static_cast<char>(0xE0 | (base >> 12));
    wide += static_cast<char>(0x80 | ((base >> 6) & 0x3F));
    wide += static_cast<char>(0x80 | (base & 0x3F));
  }
  const struct Case {
    std::string name, code;
  } cases[] = {
      {"en dashes", replaced("\xe2\x80\x93", "")},
      {"em dashes and no-break spaces", replaced("\xe2\x80\x94", "\xc2\xa0")},
      {"minus signs and narrow spaces", replaced("\xe2\x88\x92", "\xe2\x80\xaf")},
      {"a byte order mark first", "\xef\xbb\xbf" + code},
      {"full-width digits and small letters", wide},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + ": " + c.code);
    ProgressEntries back;
    EXPECT_EQ(DecodeProgress(c.code, back), "");
    EXPECT_EQ(back, kTypical);
    EXPECT_EQ(korvane::PlainCodeText(c.code).find_first_of("\x80\xef"), std::string::npos);
  }
}

// A forged code is read through what play can make: the nearest valid value, and a word on it.
TEST(ProgressCode, ValuesOutsidePlayAreBroughtToTheNearestValidOne) {
  const korvane::ProgressLimits limits{20, 4};
  const struct Case {
    std::string name;
    ProgressEntries forged, read;
    std::vector<std::string> said;
  } cases[] = {
      {"within play", kTypical, kTypical, {}},
      {"every hero equipped",
       {{"hero0", 1},
        {"hero2", 1},
        {"usehero0", 1},
        {"usehero1", 1},
        {"usehero2", 1},
        {"usehero3", 1}},
       {{"hero0", 1},
        {"hero2", 1},
        {"usehero0", 1},
        {"usehero1", 0},
        {"usehero2", 0},
        {"usehero3", 0}},
       {"usehero1", "usehero2", "usehero3"}},
      {"levels past the last, negative coins, upgrades past 9",
       {{"castlelevel", 12}, {"coin", -40}, {"level", 99}, {"manalevel", -1}},
       {{"castlelevel", 9}, {"coin", 0}, {"level", 20}, {"manalevel", 0}},
       {"castlelevel", "coin", "level", "manalevel"}},
      {"heroes the shop does not sell",
       {{"Tutorial", 5}, {"hero3", 2}, {"hero4", 1}, {"hero99999", 1}, {"usehero7", 1}},
       {{"Tutorial", 1}, {"hero3", 1}},
       {"Tutorial", "hero3", "hero4", "hero99999", "usehero7"}},
      {"negative endless scores",
       {{"dailyverified", -2}, {"endlessbest", -1}, {"level", 20}},
       {{"dailyverified", 0}, {"endlessbest", 0}, {"level", 20}},
       {"dailyverified", "endlessbest"}},
      {"stars past three or below none, kinds met twice",
       {{"challengestars4", -1}, {"metwitch", 2}, {"methero1", 1}, {"stars0", 7}, {"stars19", 3}},
       {{"challengestars4", 0}, {"metwitch", 1}, {"methero1", 1}, {"stars0", 3}, {"stars19", 3}},
       {"challengestars4", "metwitch", "stars0"}},
      {"keys play never writes stay as they are",
       {{"hero01", 1}, {"stars20", 9}, {"totalslot", -3}, {"zzz", INT_MIN}},
       {{"hero01", 1}, {"stars20", 9}, {"totalslot", -3}, {"zzz", INT_MIN}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgressEntries entries = c.forged;
    const std::string said = korvane::KeepWithinLimits(entries, limits);
    EXPECT_EQ(entries, c.read);
    EXPECT_EQ(said.empty(), c.said.empty()) << said;
    std::string listed;
    for (const std::string& key : c.said) listed += (listed.empty() ? "" : ", ") + key;
    EXPECT_EQ(said, listed);
  }
}

// A well-checked code of another format version is refused as such, not as damaged.
TEST(ProgressCode, AnotherVersionIsRefusedByName) {
  // Version 2, no keys, and the check that fits those symbols, worked out by brute force
  // over the 2^20 checks so the test does not copy the code's own check.
  const std::string body = "200";
  std::string found;
  const std::string alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
  ProgressEntries back;
  for (std::uint32_t check = 0; check < (1u << 20) && found.empty(); ++check) {
    std::string candidate = body;
    for (int i = 3; i >= 0; --i) candidate += alphabet[(check >> (5 * i)) & 31];
    if (DecodeProgress(candidate, back).find("damaged") == std::string::npos) found = candidate;
  }
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(DecodeProgress(found, back),
            "the code is of format 2, and this Korvane reads format 1 only");
  EXPECT_TRUE(back.empty());
}

// ---- Erase, import and restore through the copy kept aside ----

struct Stores {
  korvane::MemorySettingsStore store;
  korvane::MemorySavedText aside;
  void Fill(const ProgressEntries& entries) { korvane::ReplaceProgress(store, entries); }
};

TEST(ErasedProgress, EraseThenRestoreGivesBackEveryKey) {
  Stores s;
  ProgressEntries odd = kTypical;
  odd.emplace_back("some other key", -3);
  std::sort(odd.begin(), odd.end());
  s.Fill(odd);
  korvane::EraseKeepingCopy(s.store, s.aside);
  EXPECT_TRUE(s.store.Entries().empty());
  EXPECT_TRUE(korvane::HasErasedProgress(s.aside));

  // A second press of erase on the empty store keeps the first copy.
  korvane::EraseKeepingCopy(s.store, s.aside);
  s.store.SetInt("Tutorial", 1);  // played a little after the erase
  EXPECT_EQ(korvane::RestoreErasedProgress(s.store, s.aside), "");
  EXPECT_EQ(s.store.Entries(), odd);
  EXPECT_FALSE(korvane::HasErasedProgress(s.aside)) << "the copy is used up";
  EXPECT_EQ(korvane::RestoreErasedProgress(s.store, s.aside), "no erased progress is kept");
  EXPECT_EQ(s.store.Entries(), odd);
}

TEST(ErasedProgress, DamagedCopyChangesNothing) {
  Stores s;
  s.Fill({{"coin", 5}});
  s.aside.Write("1ZZZZ-ZZZZ");
  const std::string fault = korvane::RestoreErasedProgress(s.store, s.aside);
  EXPECT_NE(fault.find("cannot be read"), std::string::npos) << fault;
  EXPECT_EQ(s.store.Entries(), (ProgressEntries{{"coin", 5}}));
  EXPECT_EQ(s.aside.Read(), "1ZZZZ-ZZZZ") << "left for a closer look";
}

const korvane::ProgressLimits kLimits{20, 4};

TEST(ErasedProgress, ImportReplacesTheStoreAndKeepsTheOldProgressAside) {
  Stores s;
  s.Fill({{"coin", 5}, {"level", 2}});
  std::string code = EncodeProgress(kTypical);

  std::string damaged = code;
  damaged[0] = damaged[0] == '1' ? '2' : '1';
  EXPECT_NE(korvane::ImportProgressCode(s.store, s.aside, damaged, kLimits), "");
  EXPECT_EQ(s.store.Entries(), (ProgressEntries{{"coin", 5}, {"level", 2}}));
  EXPECT_FALSE(korvane::HasErasedProgress(s.aside)) << "a refused code keeps nothing aside";

  std::string adjusted = "not told";
  EXPECT_EQ(korvane::ImportProgressCode(s.store, s.aside, code, kLimits, &adjusted), "");
  EXPECT_EQ(adjusted, "");
  EXPECT_EQ(s.store.Entries(), kTypical);
  EXPECT_EQ(korvane::RestoreErasedProgress(s.store, s.aside), "");
  EXPECT_EQ(s.store.Entries(), (ProgressEntries{{"coin", 5}, {"level", 2}}));
}

// A copy that is not saved, or a restored store that is not, would lose the progress that was
// to be brought back: nothing changes and the reason is told.
class UnsavedText : public korvane::SavedText {
 public:
  std::string Read() const override { return text_; }
  std::string Write(std::string_view) override { return "write x.tmp: No space left on device"; }
  std::string text_;
};

class UnsavedStore : public korvane::MemorySettingsStore {
 public:
  std::string_view saveProblem() const override { return failing ? kFull : ""; }
  bool failing = false;
  static constexpr std::string_view kFull = "write y.tmp: No space left on device";
};

TEST(ErasedProgress, NothingIsReplacedUnlessWhatItReplacesLasts) {
  const ProgressEntries mine = {{"coin", 4321}, {"level", 9}};
  {
    korvane::MemorySettingsStore store;
    korvane::ReplaceProgress(store, mine);
    UnsavedText aside;
    const std::string erase = korvane::EraseKeepingCopy(store, aside);
    EXPECT_NE(erase.find("could not be kept aside (write x.tmp: No space left"), std::string::npos)
        << erase;
    EXPECT_EQ(store.Entries(), mine);
    const std::string import =
        korvane::ImportProgressCode(store, aside, EncodeProgress(kTypical), kLimits);
    EXPECT_NE(import.find("could not be kept aside"), std::string::npos) << import;
    EXPECT_EQ(store.Entries(), mine);
    korvane::MemorySettingsStore empty;
    EXPECT_EQ(korvane::EraseKeepingCopy(empty, aside), "") << "an empty store keeps nothing";
  }
  UnsavedStore store;
  korvane::ReplaceProgress(store, {{"coin", 10}});
  korvane::MemorySavedText aside;
  aside.Write(EncodeProgress(mine));
  store.failing = true;
  const std::string restore = korvane::RestoreErasedProgress(store, aside);
  EXPECT_NE(restore.find("could not be saved (write y.tmp"), std::string::npos) << restore;
  EXPECT_EQ(store.Entries(), (ProgressEntries{{"coin", 10}}));
  EXPECT_EQ(aside.Read(), EncodeProgress(mine)) << "the copy stays until the restore lasts";
  store.failing = false;
  EXPECT_EQ(korvane::RestoreErasedProgress(store, aside), "");
  EXPECT_EQ(store.Entries(), mine);
  EXPECT_FALSE(korvane::HasErasedProgress(aside));
}

// The store's keys are the named ones, the numbered families with an index as the game spells
// it, the enemy kinds' "met" keys, and the achievement and hint families with a name; the
// progress code's own key list is held to them when it is compiled.
TEST(ProgressKeysTest, StoreKeysAreTheNamedOnesAndTheFamilies) {
  struct Case {
    const char* key;
    bool known;
  };
  const Case cases[] = {{"music", true},
                        {"gameSpeed", true},
                        {"totalslot", true},
                        {"witchlevel", true},
                        {"hero0", true},
                        {"usehero12", true},
                        {"Music", false},
                        {"hero", false},
                        {"hero01", false},
                        {"usehero2x", false},
                        {"", false},
                        {"musicvolume", true},
                        {"defeats", true},
                        {"stars19", true},
                        {"stars0", true},
                        {"stars07", false},
                        {"stars", false},
                        {"Stars1", false},
                        {"challengestars19", true},
                        {"metgoblin", true},
                        {"methero3", true},
                        {"metdragon", false},
                        {"met", false},
                        {"achievementfirstwin", true},
                        {"achievement", false},
                        {"achievementFirst", false},
                        {"hintboss", true},
                        {"hint boss", false}};
  for (const Case& c : cases)
    EXPECT_EQ(korvane::progress_keys::IsStoreKey(c.key), c.known) << c.key;
}

}  // namespace
