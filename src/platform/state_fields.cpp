/*
 * Hashes and dumps a component through its TellState; types using KORVANE_TELLS_STATE replace
 * HashState with direct hasher calls.
 */
#include "platform/state_fields.h"

#include "platform/component.h"
#include "platform/json_fields.h"
#include "platform/state_hasher.h"

namespace korvane {

void Component::HashState(StateHasher& out) const {
  TellState(out);
}

nlohmann::json Component::Dump() const {
  JsonFields fields;
  TellState(fields);
  return std::move(fields.json());
}

}  // namespace korvane
