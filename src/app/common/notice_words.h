#pragma once
// The notices a player who cannot see the canvas is told as they appear, in their own words: a
// refused drop's reason, a shop's refusal, a save that cannot be made, an erase. Each is told
// once each time it shows.
#include <array>
#include <string>

namespace korvane {

class World;

class NoticeWords {
 public:
  // What appeared since the last call, or empty; call once per displayed frame.
  std::string Next(const World& world);

 private:
  static constexpr std::array<const char*, 5> kNotices = {"refusal", "UpgradeNote", "HeroNote",
                                                          "SaveNoticePlate", "EraseNotice"};
  std::array<bool, kNotices.size()> shown_{};
};

}  // namespace korvane
