// The progress code, version 1 (docs/progress-code.md). A code is a string of 5-bit symbols,
// each written as one Crockford base32 character:
//
//   version                 one symbol, 1
//   n, then n slot values   the first n keys of kKnownKeys, in that order; 0 = not stored,
//                           else zigzag(value) + 1; keys after the n-th are not stored
//   m, then m other keys    each: byte count, the key's bytes, zigzag(value); sorted by key
//   check                   four symbols: a 20-bit CRC of every symbol before it
//
// Numbers are varints of 4 bits per symbol, low bits first, 16 set on every symbol but the last,
// so a value 0 to 15 (most of the store) is one character.
//
// Sections: the alphabet · numbers · the check · typed and pasted text · encoding · decoding ·
// the limits of play

#include "menu/progress_code.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <optional>

#include "menu/progress_keys.h"
#include "platform/languages.h"
#include "platform/settings_store.h"

namespace korvane {
namespace {

// The keys the game writes, most often stored first: a store's trailing unwritten keys cost
// nothing. Version 1 fixes this list; a new key is spelled out until a new version lists it.
constexpr std::array<std::string_view, 20> kKnownKeys = {
    "Tutorial",  "level",      "coin",        "castlelevel", "armysizelevel",
    "manalevel", "swordlevel", "archerlevel", "witchlevel",  "hero0",
    "hero1",     "hero2",      "hero3",       "usehero0",    "usehero1",
    "usehero2",  "usehero3",   "music",       "sound",       "totalslot"};
static_assert(std::all_of(kKnownKeys.begin(), kKnownKeys.end(), progress_keys::IsStoreKey),
              "every key the code lists is a key of the store (progress_keys.h)");

constexpr int kCheckSymbols = 4;
constexpr std::size_t kGroup = 5;  // characters between dashes

// ---- The alphabet ----

constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

// The symbol a typed character stands for, or -1. Letters that look like digits read as them.
int SymbolOf(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c == 'O') return 0;
  if (c == 'I' || c == 'L') return 1;
  const std::size_t at = kAlphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// ---- Numbers ----

using Symbols = std::vector<std::uint8_t>;

void PutNumber(Symbols& out, std::uint64_t value) {
  do {
    const auto low = static_cast<std::uint8_t>(value & 15);
    value >>= 4;
    out.push_back(value != 0 ? low | 16 : low);
  } while (value != 0);
}

std::uint64_t Zigzag(int value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return (bits << 1) ^ (value < 0 ? 0xFFFFFFFFu : 0u);
}

int Unzigzag(std::uint64_t z) {
  const auto bits = static_cast<std::uint32_t>((z >> 1) ^ (0u - static_cast<std::uint32_t>(z & 1)));
  return static_cast<int>(bits);
}

// ---- The check ----

// x^20 + x^19 + x^18 + x^15 + x^14 + x^12 + x^10 + x^9 + x^4 + x + 1, a primitive polynomial:
// every error within 20 bits in a row (any one character, two swapped neighbours) and any three
// wrong bits in a code of up to 80 characters are caught.
constexpr std::uint32_t kPolynomial = 0xCD613;
constexpr std::uint32_t kCheckMask = 0xFFFFF;

std::uint32_t Check(const std::uint8_t* symbols, std::size_t count) {
  std::uint32_t crc = kCheckMask;  // not 0, so leading zeros count
  for (std::size_t i = 0; i < count; ++i) {
    for (int bit = 4; bit >= 0; --bit) {
      const std::uint32_t in = (symbols[i] >> bit) & 1u;
      const std::uint32_t top = (crc >> 19) & 1u;
      crc = (crc << 1) & kCheckMask;
      if ((top ^ in) != 0) crc ^= kPolynomial;
    }
  }
  return crc;
}

void PutCheck(Symbols& out) {
  const std::uint32_t crc = Check(out.data(), out.size());
  for (int i = kCheckSymbols - 1; i >= 0; --i)
    out.push_back(static_cast<std::uint8_t>((crc >> (5 * i)) & 31));
}

std::optional<std::size_t> KnownIndex(std::string_view key) {
  const auto found = std::find(kKnownKeys.begin(), kKnownKeys.end(), key);
  if (found == kKnownKeys.end()) return std::nullopt;
  return static_cast<std::size_t>(found - kKnownKeys.begin());
}

// ---- Reading the body ----

// Reads the symbols between the version and the check; each fault names what does not fit.
class BodyReader {
 public:
  BodyReader(const Symbols& symbols, std::size_t begin, std::size_t end)
      : s_(symbols), at_(begin), end_(end) {}

  std::string Read(ProgressEntries& entries) {
    std::uint64_t known = 0;
    if (!Number(known, kKnownKeys.size())) return fault_;
    for (std::size_t i = 0; i < known; ++i) {
      std::uint64_t slot = 0;
      if (!Number(slot, std::uint64_t{1} << 32)) return fault_;
      if (slot != 0) entries.emplace_back(kKnownKeys[i], Unzigzag(slot - 1));
    }
    std::uint64_t others = 0;
    if (!Number(others, end_ - at_)) return fault_;
    std::string previous;
    for (std::uint64_t i = 0; i < others; ++i) {
      std::uint64_t length = 0, value = 0;
      if (!Number(length, end_ - at_)) return fault_;
      std::string key;
      for (std::uint64_t b = 0; b < length; ++b) {
        std::uint64_t byte = 0;
        if (!Number(byte, 255)) return fault_;
        key += static_cast<char>(byte);
      }
      if (!Number(value, 0xFFFFFFFFu)) return fault_;
      if (KnownIndex(key) || (i > 0 && key <= previous)) return "a key is listed twice";
      entries.emplace_back(key, Unzigzag(value));
      previous = std::move(key);
    }
    if (at_ != end_) return "there is more after its last key";
    std::sort(entries.begin(), entries.end());
    return {};
  }

 private:
  bool Number(std::uint64_t& value, std::uint64_t most) {
    value = 0;
    for (int shift = 0;; shift += 4) {
      if (at_ == end_) return Fail("it ends in the middle of a key");
      if (shift > 32) return Fail("a number is too long");
      const std::uint8_t symbol = s_[at_++];
      value |= std::uint64_t{symbol & 15u} << shift;
      if ((symbol & 16) == 0) break;
    }
    return value <= most || Fail("a number is out of range");
  }
  bool Fail(std::string why) {
    fault_ = std::move(why);
    return false;
  }

  const Symbols& s_;
  std::size_t at_, end_;
  std::string fault_;
};

// ---- Typed and pasted text ----

// One character of UTF-8 text from `at`: its code point, or -1 for a byte that begins none.
struct Character {
  long point;
  std::size_t bytes;
};

Character NextCharacter(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  const std::size_t bytes = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (bytes == 0 || lead > 0xF4 || at + bytes > text.size()) return {-1, 1};
  long point = lead & (0x7F >> bytes);
  for (std::size_t i = 1; i < bytes; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {-1, 1};
    point = point << 6 | (byte(i) & 0x3F);
  }
  return {point, bytes};
}

// What a paste may bring in place of a code's own characters: dashes and spaces of other
// kinds, marks that show nothing, full-width digits and letters. 0 for a character that is
// left out like a space, -1 for one that stands for none.
int PlainCharacter(long point) {
  if (point < 0x80) return static_cast<int>(point);
  if ((point >= 0x2010 && point <= 0x2015) || point == 0x2212 || point == 0xFE58 ||
      point == 0xFE63 || point == 0xFF0D || point == 0x00AD)
    return '-';
  if (point == 0x00A0 || (point >= 0x2000 && point <= 0x200B) || point == 0x202F ||
      point == 0x205F || point == 0x2060 || point == 0x3000 || point == 0xFEFF)
    return 0;
  if (point >= 0xFF10 && point <= 0xFF19) return static_cast<int>('0' + (point - 0xFF10));
  if (point >= 0xFF21 && point <= 0xFF3A) return static_cast<int>('A' + (point - 0xFF21));
  if (point >= 0xFF41 && point <= 0xFF5A) return static_cast<int>('a' + (point - 0xFF41));
  return -1;
}

// A refused character as the player can find it in what they pasted.
std::string Shown(std::string_view text, Character c) {
  if (c.point < 0) return "a byte that is not text";
  if (c.point < 0x20 || c.point == 0x7F || (c.point >= 0x80 && c.point < 0xA0))
    return "a control character";
  return "\"" + std::string(text.substr(0, c.bytes)) + "\"";
}

bool Skipped(int plain) {
  return plain == 0 || plain == ' ' || plain == '-' || plain == '\t' || plain == '\n' ||
         plain == '\r';
}

// The symbols of a typed code; returns "" or names the first character that is not in a code
// (the symbols before it are kept).
std::string ReadSymbols(std::string_view code, Symbols& s) {
  for (std::size_t at = 0; at < code.size();) {
    const Character c = NextCharacter(code, at);
    const int plain = c.point < 0 ? -1 : PlainCharacter(c.point);
    const int symbol = plain > 0 ? SymbolOf(static_cast<char>(plain)) : -1;
    if (!Skipped(plain) && symbol < 0)
      return "the code holds " + Shown(code.substr(at), c) + ", which no progress code has";
    if (symbol >= 0) s.push_back(static_cast<std::uint8_t>(symbol));
    at += c.bytes;
  }
  return {};
}

}  // namespace

std::string EncodeProgress(const ProgressEntries& entries) {
  std::array<std::optional<int>, kKnownKeys.size()> known;
  std::vector<const std::pair<std::string, int>*> others;
  for (const auto& entry : entries) {
    if (const auto index = KnownIndex(entry.first)) {
      known[*index] = entry.second;
    } else {
      others.push_back(&entry);
    }
  }
  std::sort(others.begin(), others.end(), [](auto* a, auto* b) { return a->first < b->first; });
  std::size_t slots = known.size();
  while (slots > 0 && !known[slots - 1]) --slots;

  Symbols s{static_cast<std::uint8_t>(kProgressCodeVersion)};
  PutNumber(s, slots);
  for (std::size_t i = 0; i < slots; ++i) PutNumber(s, known[i] ? Zigzag(*known[i]) + 1 : 0);
  PutNumber(s, others.size());
  for (const auto* entry : others) {
    PutNumber(s, entry->first.size());
    for (const unsigned char byte : entry->first) PutNumber(s, byte);
    PutNumber(s, Zigzag(entry->second));
  }
  PutCheck(s);

  std::string code;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i > 0 && i % kGroup == 0) code += '-';
    code += kAlphabet[s[i]];
  }
  return code;
}

std::string PlainCodeText(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const Character c = NextCharacter(text, at);
    const int plain = c.point < 0 ? -1 : PlainCharacter(c.point);
    if (plain > 0) out += static_cast<char>(plain);
    if (plain < 0) out += text.substr(at, c.bytes);
    at += c.bytes;
  }
  return out;
}

std::string SealProgressCode(std::string_view body) {
  Symbols s;
  ReadSymbols(body, s);
  std::string sealed(body);
  const std::size_t begin = s.size();
  PutCheck(s);
  for (std::size_t i = begin; i < s.size(); ++i) sealed += kAlphabet[s[i]];
  return sealed;
}

std::string DecodeProgress(std::string_view code, ProgressEntries& entries) {
  entries.clear();
  Symbols s;
  if (std::string fault = ReadSymbols(code, s); !fault.empty()) return fault;
  if (s.empty()) return "there is no code to read";
  // The shortest code: version, no known keys, no other keys, the check.
  if (s.size() < 3 + kCheckSymbols) return "the code is too short: part of it is missing";
  const std::size_t body = s.size() - kCheckSymbols;
  std::uint32_t written = 0;
  for (std::size_t i = body; i < s.size(); ++i) written = written << 5 | s[i];
  if (Check(s.data(), body) != written)
    return "the code is damaged: a character is wrong, missing or extra";
  if (s[0] != kProgressCodeVersion)
    return "the code is of format " + std::to_string(s[0]) + ", and this Korvane reads format " +
           std::to_string(kProgressCodeVersion) + " only";
  std::string fault = BodyReader(s, 1, body).Read(entries);
  if (!fault.empty()) {
    entries.clear();
    return "the code is damaged: " + fault;
  }
  return {};
}

// ---- The limits of play ----

namespace {

struct Range {
  std::string key;
  int low, high;
};

}  // namespace

std::string KeepWithinLimits(ProgressEntries& entries, const ProgressLimits& limits) {
  namespace keys = progress_keys;
  const int top = keys::kTopUpgradeLevel;
  std::vector<Range> ranges = {{std::string(keys::kLevel), 0, std::max(limits.levels, 0)},
                               {std::string(keys::kCoin), 0, INT_MAX},
                               {std::string(keys::kUpgrade[keys::kCastleUpgrade]), 0, top},
                               {std::string(keys::kUpgrade[keys::kArmySizeUpgrade]), 0, top},
                               {std::string(keys::kUpgrade[keys::kManaUpgrade]), 0, top},
                               {std::string(keys::kUpgrade[keys::kSwordUpgrade]), 0, top},
                               {std::string(keys::kUpgrade[keys::kArcherUpgrade]), 0, top},
                               {std::string(keys::kUpgrade[keys::kWitchUpgrade]), 0, top},
                               {std::string(keys::kMusic), 0, 1},
                               {std::string(keys::kSound), 0, 1},
                               {std::string(keys::kTutorial), 0, 1},
                               {std::string(keys::kEndlessBest), 0, INT_MAX},
                               {std::string(keys::kDailyVerified), 0, INT_MAX},
                               {std::string(keys::kLanguage), 0, kLanguageCount}};
  for (int level = 0; level < limits.levels; ++level) {
    ranges.push_back({keys::Stars(level), 0, keys::kTopStars});
    ranges.push_back({keys::ChallengeStars(level), 0, keys::kTopStars});
  }
  for (int kind = 0; kind < keys::kEnemyKindCount; ++kind)
    ranges.push_back({keys::MetEnemy(kind), 0, 1});
  for (int hero = 0; hero < limits.heroes; ++hero) ranges.push_back({keys::MetHero(hero), 0, 1});
  std::string said;
  const auto note = [&said](const std::string& key) { said += (said.empty() ? "" : ", ") + key; };
  ProgressEntries kept;
  for (auto [key, value] : entries) {
    const long long hero = keys::HeroIndex(key);
    if (hero >= limits.heroes) {  // the shop sells no such hero
      note(key);
      continue;
    }
    int within = hero >= 0 ? std::clamp(value, 0, 1) : value;
    for (const Range& r : ranges)
      if (r.key == key) within = std::clamp(value, r.low, r.high);
    if (within != value) note(key);
    kept.emplace_back(std::move(key), within);
  }
  // Play equips only an owned hero, and only one: the first such stays equipped.
  bool equipped = false;
  for (auto& [key, value] : kept) {
    if (!key.starts_with(keys::kUseHeroFamily) || value != 1) continue;
    const std::string hero =
        std::string(keys::kHeroFamily) + key.substr(keys::kUseHeroFamily.size());
    const auto owned = std::find_if(
        kept.begin(), kept.end(), [&](const auto& e) { return e.first == hero && e.second == 1; });
    if (!equipped && owned != kept.end()) {
      equipped = true;
    } else {
      value = 0;
      note(key);
    }
  }
  entries = std::move(kept);
  return said;
}

void ReplaceProgress(SettingsStore& store, const ProgressEntries& entries) {
  store.DeleteAll();
  for (const auto& [key, value] : entries) store.SetInt(key, value);
}

}  // namespace korvane
