#pragma once
// How a field's value is told to dumps and the replays' state hash (state_fields.h), set by
// the headless runner, and re-pointed when a template is copied. References to objects and
// components tell the object's name and are remapped inside the copied hierarchy.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/state_fields.h"

namespace korvane {

class GameObject;
class Component;

// Maps objects and components of a template hierarchy to their copies.
class CloneMap {
 public:
  virtual ~CloneMap() = default;
  virtual GameObject* Map(GameObject* original) const = 0;  // original when outside the copy
  virtual Component* Map(Component* original) const = 0;    // original when outside the copy
};

// Name of a referenced object, or null; defined in game_object.cpp.
const std::string* ReferredName(const GameObject* o);
const std::string* ReferredName(const Component* c);
nlohmann::json ReferenceName(const GameObject* o);
nlohmann::json ReferenceName(const Component* c);

// A value as its field tells it, as JSON.
template <class V>
nlohmann::json TellJson(const V& v);

template <class V, class Enable = void>
struct ReflectValue {
  static constexpr bool kIsReference = false;
  template <class F>
  static void Tell(std::string_view field, const V& v, F& out) {
    if constexpr (std::is_same_v<V, bool>) {
      out.Bool(field, v);
    } else if constexpr (std::is_integral_v<V> || std::is_enum_v<V>) {
      out.Int(field, static_cast<std::int64_t>(v));
    } else if constexpr (std::is_floating_point_v<V>) {
      out.Number(field, v);
    } else if constexpr (requires { TellRecord(field, v, out); }) {
      TellRecord(field, v, out);  // a record of a table (KORVANE_RECORD)
    } else {
      static_assert(std::is_convertible_v<const V&, std::string_view>,
                    "a field's type needs a ReflectValue that tells it");
      out.Text(field, v);
    }
  }
  static bool FromJson(const nlohmann::json& j, V& out) {
    if constexpr (std::is_integral_v<V>) {
      // Whole numbers in range only: 2.5 or true is not a level, and nothing wraps around.
      if (!j.is_number_integer()) return false;
      if (j.is_number_unsigned()) return Narrow(j.get<std::uint64_t>(), out);
      return Narrow(j.get<std::int64_t>(), out);
    } else if constexpr (std::is_floating_point_v<V>) {
      if (!j.is_number()) return false;
      out = j.get<V>();
      return true;
    } else {
      try {
        out = j.get<V>();
        return true;
      } catch (const nlohmann::json::exception&) {
        return false;
      }
    }
  }
  static void Remap(V&, const CloneMap&) {}

 private:
  template <class W>
  static bool Narrow(W w, V& out) {
    if (!std::in_range<V>(w)) return false;
    out = static_cast<V>(w);
    return true;
  }
};

template <>
struct ReflectValue<Vec3> {
  static constexpr bool kIsReference = false;
  template <class F>
  static void Tell(std::string_view field, const Vec3& v, F& out) {
    out.Triple(field, v);
  }
  static bool FromJson(const nlohmann::json& j, Vec3& out) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() ||
        !j[2].is_number())
      return false;
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return true;
  }
  static void Remap(Vec3&, const CloneMap&) {}
};

template <>
struct ReflectValue<Color32> {
  static constexpr bool kIsReference = false;
  template <class F>
  static void Tell(std::string_view field, const Color32& c, F& out) {
    out.Colour(field, c);
  }
  static bool FromJson(const nlohmann::json&, Color32&) { return false; }
  static void Remap(Color32&, const CloneMap&) {}
};

template <>
struct ReflectValue<bool> {
  static constexpr bool kIsReference = false;
  template <class F>
  static void Tell(std::string_view field, const bool& v, F& out) {
    out.Bool(field, v);
  }
  static bool FromJson(const nlohmann::json& j, bool& out) {
    if (j.is_boolean())
      out = j.get<bool>();
    else if (j.is_number_integer())
      out = j.get<long long>() != 0;
    else
      return false;
    return true;
  }
  static void Remap(bool&, const CloneMap&) {}
};

// Exact, so that a field or class-wide value of this type needs no full GameObject type.
template <>
struct ReflectValue<GameObject*> {
  static constexpr bool kIsReference = true;
  template <class F>
  static void Tell(std::string_view field, GameObject* const& p, F& out) {
    out.Name(field, ReferredName(p));
  }
  static bool FromJson(const nlohmann::json&, GameObject*&) { return false; }
  static void Remap(GameObject*& p, const CloneMap& map) { p = map.Map(p); }
};

template <class P>
struct ReflectValue<P*, std::enable_if_t<std::is_base_of_v<Component, P>>> {
  static constexpr bool kIsReference = true;
  template <class F>
  static void Tell(std::string_view field, P* const& p, F& out) {
    out.Name(field, ReferredName(p));
  }
  static bool FromJson(const nlohmann::json&, P*&) { return false; }
  static void Remap(P*& p, const CloneMap& map) {
    p = static_cast<P*>(map.Map(static_cast<Component*>(p)));
  }
};

// Pictures and clips are shared assets: shown by name, never remapped.
template <class P>
struct ReflectValue<const P*, std::enable_if_t<!std::is_base_of_v<GameObject, P> &&
                                               !std::is_base_of_v<Component, P>>> {
  static constexpr bool kIsReference = false;
  template <class F>
  static void Tell(std::string_view field, const P* const& p, F& out) {
    out.Name(field, p ? &p->name : nullptr);
  }
  static bool FromJson(const nlohmann::json&, const P*&) { return false; }
  static void Remap(const P*&, const CloneMap&) {}
};

template <class V>
struct ReflectValue<std::vector<V>> {
  static constexpr bool kIsReference = ReflectValue<V>::kIsReference;
  template <class F>
  static void Tell(std::string_view field, const std::vector<V>& v, F& out) {
    out.BeginList(field);
    for (const auto& e : v) ReflectValue<V>::Tell({}, e, out);
    out.End();
  }
  static bool FromJson(const nlohmann::json& j, std::vector<V>& out) {
    if (!j.is_array()) return false;
    std::vector<V> tmp(j.size());
    for (size_t i = 0; i < j.size(); ++i)
      if (!ReflectValue<V>::FromJson(j[i], tmp[i])) return false;
    out = std::move(tmp);
    return true;
  }
  static void Remap(std::vector<V>& v, const CloneMap& map) {
    for (auto& e : v) ReflectValue<V>::Remap(e, map);
  }
};

// A plain record of a content table, read and written as a JSON object of its fields, and
// told field by field: KORVANE_RECORD(Wave, goblin, sheleman, witch, boss) beside the struct,
// in its namespace.
#define KORVANE_TELL_RECORD_FIELD(f) \
  ::korvane::ReflectValue<std::decay_t<decltype(record.f)>>::Tell(#f, record.f, out);
#define KORVANE_RECORD(Type, ...)                                                     \
  NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Type, __VA_ARGS__)                               \
  template <class F>                                                                  \
  void TellRecord(std::string_view field, const Type& record, F& out) {               \
    out.BeginRecord(field, true);                                                     \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(KORVANE_TELL_RECORD_FIELD, __VA_ARGS__)) \
    out.End();                                                                        \
  }

template <class V>
nlohmann::json TellJson(const V& v) {
  JsonFields json;
  json.BeginList("value");
  ReflectValue<V>::Tell({}, v, json);
  json.End();
  return std::move(json.json()["value"][0]);
}

}  // namespace korvane
