#pragma once
// Scene objects: name, tag, layer, own active flag, parent and ordered children, a transform
// (local position, local scale, rotation about the screen axis in degrees) and components.
// Objects under a screen-space root (the UI canvas) keep their transform in screen pixels;
// their world position is converted through the main camera.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace korvane {

class World;

// The cosine and sine of a turn in degrees, worked out (in double, as the transforms always
// have) only when the angle differs from the last one asked: most parts keep their angle for a
// while, and a parent's is asked for again by every part below it.
class TurnCache {
 public:
  void CosSin(float degrees, float& c, float& s) const;

 private:
  mutable float degrees_ = 0, cos_ = 1, sin_ = 0;
};

// Where an object stands in its root's space (world units, or pixels under a screen-space
// root), worked out from its parent's placement: a point p of the object's own space lands at
// (xx*p.x + xy*p.y, yx*p.x + yy*p.y) + origin. The draw list asks it of every object it draws,
// once per build, instead of walking each one's parents again; being composed, it may differ
// from position() and worldRotation() in the last bits, which only drawing can afford.
struct Placement {
  float xx = 1, xy = 0, yx = 0, yy = 1;
  Vec3 origin;  // SpacePosition
  Vec3 lossyScale{1, 1, 1};
  float rotation = 0;      // worldRotation, in degrees
  float cos = 1, sin = 0;  // of `rotation`
  bool mirrored = false;   // an odd number of mirroring objects on the way to the root
};

// An object's world position, lossy scale and world rotation, as position(), lossyScale() and
// worldRotation() give them, worked out in one walk up the parents instead of three.
struct WorldPose {
  Vec3 position;
  Vec3 lossyScale;
  float rotation = 0;
};

class GameObject {
 public:
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  // The transform: local position, local scale and rotation (local, degrees about the screen
  // axis). Every write goes through a setter, which marks the object and its subtree as moved,
  // so that world placements are worked out again only where something changed.
  Vec3 localPosition() const { return localPosition_; }
  Vec3 localScale() const { return localScale_; }
  float rotation() const { return rotation_; }
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    if (kept_) Moved();
  }
  void SetLocalScale(Vec3 s) {
    localScale_ = s;
    if (kept_) Moved();
  }
  void SetRotation(float degrees) {
    rotation_ = degrees;
    if (kept_) Moved();
  }

  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const {
    RefreshHierarchy();
    return activeInHierarchy_;
  }
  void SetActive(bool active);  // runs activation or deactivation hooks at once

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  GameObject* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  GameObject* FindChild(std::string_view childName) const;       // direct child by name
  GameObject* FindDescendant(std::string_view childName) const;  // depth-first, first match
  void SetParent(GameObject* newParent, bool worldPositionStays = true);
  GameObject* root();

  Vec3 position() const;         // world position
  void SetPosition(Vec3 world);  // moves the object so that its world position is `world`
  Vec3 lossyScale() const {      // product of local scales up to the root
    return SpacePose().lossyScale;
  }
  float worldRotation() const {  // degrees; a mirroring parent (one negative scale) turns it back
    return SpacePose().rotation;
  }
  WorldPose worldPose() const;
  Vec3 screenPosition() const;  // pixels (UI objects directly; scene objects via the camera)
  bool inScreenSpace() const {  // under a screen-space root
    RefreshHierarchy();
    return inScreenSpace_;
  }
  void SetScreenSpaceRoot(bool on);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
  }
  // This object and its descendants, depth-first, in child order.
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    GetComponents(out);
    for (auto* ch : children_) ch->GetComponentsInChildren(out, includeInactive);
  }
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  Component* AddComponent(std::unique_ptr<Component> c);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  World& world() const { return *world_; }
  std::uint64_t id() const { return id_; }  // creation sequence number, unique per run
  bool destroyed() const { return destroyed_; }
  bool isTemplate() const;  // part of a template, never in play

 private:
  friend class World;
  friend class Collider2D;
  friend class Physics2D;
  friend class Tweens;
  friend class DrawList;  // reads the placements
  GameObject(World& world, std::string name, std::uint64_t id);
  // The placement for one pass that moves nothing: every call with the same `pass` reuses what
  // was worked out at its first, for this object and its parents. NewPlacementPass() names a
  // fresh pass.
  const Placement& PlacementIn(std::uint64_t pass) const {
    if (placementPass_ != pass) WorkOutPlacement(pass);
    return placement_;
  }
  static std::uint64_t NewPlacementPass() { return ++placementPasses_; }
  void CollectActive(std::vector<GameObject*>& out);   // active in the hierarchy, parents first
  void CollectSubtree(std::vector<GameObject*>& out);  // every descendant, parents first
  // The flags that depend on the ancestors are worked out once after each change to any
  // object's own flag or parent, not by a walk up on every question. The count of changes is
  // shared by every world, as only one runs at a time.
  void RefreshHierarchy() const {
    if (hierarchySeen_ != hierarchyChanges_) WorkOutHierarchy();
  }
  void WorkOutHierarchy() const;
  static inline std::uint64_t hierarchyChanges_ = 1;  // above the count a new object has seen
  void WorkOutPlacement(std::uint64_t pass) const;
  static inline std::uint64_t placementPasses_ = 0;
  Vec3 ToParentSpace(
      Vec3 p) const;  // a point of its own space, seen from its parent: scaled, turned, moved
  // The pose in the root's space (world units for scene objects, pixels for UI), kept from one
  // question to the next until the object or one of its parents moves: its position alone, as
  // most questions ask only that, or all of it. Something is kept of an object only while
  // something is kept of its parent (an object is worked out after its parent), so a move
  // marks the subtree and stops where nothing is kept.
  enum : std::uint8_t { kPositionKept = 1, kPoseKept = 3 };
  const Vec3& SpacePosition() const {
    if (!(kept_ & kPositionKept)) WorkOutPosition();
    return pose_.position;
  }
  const WorldPose& SpacePose() const {
    if (kept_ != kPoseKept) WorkOutPose();
    return pose_;
  }
  void WorkOutPosition() const;
  void WorkOutPose() const;
  void StartKeeping() const;  // the parent first, and a new version
  void Moved();
  static inline std::uint64_t poseVersions_ = 0;

  World* world_;
  std::uint64_t id_;
  bool active_ = true;
  bool destroyed_ = false;
  bool screenSpaceRoot_ = false;
  bool behaving_ = false;  // has a behaviour, so it is on the world's list for the per-frame pass
  std::uint8_t colliders_ = 0;  // attached, whose place in the physics' grid a move makes stale
  // Where its move is among the tweens' moves while it has one, so a newer move replaces it
  // without a search of every move.
  std::uint32_t tweenMove_ = ~std::uint32_t{0};
  GameObject* parent_ = nullptr;
  mutable std::uint64_t hierarchySeen_ = 0;  // the count of changes the two flags below are for
  mutable bool activeInHierarchy_ = false;
  mutable bool inScreenSpace_ = false;
  Vec3 localPosition_;
  Vec3 localScale_{1, 1, 1};
  float rotation_ = 0;
  mutable std::uint8_t kept_ = 0;   // of `pose_`
  mutable bool childKept_ = false;  // a child has kept something since this object last moved
  // Bumped each time something is kept again after a move: what a collider's shape is for.
  mutable std::uint64_t poseVersion_ = 0;
  mutable WorldPose pose_;                   // position in the root's space, before any camera
  TurnCache turn_;                           // of `rotation_`
  TurnCache worldTurn_;                      // of the pose's rotation, for the colliders' shapes
  mutable std::uint64_t placementPass_ = 0;  // the pass `placement_` was worked out for
  mutable Placement placement_;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace korvane
