#pragma once
// How a field's value is told to dumps and the replays' state hash (state_fields.h), set by
// the headless runner, and re-pointed when a template is copied. References to objects and
// components tell the object's name and are remapped inside the copied hierarchy.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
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

// The runner sets fields and class-wide values from JSON. The readers of the plain types are
// out of line (reflect_value.cpp), so that a class table needs only json_fwd.hpp: each is
// false when `j` does not hold a value of the type.
bool ReadWhole(const nlohmann::json& j, std::int64_t& out);  // false for unsigned numbers
bool ReadWholeUnsigned(const nlohmann::json& j, std::uint64_t& out);
bool ReadNumber(const nlohmann::json& j, float& out);
bool ReadNumber(const nlohmann::json& j, double& out);
bool ReadBool(const nlohmann::json& j, bool& out);  // a whole number reads as its truth
bool ReadText(const nlohmann::json& j, std::string& out);
bool ReadTriple(const nlohmann::json& j, Vec3& out);
// The length of a list, or false for anything else; then its elements.
bool ReadListSize(const nlohmann::json& j, std::size_t& size);
const nlohmann::json& ListElement(const nlohmann::json& j, std::size_t i);

// Any other type, through its JSON conversion (a record's, KORVANE_RECORD): the caller has the
// whole of nlohmann/json.hpp, as the conversion itself needs it.
template <class V, class Json>
bool ReadConverted(const Json& j, V& out) {
  try {
    out = j.template get<V>();
    return true;
  } catch (const typename Json::exception&) {
    return false;
  }
}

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
      if (std::int64_t w; ReadWhole(j, w)) return Narrow(w, out);
      if (std::uint64_t w; ReadWholeUnsigned(j, w)) return Narrow(w, out);
      return false;
    } else if constexpr (std::is_floating_point_v<V>) {
      return ReadNumber(j, out);
    } else if constexpr (std::is_same_v<V, std::string>) {
      return ReadText(j, out);
    } else {
      return ReadConverted(j, out);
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
  static bool FromJson(const nlohmann::json& j, Vec3& out) { return ReadTriple(j, out); }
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
  static bool FromJson(const nlohmann::json& j, bool& out) { return ReadBool(j, out); }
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
    std::size_t size = 0;
    if (!ReadListSize(j, size)) return false;
    std::vector<V> tmp(size);
    for (std::size_t i = 0; i < size; ++i)
      if (!ReflectValue<V>::FromJson(ListElement(j, i), tmp[i])) return false;
    out = std::move(tmp);
    return true;
  }
  static void Remap(std::vector<V>& v, const CloneMap& map) {
    for (auto& e : v) ReflectValue<V>::Remap(e, map);
  }
};

}  // namespace korvane
