/*
 * Finds a class's methods, fields and statics by name, and runs the function pointers kept in each
 * field's entry to dump, hash or re-point a behaviour. Searches go through the tables in
 * registration order and return the first match. Classes themselves are found through one shared
 * list, which Register fills.
 */
#include "platform/class_info.h"

#include <algorithm>

#include "platform/behaviour.h"
#include "platform/json_fields.h"
#include "platform/state_hasher.h"

namespace korvane {

namespace {
// Tables register during static initialization, whose order across source files is not fixed, so
// the list is created on first use.
std::vector<const ClassInfo*>& Registry() {
  static std::vector<const ClassInfo*> all;
  return all;
}
}  // namespace

const MethodInfo* ClassInfo::FindMethod(std::string_view n) const {
  for (auto& m : methods_)
    if (m.name == n) return &m;
  return nullptr;
}

const StaticInfo* ClassInfo::FindStatic(std::string_view n) const {
  for (auto& s : statics_)
    if (s.name == n) return &s;
  return nullptr;
}

const FieldInfo* ClassInfo::FindField(std::string_view n) const {
  for (auto& f : fields_)
    if (f.name == n) return &f;
  return nullptr;
}

// The static's tell gives its value no name, so a list is opened to receive it and its first
// element is the result.
nlohmann::json StaticInfo::get() const {
  JsonFields json;
  json.BeginList("value");
  tell(value, json);
  json.End();
  return std::move(json.json()["value"][0]);
}

nlohmann::json ClassInfo::DumpFields(const Behaviour& b) const {
  JsonFields json;
  TellFields(b, json);
  return std::move(json.json());
}

void ClassInfo::TellFields(const Behaviour& b, StateFields& out) const {
  for (auto& f : fields_) f.Tell(b, out);
}

void ClassInfo::TellFields(const Behaviour& b, StateHasher& out) const {
  for (auto& f : fields_) f.Hash(b, out);
}

void ClassInfo::RemapReferences(Behaviour& b, const CloneMap& map) const {
  for (auto& f : fields_) f.Remap(b, map);
}

const ClassInfo* ClassInfo::Find(std::string_view n) {
  for (auto* c : Registry())
    if (c->name() == n) return c;
  return nullptr;
}

void ClassInfo::Register(const ClassInfo* info) {
  auto& r = Registry();
  // Compares addresses, not names: the same table is listed once, however often it registers.
  if (std::find(r.begin(), r.end(), info) == r.end()) r.push_back(info);
}

const std::vector<const ClassInfo*>& ClassInfo::All() {
  return Registry();
}

}  // namespace korvane
