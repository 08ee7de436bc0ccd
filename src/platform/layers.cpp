/*
 * Looks a layer's number up by its exact, case-sensitive name.
 */
#include "platform/layers.h"

namespace korvane {

int NameToLayer(std::string_view name) {
  for (const LayerName& l : kLayerNames)
    if (l.name == name) return l.number;
  return -1;
}

}  // namespace korvane
