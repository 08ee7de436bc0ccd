#pragma once
// The layer table: names to numbers, and masks of layers by name for queries.
#include <initializer_list>
#include <string_view>

namespace korvane {

inline constexpr int kLayerDefault = 0;
inline constexpr int kLayerArcher = 9;
inline constexpr int kLayerEnemy = 10;

int NameToLayer(std::string_view name);                        // -1 for an unknown name
int LayerMask(std::initializer_list<std::string_view> names);  // unknown names add nothing

}  // namespace korvane
