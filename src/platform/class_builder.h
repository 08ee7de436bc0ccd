#pragma once
// What fills a class table (class_info.h): the methods called by name, the fields and the
// class-wide values, each told, set and re-pointed through its type's ReflectValue. Only the
// files that define a class table include it.
#include <cstring>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/class_info.h"
#include "platform/reflect_value.h"
#include "platform/state_hasher.h"

namespace korvane {

class Collider2D;

template <class T>
class ClassBuilder {
 public:
  using Class = T;
  explicit ClassBuilder(ClassInfo& info) : info_(info) {
    // A hook the class does not override is named through Behaviour itself.
    using Hook = void (Behaviour::*)(Collider2D*);
    info_.hearsTriggers_ = !std::is_same_v<decltype(&T::OnTriggerEnter), Hook> ||
                           !std::is_same_v<decltype(&T::OnTriggerStay), Hook>;
  }

  ClassBuilder& Method(std::string name, void (T::*m)()) {
    info_.methods_.push_back(
        {std::move(name), false, [m](Behaviour& b, int) { (static_cast<T&>(b).*m)(); }});
    return *this;
  }
  ClassBuilder& Method(std::string name, void (T::*m)(int)) {
    info_.methods_.push_back(
        {std::move(name), true, [m](Behaviour& b, int arg) { (static_cast<T&>(b).*m)(arg); }});
    return *this;
  }

  template <class V>
  ClassBuilder& Field(std::string name, V T::*f) {
    static_assert(sizeof f == sizeof FieldInfo::member);
    FieldInfo fi;
    fi.name = std::move(name);
    std::memcpy(fi.member, &f, sizeof f);
    fi.tell = [](const Behaviour& b, const FieldInfo& field, StateFields& out) {
      ReflectValue<V>::Tell(field.name, Member<V>(b, field), out);
    };
    fi.hash = [](const Behaviour& b, const FieldInfo& field, StateHasher& out) {
      ReflectValue<V>::Tell({}, Member<V>(b, field), out);
    };
    fi.set = [](Behaviour& b, const FieldInfo& field, const nlohmann::json& j) {
      return ReflectValue<V>::FromJson(j, Member<V>(b, field));
    };
    if constexpr (ReflectValue<V>::kIsReference) {
      fi.remap = [](Behaviour& b, const FieldInfo& field, const CloneMap& map) {
        ReflectValue<V>::Remap(Member<V>(b, field), map);
      };
    }
    info_.fields_.push_back(std::move(fi));
    return *this;
  }

  template <class V>
  ClassBuilder& Static(std::string name, V* value) {
    StaticInfo si;
    si.name = std::move(name);
    si.isReference = ReflectValue<V>::kIsReference;
    si.value = value;
    si.tell = [](const void* v, StateFields& out) {
      ReflectValue<V>::Tell({}, *static_cast<const V*>(v), out);
    };
    si.setValue = [](void* v, const nlohmann::json& j) {
      return ReflectValue<V>::FromJson(j, *static_cast<V*>(v));
    };
    info_.statics_.push_back(std::move(si));
    return *this;
  }

 private:
  template <class V>
  static V T::*MemberOf(const FieldInfo& field) {
    V T::*f;
    std::memcpy(&f, field.member, sizeof f);
    return f;
  }
  template <class V>
  static const V& Member(const Behaviour& b, const FieldInfo& field) {
    return static_cast<const T&>(b).*MemberOf<V>(field);
  }
  template <class V>
  static V& Member(Behaviour& b, const FieldInfo& field) {
    return static_cast<T&>(b).*MemberOf<V>(field);
  }

  ClassInfo& info_;
};

}  // namespace korvane

// Defines the class table; the body that follows fills it through `c`. The table registers
// itself before main runs: the registration sits in the object file of the class's own code,
// which every program that can create the class links, so no list of classes is kept by hand.
#define KORVANE_DEFINE_CLASS(T)                                                   \
  namespace {                                                                     \
  [[maybe_unused]] const bool kClassRegistered##T = (T::StaticClass(), true);     \
  }                                                                               \
  const ::korvane::ClassInfo& T::StaticClass() {                                  \
    static const ::korvane::ClassInfo info = [] {                                 \
      ::korvane::ClassInfo i(#T);                                                 \
      ::korvane::ClassBuilder<T> b(i);                                            \
      T::Describe(b);                                                             \
      return i;                                                                   \
    }();                                                                          \
    static const bool registered = (::korvane::ClassInfo::Register(&info), true); \
    (void)registered;                                                             \
    return info;                                                                  \
  }                                                                               \
  void T::Describe([[maybe_unused]] ::korvane::ClassBuilder<T>& c)

// A member of the class being described, registered under its own name.
#define KORVANE_METHOD(builder, member) \
  (builder).Method(#member, &std::remove_reference_t<decltype(builder)>::Class::member)
#define KORVANE_FIELD(builder, member) \
  (builder).Field(#member, &std::remove_reference_t<decltype(builder)>::Class::member)
#define KORVANE_STATIC(builder, member) \
  (builder).Static(#member, &std::remove_reference_t<decltype(builder)>::Class::member)
