#pragma once
// A unit's kind from the name of its icon's picture: the kind's word is in the name, tested in
// this order. The slot row deploys by it, and so do the bot and the tests.
#include <string_view>

namespace korvane {

enum class UnitKind { Archer, Sword, Witch, None };

constexpr UnitKind UnitKindOfPicture(std::string_view picture) {
  if (picture.find("cher") != std::string_view::npos) return UnitKind::Archer;
  if (picture.find("word") != std::string_view::npos) return UnitKind::Sword;
  if (picture.find("witch") != std::string_view::npos) return UnitKind::Witch;
  return UnitKind::None;
}

}  // namespace korvane
