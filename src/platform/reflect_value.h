#pragma once
// How a field's value is shown in dumps, set by the headless runner, and re-pointed when a
// template is copied. Plain values go through nlohmann-json; references to objects and
// components print the object's name and are remapped inside the copied hierarchy.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/math.h"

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
nlohmann::json ReferenceName(const GameObject* o);
nlohmann::json ReferenceName(const Component* c);

template <class V, class Enable = void>
struct ReflectValue {
  static constexpr bool kIsReference = false;
  static nlohmann::json ToJson(const V& v) { return nlohmann::json(v); }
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
  static nlohmann::json ToJson(const Vec3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }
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
  static nlohmann::json ToJson(const Color32& c) {
    return nlohmann::json::array({c.r, c.g, c.b, c.a});
  }
  static bool FromJson(const nlohmann::json&, Color32&) { return false; }
  static void Remap(Color32&, const CloneMap&) {}
};

template <>
struct ReflectValue<bool> {
  static constexpr bool kIsReference = false;
  static nlohmann::json ToJson(const bool& v) { return v; }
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
  static nlohmann::json ToJson(GameObject* const& p) { return ReferenceName(p); }
  static bool FromJson(const nlohmann::json&, GameObject*&) { return false; }
  static void Remap(GameObject*& p, const CloneMap& map) { p = map.Map(p); }
};

template <class P>
struct ReflectValue<P*, std::enable_if_t<std::is_base_of_v<Component, P>>> {
  static constexpr bool kIsReference = true;
  static nlohmann::json ToJson(P* const& p) { return ReferenceName(p); }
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
  static nlohmann::json ToJson(const P* const& p) {
    return p ? nlohmann::json(p->name) : nlohmann::json(nullptr);
  }
  static bool FromJson(const nlohmann::json&, const P*&) { return false; }
  static void Remap(const P*&, const CloneMap&) {}
};

template <class V>
struct ReflectValue<std::vector<V>> {
  static constexpr bool kIsReference = ReflectValue<V>::kIsReference;
  static nlohmann::json ToJson(const std::vector<V>& v) {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& e : v) a.push_back(ReflectValue<V>::ToJson(e));
    return a;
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

}  // namespace korvane
