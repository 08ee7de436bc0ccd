#pragma once
// Per-class tables of a behaviour: the methods that may be called by name (timed calls,
// animation callbacks, tween completions, buttons), the public fields shown by dumps, and the
// class-wide values the headless runner may read and write. One declaration per class serves
// all of these, and copies of templates use the field list to re-point references.
//
//   KORVANE_CLASS(GameManager) inside the class body;
//   KORVANE_DEFINE_CLASS(GameManager) { KORVANE_METHOD(c, CoutDown); ... }
//   in the .cpp file, where `c` is a ClassBuilder<GameManager> (class_builder.h, which only
//   the files that define a class table include). The macros register a member under its own
//   name, so the name is spelled once and a misspelt one does not compile.
// A class's users see the tables through this header alone, which needs no more of the JSON
// library than its declarations.
#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

class Behaviour;
class Component;
class CloneMap;
class StateFields;
class StateHasher;
template <class T>
class ClassBuilder;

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
  nlohmann::json get() const;  // its value, as dumps show it
  // False when the value does not fit the type.
  bool set(const nlohmann::json& j) const { return setValue(value, j); }
  bool isReference = false;  // to an object or component, which may be gone: get() reads it

  // Made for each type of value by the class builder, given the value's place.
  void* value = nullptr;
  void (*tell)(const void* value, StateFields& out) = nullptr;
  bool (*setValue)(void* value, const nlohmann::json& j) = nullptr;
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
