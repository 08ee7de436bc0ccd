#pragma once
// What `dump` shows of a scene object: its own state, its behaviours' declared fields by class
// name and their pending timed calls, and the state of its engine components that have
// something to show. The replays' state hash reads the same telling (TellObject).
#include <nlohmann/json.hpp>
#include <string_view>
#include <type_traits>

#include "platform/behaviour.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/host/timed_calls.h"
#include "platform/reflect_value.h"
#include "platform/state_fields.h"
#include "platform/state_hasher.h"

namespace korvane {

nlohmann::json DumpObject(const GameObject& obj);

// The object's state as DumpObject shows it, field by field, each behaviour's timed calls in
// the order given (the dump's: the next due first). A template, so that a reader of a final
// class is called directly for the object's own fields.
template <class Fields>
void TellObject(const GameObject& obj, Fields& out, TimedCalls::CallOrder callOrder) {
  out.Text("name", obj.name);
  out.Bool("active", obj.activeSelf());
  out.Bool("activeInHierarchy", obj.activeInHierarchy());
  out.Int("layer", obj.layer);
  out.Text("tag", obj.tag);
  out.Triple("position", obj.position());
  out.Triple("localPosition", obj.localPosition());
  out.Number("rotation", obj.rotation());
  out.Triple("localScale", obj.localScale());
  out.Name("parent", ReferredName(obj.parent()));
  // Two components of one type on an object stay apart as "Type", "Type#2", ...
  out.BeginRecord("behaviours", true);
  for (const auto& c : obj.components()) {
    const Behaviour* b = AsBehaviour(c.get());
    if (!b) continue;
    out.BeginRecord(b->TypeName(), true);
    if (const ClassInfo* info = b->Class()) info->TellFields(*b, out);
    out.End();
  }
  out.End();
  out.BeginRecord("components", true);
  for (const auto& c : obj.components()) {
    if (c->isBehaviour()) continue;
    out.BeginRecord(c->TypeName(), false);
    if constexpr (std::is_same_v<Fields, StateHasher>) {
      c->HashState(out);
    } else {
      c->TellState(out);
    }
    out.End();
  }
  out.End();
  out.BeginList("timedCalls");
  const TimedCalls& calls = Engine::Get().timedCalls();
  for (const auto& c : obj.components())
    if (const Behaviour* b = AsBehaviour(c.get())) calls.TellPendingOf(b, out, callOrder);
  out.End();
}

// An object-name prefix, or the type name of one of the object's components (a behaviour's
// class name or an engine component's type).
bool MatchesDumpFilter(const GameObject& obj, std::string_view filter);

}  // namespace korvane
