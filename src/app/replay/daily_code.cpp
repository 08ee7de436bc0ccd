/*
 * Packs a recorded daily battle into a line of text, reads such text back into a replay, and
 * judges the claim by playing it. MakeDailyCode and ReadDailyCode are mirror images: the fields,
 * their order and their encodings must match on both sides, and a change to either needs a new
 * format version. CheckDailyCode runs the whole path, from ReadDailyCodeFor through PlayReplay to
 * JudgeDaily. DailyCodeOffer sits on the making side and watches the running battle for its end.
 */
#include "app/replay/daily_code.h"

#include <array>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/replay/replay_bytes.h"
#include "app/replay/replay_playback.h"
#include "app/replay/replay_recorder.h"
#include "app/replay/replay_state.h"
#include "battle/endless_run.h"
#include "battle/endless_waves.h"
#include "menu/endless_choice.h"
#include "menu/progress_keys.h"
#include "platform/random.h"

namespace korvane {

namespace {

constexpr std::string_view kDamaged = "the code is damaged: ";
constexpr std::string_view kBase32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
constexpr size_t kChecksumBytes = 4;
constexpr std::uint64_t kMaxDay = 1'000'000;  // past the year 4700
// Bounds the claim well inside an int, so the cast after reading it cannot overflow.
constexpr std::uint64_t kMaxWaves = 100'000;
// These two values are left out of the code's list when writing and rebuilt from the claim when
// reading.
constexpr std::string_view kModeName = "EndlessChoice.mode", kDayName = "EndlessChoice.day";

// Texts a code is likely to hold (stored keys, class-wide values' names and common values),
// each written as its number in this list (one byte); any other as itself. The list is part of
// the format's version.
namespace keys = progress_keys;
constexpr std::array<std::string_view, 33> kKnownTexts = {keys::kLevel,
                                                          keys::kCoin,
                                                          keys::kTutorial,
                                                          keys::kUpgrade[0],
                                                          keys::kUpgrade[1],
                                                          keys::kUpgrade[2],
                                                          keys::kUpgrade[3],
                                                          keys::kUpgrade[4],
                                                          keys::kUpgrade[5],
                                                          "hero0",
                                                          "hero1",
                                                          "hero2",
                                                          "hero3",
                                                          "usehero0",
                                                          "usehero1",
                                                          "usehero2",
                                                          "usehero3",
                                                          keys::kMusic,
                                                          keys::kSound,
                                                          keys::kGameSpeed,
                                                          keys::kEndlessBest,
                                                          keys::kDailyVerified,
                                                          keys::kTotalSlot,
                                                          "Menu.level",
                                                          "DragHandeler.unit1",
                                                          "Mediate.mediateUnitLevel",
                                                          "Mediate.angles",
                                                          "true",
                                                          "false",
                                                          "0",
                                                          "0.0",
                                                          "\"\"",
                                                          "19"};

// A known text becomes its index plus one, since 0 announces a text spelled out: "hero0" at index
// 9 is written as the byte 10, while an unlisted text is a 0, its length and its bytes. Moving an
// entry would change what existing codes mean.
void Name(Writer& w, std::string_view name) {
  for (size_t i = 0; i < kKnownTexts.size(); ++i)
    if (kKnownTexts[i] == name) {
      w.Var(i + 1);
      return;
    }
  w.Var(0);
  w.Text(name);
}

std::string Name(Reader& in) {
  // The bound makes n - 1 a valid index; after a fault n is 0 and Text gives an empty string, so a
  // damaged code cannot index past the list.
  const std::uint64_t n = in.Var(kKnownTexts.size(), "a name's number");
  if (n == 0) return in.Text();
  return std::string(kKnownTexts[n - 1]);
}

// Spaces, line breaks and dashes may come with a pasted code and are passed over; letters in
// either case.
std::string FromBase32(std::string_view text, std::string& error) {
  std::string out;
  // Only the low `held` bits of `bits` are still wanted; older ones shift out of the top
  // harmlessly because the type is unsigned. "MY" shows the steps: M is 12 and Y is 24, so bits is
  // 408 with 10 held, and 408 >> 2 gives the byte 102, 'f'. The 2 bits left over are dropped.
  std::uint32_t bits = 0;
  int held = 0;
  for (const char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '-') continue;
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    const size_t v = kBase32.find(upper);
    if (v == std::string_view::npos) {
      error = "it holds a character no code has (byte " +
              std::to_string(static_cast<std::uint8_t>(c)) + ")";
      return {};
    }
    bits = (bits << 5) | static_cast<std::uint32_t>(v);
    held += 5;
    if (held >= 8) {
      held -= 8;
      out += static_cast<char>((bits >> held) & 0xff);
    }
  }
  return out;
}

// Gives "" for a missing name, which MakeDailyCode then refuses as not a daily battle or not a
// day.
std::string Value(const Replay& r, std::string_view name) {
  for (const auto& [n, v] : r.statics)
    if (n == name) return v;
  return {};
}

}  // namespace

std::string Base32(std::string_view bytes) {
  std::string out;
  // Five bits a letter, rounded up: 1 byte takes (8 + 4) / 5 = 2 letters, 5 bytes take 8.
  out.reserve((bytes.size() * 8 + 4) / 5);
  std::uint32_t bits = 0;
  int held = 0;
  for (const char c : bytes) {
    bits = (bits << 8) | static_cast<std::uint8_t>(c);
    held += 8;
    while (held >= 5) {
      held -= 5;
      out += kBase32[(bits >> held) & 31];
    }
  }
  // The last 1 to 4 bits are moved to the top of a final letter, with zeros below: the byte 102
  // leaves 3 bits, which become 24, 'Y'.
  if (held > 0) out += kBase32[(bits << (5 - held)) & 31];
  return out;
}

std::string MakeDailyCode(const Replay& r, int waves, std::string& error) {
  if (Value(r, kModeName) != std::to_string(EndlessChoice::kDaily)) {
    error = "the replay is not of a daily battle";
    return {};
  }
  const std::string day = Value(r, kDayName);
  // Digits alone, seven at most, keep std::stoll below from throwing or overflowing.
  if (day.empty() || day.size() > 7 || day.find_first_not_of("0123456789") != std::string::npos) {
    error = "the replay's day is not a day";
    return {};
  }
  Writer w;
  w.Byte(kDailyCodeVersion);
  // Only the low 32 bits of the hash travel; ReadDailyCodeFor compares the same half.
  w.Fixed(r.contentHash & 0xffffffffu, 4);
  w.Var(static_cast<std::uint64_t>(std::stoll(day)));
  w.Var(static_cast<std::uint64_t>(waves));
  w.Signed(r.clock);
  w.Signed(r.clockFrame);
  w.Float(r.timeScale);
  w.Var(static_cast<std::uint64_t>(r.screenWidth));
  w.Var(static_cast<std::uint64_t>(r.screenHeight));
  // The count goes ahead of the entries, so this loop must skip exactly the names the writing loop
  // skips, or the reader would lose its place.
  size_t statics = 0;  // the mode and the day are the code's own
  for (const auto& entry : r.statics)
    statics += entry.first != kModeName && entry.first != kDayName;
  w.Var(statics);
  for (const auto& [name, value] : r.statics) {
    if (name == kModeName || name == kDayName) continue;
    Name(w, name);
    Name(w, value);
  }
  w.Var(r.store.size());
  for (const auto& [key, value] : r.store) {
    Name(w, key);
    w.Signed(value);
  }
  w.Var(static_cast<std::uint64_t>(r.frames));
  // The last argument selects the predicted pointer steps, and ReadDailyCode must pass the same
  // value to ReadInputs.
  WriteInputs(w, r.events, true);
  w.Fixed(r.endHash, 8);
  // The checksum is computed before its own bytes are appended, so it covers everything from the
  // version byte to the end hash, but not the prefix.
  w.Fixed(Fnv1a(w.out()) & 0xffffffffu, kChecksumBytes);
  return std::string(kDailyCodePrefix) + Base32(w.out());
}

std::string ReadDailyCode(std::string_view text, Replay& r, DailyClaim& claim) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\n')) text.remove_prefix(1);
  // Checked before any decoding, so an overlong text costs no more than this comparison.
  if (text.size() > kMostDailyCodeChars)
    return "the code is longer than the " + std::to_string(kMostDailyCodeChars >> 10) +
           " K characters a daily code may take";
  if (text.size() < kDailyCodePrefix.size() ||
      !std::equal(kDailyCodePrefix.begin(), kDailyCodePrefix.end(), text.begin(),
                  [](char a, char b) { return a == (b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b); }))
    return "this is not a daily battle's code (it begins with " + std::string(kDailyCodePrefix) +
           ")";
  std::string error;
  const std::string bytes = FromBase32(text.substr(kDailyCodePrefix.size()), error);
  if (!error.empty()) return std::string(kDamaged) + error;
  if (bytes.empty()) return std::string(kDamaged) + "it ends early";
  // The version is looked at before the checksum, so a code of another format is named as such
  // instead of being called damaged.
  const int version = static_cast<std::uint8_t>(bytes[0]);
  if (version != kDailyCodeVersion)
    return "the code has format version " + std::to_string(version) +
           "; this build reads version " + std::to_string(kDailyCodeVersion);
  // A version byte and four checksum bytes are the least there can be; without this check the
  // subtraction below could wrap around.
  if (bytes.size() < 1 + kChecksumBytes) return std::string(kDamaged) + "it ends early";
  const std::string_view body = std::string_view(bytes).substr(0, bytes.size() - kChecksumBytes);
  Reader tail(std::string_view(bytes).substr(body.size()), kDamaged);
  if (tail.Fixed(kChecksumBytes) != (Fnv1a(body) & 0xffffffffu))
    return std::string(kDamaged) + "its checksum does not match";

  // From here a fault makes the later reads give 0 or nothing, so the fields are read straight
  // through and the first fault is returned at the end. After a refusal `r` and `claim` may be
  // partly filled and must not be used.
  Reader in(body.substr(1), kDamaged);
  r = {};
  claim = {};
  claim.content = static_cast<std::uint32_t>(in.Fixed(4));
  claim.day = static_cast<int>(in.Var(kMaxDay, "the day"));
  claim.waves = static_cast<int>(in.Var(kMaxWaves, "the waves"));
  r.seed = DailySeed(claim.day);
  r.random = Random(r.seed).state();  // the battle seeds itself from the day as it is built
  ReadClockAndScreen(in, r);
  // Count allows no more entries than bytes left, and the error test ends the loop at the first
  // fault, so a forged count cannot make it run long.
  for (size_t n = in.Count("the number of class-wide values"); n > 0 && in.error().empty(); --n) {
    std::string name = Name(in);
    if (name == kModeName || name == kDayName) in.Fail("it names the battle's mode or day twice");
    r.statics.emplace_back(std::move(name), Name(in));
  }
  // Restores what MakeDailyCode left out, which puts these two after the other values whatever
  // their place in the recording.
  r.statics.emplace_back(kModeName, std::to_string(EndlessChoice::kDaily));
  r.statics.emplace_back(kDayName, std::to_string(claim.day));
  for (size_t n = in.Count("the number of stored keys"); n > 0 && in.error().empty(); --n) {
    std::string key = Name(in);
    r.store.emplace_back(std::move(key), in.Int32("a stored value"));
  }
  const std::uint64_t frames =
      in.Var(static_cast<std::uint64_t>(kReplayLimits.frames), "the number of frames");
  r.frames = static_cast<int>(frames);
  ReadInputs(in, r.frames, r.events, true);
  r.endHash = in.Fixed(8);
  if (in.left() != 0) in.Fail("it has bytes after its end");
  return in.error();
}

std::string ReadDailyCodeFor(std::string_view text, std::uint64_t contentHash, Replay& replay,
                             DailyClaim& claim) {
  if (std::string error = ReadDailyCode(text, replay, claim); !error.empty()) return error;
  // Compared before playing, since other content would make the battle run differently. Once the
  // halves agree, the replay takes this build's full hash, which the code does not hold.
  if ((contentHash & 0xffffffffu) != claim.content)
    return "the battle was fought with other content than this build's";
  replay.contentHash = contentHash;
  return {};
}

// The order of the tests picks the message: a battle that diverged is reported as such before its
// end or its waves are considered. A claim of 12 waves against a played 11 is refused even when
// the replay itself matches.
DailyVerdict JudgeDaily(const DailyClaim& claim, const ReplayResult& result) {
  if (!result.same()) return {1, "Refused: the battle does not end as recorded"};
  if (!result.ended) return {1, "Refused: the battle was still running where the code ends"};
  if (result.endlessWaves != claim.waves)
    return {1, "Refused: the battle ends with " + std::to_string(result.endlessWaves) +
                   " waves cleared, not " + std::to_string(claim.waves)};
  return {0, "Verified: wave " + std::to_string(claim.waves) + " on " +
                 EndlessChoice::DayText(claim.day)};
}

std::string DailyVerdictLine(const std::string& path, const DailyVerdict& verdict) {
  // The ordered JSON type keeps the keys as written here, and dump without an indent keeps the
  // result on one line.
  return nlohmann::ordered_json{
      {"daily", path}, {"verified", verdict.exitCode == 0}, {"message", verdict.message}}
      .dump();
}

void DailyCodeOffer::AfterFrame() {
  const EndlessRun* run = EndlessRun::instance;
  if (!run || !run->ended) {
    offered_ = false;  // a new battle, or none
    return;
  }
  if (offered_) return;
  // Set before the code is made, so a battle with no replay or no daily code is not tried again on
  // each frame its end notice stays up.
  offered_ = true;
  const std::optional<Replay> replay = recorder_.SoFar();
  if (!replay) return;
  std::string error;
  const std::string code = MakeDailyCode(*replay, run->cleared, error);
  if (!code.empty()) sink_(code);  // none for an endless run
}

DailyVerdict CheckDailyCode(std::string_view text, std::unique_ptr<Assets> assets,
                            const AssetsDef& content) {
  Replay replay;
  DailyClaim claim;
  if (std::string error = ReadDailyCodeFor(text, ContentHash(content), replay, claim);
      !error.empty())
    return {2, "Refused: " + error};
  // Failures thrown while playing become exit code 2, the same as an unreadable code; 1 is left
  // for battles that were played and did not bear out the claim.
  try {
    return JudgeDaily(claim, PlayReplay(replay, std::move(assets), content));
  } catch (const std::exception& e) {
    return {2, std::string("Refused: ") + e.what()};
  }
}

}  // namespace korvane
