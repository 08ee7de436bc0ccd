#pragma once
// What `dump` shows of a scene object: its own state, its behaviours' declared fields by class
// name and their pending timed calls, and the state of its engine components that have
// something to show.
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/game_object.h"

namespace korvane {

nlohmann::json DumpObject(const GameObject& obj);

// An object-name prefix, or the type name of one of the object's components (a behaviour's
// class name or an engine component's type).
bool MatchesDumpFilter(const GameObject& obj, std::string_view filter);

}  // namespace korvane
