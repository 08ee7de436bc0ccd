/*
 * Builds an object's JSON dump through TellObject, and tests objects against a dump filter.
 */
#include "app/common/object_dump.h"

#include <nlohmann/json.hpp>

#include "platform/behaviour.h"
#include "platform/json_fields.h"

namespace korvane {

nlohmann::json DumpObject(const GameObject& obj) {
  JsonFields json;
  TellObject(obj, json, TimedCalls::CallOrder::NextDue);
  return std::move(json.json());
}

bool MatchesDumpFilter(const GameObject& obj, std::string_view filter) {
  // A name matches by prefix, a type only whole: "Cas" finds an object named "Castle", but not a
  // component of type "Castle".
  if (std::string_view(obj.name).starts_with(filter)) return true;
  for (const auto& c : obj.components())
    if (c->TypeName() == filter) return true;
  return false;
}

}  // namespace korvane
