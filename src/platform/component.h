#pragma once
// A component is a piece of an object: engine parts (sprites, colliders, animators, UI
// elements, audio channels, particle effects) and the game's behaviours.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace korvane {

class GameObject;
class ClassInfo;
class CloneMap;

class Component {
 public:
  Component() = default;
  // A copy belongs to no object until it is attached to one.
  Component(const Component&) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject* gameObject() const { return owner_; }

  virtual std::unique_ptr<Component> Clone() const = 0;           // a copy for a template copy
  virtual std::string TypeName() const = 0;                       // class name in dumps
  virtual const ClassInfo* Class() const { return nullptr; }      // behaviours' class table
  virtual nlohmann::json Dump() const { return nlohmann::json::object(); }  // state for dumps
  virtual void RemapReferences(const CloneMap&) {}                // re-point into a copy

  virtual void OnAttach() {}      // just attached to its object
  virtual void OnDetach() {}      // its object is being destroyed
  virtual void OnCreate() {}      // creation step: first time the object is active in a scene
  virtual void OnActivate() {}    // the object became active in the hierarchy
  virtual void OnDeactivate() {}  // the object stopped being active in the hierarchy

  bool created() const { return created_; }
  bool activated() const { return activated_; }  // OnActivate ran and OnDeactivate has not since
  bool isBehaviour() const { return isBehaviour_; }  // see AsBehaviour in behaviour.h

 private:
  friend class Behaviour;
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  bool created_ = false;
  bool activated_ = false;  // keeps OnActivate and OnDeactivate paired when hooks switch objects
  bool isBehaviour_ = false;
};

// Engine components implement Clone and TypeName through this helper.
template <class T>
class ComponentT : public Component {
 public:
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<T>(static_cast<const T&>(*this));
  }
};

}  // namespace korvane
