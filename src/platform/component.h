#pragma once
// A component is a piece of an object: engine parts (sprites, colliders, animators, UI
// elements, audio channels, particle effects) and the game's behaviours.
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <type_traits>

namespace korvane {

class GameObject;
class ClassInfo;
class CloneMap;
class SpriteRenderer;
class ParticleEffect;
class RectTransform;
class Image;
class Text;
class Collider2D;
class StateFields;
class StateHasher;

// The engine parts that the per-frame passes (the draw list, physics) look for, so that they
// can tell them by a flag instead of dynamic_cast, which costs more than the work they do.
enum class ComponentKind : std::uint8_t { Other, Sprite, Particles, Rect, Image, Text, Collider };

class Component {
 public:
  Component() = default;
  // A copy belongs to no object until it is attached to one.
  Component(const Component& other) : kind_(other.kind_) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject* gameObject() const { return owner_; }

  virtual std::unique_ptr<Component> Clone() const = 0;       // a copy for a template copy
  virtual std::string_view TypeName() const = 0;              // class name in dumps
  virtual const ClassInfo* Class() const { return nullptr; }  // behaviours' class table
  // Its state for dumps and the replays' state hash, field by field (state_fields.h).
  virtual void TellState(StateFields&) const {}
  // The same to the replays' hasher; a part the hash meets often tells it directly.
  virtual void HashState(StateHasher& out) const;
  nlohmann::json Dump() const;                      // what TellState tells, as JSON
  virtual void RemapReferences(const CloneMap&) {}  // re-point into a copy

  virtual void OnAttach() {}      // just attached to its object
  virtual void OnDetach() {}      // its object is being destroyed
  virtual void OnCreate() {}      // creation step: first time the object is active in a scene
  virtual void OnActivate() {}    // the object became active in the hierarchy
  virtual void OnDeactivate() {}  // the object stopped being active in the hierarchy

  bool created() const { return created_; }
  bool activated() const { return activated_; }  // OnActivate ran and OnDeactivate has not since
  bool isBehaviour() const { return isBehaviour_; }  // see AsBehaviour in behaviour.h
  ComponentKind kind() const { return kind_; }       // the engine part it is (or derives from)

 protected:
  explicit Component(ComponentKind kind) : kind_(kind) {}

 private:
  friend class Behaviour;
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  bool created_ = false;
  bool activated_ = false;  // keeps OnActivate and OnDeactivate paired when hooks switch objects
  bool isBehaviour_ = false;
  ComponentKind kind_ = ComponentKind::Other;
};

template <class T>
inline constexpr ComponentKind kKindOf =
    std::is_same_v<T, SpriteRenderer>   ? ComponentKind::Sprite
    : std::is_same_v<T, ParticleEffect> ? ComponentKind::Particles
    : std::is_same_v<T, RectTransform>  ? ComponentKind::Rect
    : std::is_same_v<T, Image>          ? ComponentKind::Image
    : std::is_same_v<T, Text>           ? ComponentKind::Text
    : std::is_same_v<T, Collider2D>     ? ComponentKind::Collider
                                        : ComponentKind::Other;

// The component as `T`, or null: what dynamic_cast says, by the kind flag where T has one.
// A behaviour class is told by its class table; only a class derived from another one needs
// dynamic_cast, and no engine part ever does.
template <class T>
T* ComponentCast(Component* c) {
  if constexpr (constexpr ComponentKind kind = kKindOf<std::remove_cv_t<T>>;
                kind != ComponentKind::Other) {
    return c->kind() == kind ? static_cast<T*>(c) : nullptr;
  } else if constexpr (requires { T::StaticClass(); }) {
    if (!c->isBehaviour()) return nullptr;
    if (c->Class() == &T::StaticClass()) return static_cast<T*>(c);
    return dynamic_cast<T*>(c);
  } else {
    return dynamic_cast<T*>(c);
  }
}
template <class T>
const T* ComponentCast(const Component* c) {
  return ComponentCast<T>(const_cast<Component*>(c));
}

// Engine components implement Clone and TypeName through this helper.
template <class T>
class ComponentT : public Component {
 public:
  ComponentT() : Component(kKindOf<T>) {}
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<T>(static_cast<const T&>(*this));
  }
};

}  // namespace korvane
