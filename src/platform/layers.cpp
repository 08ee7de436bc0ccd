/*
 * Looks up layer numbers by exact name in a small table and joins them into bit masks.
 */
#include "platform/layers.h"

namespace korvane {

namespace {
struct LayerName {
  std::string_view name;
  int number;
};
constexpr LayerName kLayers[] = {
    {"Default", kLayerDefault}, {"Archer", kLayerArcher}, {"enemy", kLayerEnemy}};
}  // namespace

int NameToLayer(std::string_view name) {
  for (auto& l : kLayers)
    if (l.name == name) return l.number;
  return -1;
}

int LayerMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (auto n : names) {
    int layer = NameToLayer(n);
    // The -1 of an unknown name can't be a shift count. "Archer" and "enemy" give 512 | 1024 =
    // 1536.
    if (layer >= 0) mask |= 1 << layer;
  }
  return mask;
}

}  // namespace korvane
