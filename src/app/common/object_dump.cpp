/*
 * Describes one game object as JSON. DumpObject walks the components once and splits them: a
 * behaviour's fields are read through its ClassInfo, while other components describe themselves
 * through Dump. Pending timed calls are gathered on the same walk from the engine that Engine::Get
 * returns.
 */
#include "app/common/object_dump.h"

#include "platform/behaviour.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/timed_calls.h"

namespace korvane {

namespace {
nlohmann::json Triple(Vec3 v) {
  return nlohmann::json::array({v.x, v.y, v.z});
}

// Two components of one type on an object stay apart as "Type", "Type#2", ...
void PutUnique(nlohmann::json& map, const std::string& key, nlohmann::json value) {
  // Takes the first free key, so with "Gun" and "Gun#2" present a third becomes "Gun#3"; the
  // numbers follow component order.
  std::string k = key;
  for (int n = 2; map.contains(k); ++n) k = key + "#" + std::to_string(n);
  map[k] = std::move(value);
}

// A behaviour's pending calls by name, the next due first, with due times in game seconds.
void AddTimedCalls(const Behaviour& b, nlohmann::json& calls) {
  for (const TimedCalls::PendingCall& c : Engine::Get().timedCalls().PendingOf(&b)) {
    nlohmann::json call = {
        {"class", b.TypeName()}, {"method", c.method->name}, {"due", TicksToSeconds(c.due)}};
    // The key is written only for a period above zero, so readers must treat it as optional.
    if (c.period > 0) call["every"] = TicksToSeconds(c.period);
    calls.push_back(std::move(call));
  }
}
}  // namespace

nlohmann::json DumpObject(const GameObject& obj) {
  nlohmann::json behaviours = nlohmann::json::object();
  nlohmann::json components = nlohmann::json::object();
  nlohmann::json timedCalls = nlohmann::json::array();
  for (const auto& c : obj.components()) {
    if (const auto* b = dynamic_cast<const Behaviour*>(c.get())) {
      const ClassInfo* info = b->Class();
      // A behaviour without class info is still listed, with an empty object.
      PutUnique(behaviours, b->TypeName(), info ? info->DumpFields(*b) : nlohmann::json::object());
      AddTimedCalls(*b, timedCalls);
    } else if (nlohmann::json state = c->Dump(); !state.empty()) {
      // Unlike a behaviour, a component whose dump is empty leaves no key.
      PutUnique(components, c->TypeName(), std::move(state));
    }
  }
  return {
      {"name", obj.name},
      {"active", obj.activeSelf()},
      {"activeInHierarchy", obj.activeInHierarchy()},
      {"layer", obj.layer},
      {"tag", obj.tag},
      {"position", Triple(obj.position())},
      {"localPosition", Triple(obj.localPosition())},
      {"rotation", obj.rotation()},
      {"localScale", Triple(obj.localScale())},
      {"parent", obj.parent() ? nlohmann::json(obj.parent()->name) : nlohmann::json(nullptr)},
      {"behaviours", std::move(behaviours)},
      {"components", std::move(components)},
      {"timedCalls", std::move(timedCalls)},
  };
}

bool MatchesDumpFilter(const GameObject& obj, std::string_view filter) {
  // A name matches by prefix but a type only in full: "Ene" finds an object named "Enemy3", not a
  // component of type "Enemy". An empty filter matches every object.
  if (std::string_view(obj.name).starts_with(filter)) return true;
  for (const auto& c : obj.components())
    if (c->TypeName() == filter) return true;
  return false;
}

}  // namespace korvane
