#pragma once
// The layer table, owned here: code names a layer by its number below, content by its name.
#include <initializer_list>
#include <string_view>

namespace korvane {

inline constexpr int kLayerDefault = 0;
inline constexpr int kLayerArcher = 9;
inline constexpr int kLayerEnemy = 10;

struct LayerName {
  std::string_view name;
  int number;
};
inline constexpr LayerName kLayerNames[] = {
    {"Default", kLayerDefault}, {"Archer", kLayerArcher}, {"enemy", kLayerEnemy}};

int NameToLayer(std::string_view name);  // -1 for an unknown name

// The mask of the given layers, made as the program is compiled: a layer outside the table
// does not compile.
consteval int LayerMask(std::initializer_list<int> layers) {
  int mask = 0;
  for (int layer : layers) {
    bool known = false;
    for (const LayerName& l : kLayerNames) known = known || l.number == layer;
    if (!known) throw "LayerMask: a layer outside the table";
    mask |= 1 << layer;
  }
  return mask;
}

}  // namespace korvane
