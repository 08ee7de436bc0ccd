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
      {"an accent", "\xc3\xa9" + code, "holds a character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + ": " + c.code);
    ProgressEntries back;
    const std::string fault = DecodeProgress(c.code, back);
    EXPECT_NE(fault.find(c.reason), std::string::npos) << fault;
    EXPECT_TRUE(back.empty());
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

TEST(ErasedProgress, ImportReplacesTheStoreAndKeepsTheOldProgressAside) {
  Stores s;
  s.Fill({{"coin", 5}, {"level", 2}});
  std::string code = EncodeProgress(kTypical);

  std::string damaged = code;
  damaged[0] = damaged[0] == '1' ? '2' : '1';
  EXPECT_NE(korvane::ImportProgressCode(s.store, s.aside, damaged), "");
  EXPECT_EQ(s.store.Entries(), (ProgressEntries{{"coin", 5}, {"level", 2}}));
  EXPECT_FALSE(korvane::HasErasedProgress(s.aside)) << "a refused code keeps nothing aside";

  EXPECT_EQ(korvane::ImportProgressCode(s.store, s.aside, code), "");
  EXPECT_EQ(s.store.Entries(), kTypical);
  EXPECT_EQ(korvane::RestoreErasedProgress(s.store, s.aside), "");
  EXPECT_EQ(s.store.Entries(), (ProgressEntries{{"coin", 5}, {"level", 2}}));
}

}  // namespace
