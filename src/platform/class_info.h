#pragma once
// Per-class tables of a behaviour: the methods that may be called by name (timed calls,
// animation callbacks, tween completions, buttons), the public fields shown by dumps, and the
// class-wide values the headless runner may read and write. One declaration per class serves
// all of these, and copies of templates use the field list to re-point references.
//
//   KORVANE_CLASS(GameManager) inside the class body;
//   KORVANE_DEFINE_CLASS(GameManager) { KORVANE_METHOD(c, CoutDown); ... }
//   in the .cpp file, where `c` is a ClassBuilder<GameManager>. The macros register a member
//   under its own name, so the name is spelled once and a misspelt one does not compile.
#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/reflect_value.h"
#include "platform/state_hasher.h"

namespace korvane {

class Behaviour;
class Collider2D;
class Component;
class CloneMap;

struct MethodInfo {
  std::string name;
  bool takesInt = false;
  std::function<void(Behaviour&, int)> call;
};

// A field the dumps show, the runner may set and a copy re-points. Each call is a plain function
// made once for each class and type of field, given the member's place: a std::function for
// each of some 300 fields would cost the browser's download a table of calls apiece.
struct FieldInfo {
  std::string name;
  // The value, under the field's name, to dumps; and to the replays' hasher.
  void Tell(const Behaviour& b, StateFields& out) const { tell(b, *this, out); }
  void Hash(const Behaviour& b, StateHasher& out) const { hash(b, *this, out); }
  // False when the value does not fit.
  bool Set(Behaviour& b, const nlohmann::json& j) const { return set(b, *this, j); }
  void Remap(Behaviour& b, const CloneMap& map) const {
    if (remap) remap(b, *this, map);
  }

  void (*tell)(const Behaviour&, const FieldInfo&, StateFields&) = nullptr;
  void (*hash)(const Behaviour&, const FieldInfo&, StateHasher&) = nullptr;
  bool (*set)(Behaviour&, const FieldInfo&, const nlohmann::json&) = nullptr;
  void (*remap)(Behaviour&, const FieldInfo&, const CloneMap&) = nullptr;  // plain values: none
  // The class's pointer to the member, kept as its bytes.
  alignas(std::max_align_t) unsigned char member[sizeof(int Behaviour::*)] = {};
};

struct StaticInfo {
  std::string name;
  std::function<nlohmann::json()> get;
  std::function<bool(const nlohmann::json&)> set;  // false when the value does not fit the type
  bool isReference = false;  // to an object or component, which may be gone: get() reads it
};

class ClassInfo {
 public:
  explicit ClassInfo(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  const MethodInfo* FindMethod(std::string_view name) const;  // null when not registered
  const StaticInfo* FindStatic(std::string_view name) const;  // null when not registered
  const FieldInfo* FindField(std::string_view name) const;    // null when not registered
  const std::vector<MethodInfo>& methods() const { return methods_; }
  const std::vector<FieldInfo>& fields() const { return fields_; }
  const std::vector<StaticInfo>& statics() const { return statics_; }
  // Whether the class has trigger callbacks of its own: the physics step calls only those.
  bool hearsTriggers() const { return hearsTriggers_; }

  nlohmann::json DumpFields(const Behaviour& b) const;  // {"field": value, ...}
  void TellFields(const Behaviour& b, StateFields& out) const;
  void TellFields(const Behaviour& b, StateHasher& out) const;
  void RemapReferences(Behaviour& b, const CloneMap& map) const;

  static const ClassInfo* Find(std::string_view name);  // registered classes by name
  static void Register(const ClassInfo* info);
  static const std::vector<const ClassInfo*>& All();

 private:
  template <class T>
  friend class ClassBuilder;
  std::string name_;
  std::vector<MethodInfo> methods_;
  std::vector<FieldInfo> fields_;
  std::vector<StaticInfo> statics_;
  bool hearsTriggers_ = true;
};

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
    si.get = [value] { return TellJson(*value); };
    si.set = [value](const nlohmann::json& j) { return ReflectValue<V>::FromJson(j, *value); };
    si.isReference = ReflectValue<V>::kIsReference;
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

// Declares the class table and the copy operation of a behaviour class.
#define KORVANE_CLASS(T)                                         \
 public:                                                         \
  static const ::korvane::ClassInfo& StaticClass();              \
  const ::korvane::ClassInfo* Class() const override {           \
    return &StaticClass();                                       \
  }                                                              \
  std::unique_ptr<::korvane::Component> Clone() const override { \
    return std::make_unique<T>(*this);                           \
  }                                                              \
                                                                 \
 private:                                                        \
  static void Describe(::korvane::ClassBuilder<T>& c);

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
