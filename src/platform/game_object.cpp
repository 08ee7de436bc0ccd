#include "platform/game_object.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

#include "platform/camera.h"
#include "platform/check.h"
#include "platform/engine.h"
#include "platform/exact_math.h"
#include "platform/internal/world.h"
#include "platform/physics2d.h"

namespace korvane {

const std::string* ReferredName(const GameObject* o) {
  return o ? &o->name : nullptr;
}
const std::string* ReferredName(const Component* c) {
  return c ? ReferredName(c->gameObject()) : nullptr;
}
nlohmann::json ReferenceName(const GameObject* o) {
  const std::string* name = ReferredName(o);
  return name ? nlohmann::json(*name) : nlohmann::json(nullptr);
}
nlohmann::json ReferenceName(const Component* c) {
  return ReferenceName(c ? c->gameObject() : nullptr);
}

void TurnCache::CosSin(float degrees, float& c, float& s) const {
  if (degrees != degrees_) {  // NaN is never equal, so it is worked out (to NaN) each time
    const double r = degrees * std::numbers::pi / 180.0;
    cos_ = static_cast<float>(ExactCos(r));
    sin_ = static_cast<float>(ExactSin(r));
    degrees_ = degrees;
  }
  c = cos_;
  s = sin_;
}

GameObject::GameObject(World& world, std::string n, std::uint64_t id)
    : name(std::move(n)), world_(&world), id_(id) {}

GameObject::~GameObject() = default;

// The parent is refreshed first, and through it the ancestors, so both flags can be read from it
// directly. An ancestor already at the current count ends the climb.
void GameObject::WorkOutHierarchy() const {
  if (parent_) parent_->RefreshHierarchy();
  activeInHierarchy_ = active_ && !destroyed_ && (!parent_ || parent_->activeInHierarchy_);
  inScreenSpace_ = screenSpaceRoot_ || (parent_ && parent_->inScreenSpace_);
  hierarchySeen_ = hierarchyChanges_;
}

void GameObject::CollectActive(std::vector<GameObject*>& out) {
  if (!activeInHierarchy()) return;
  out.push_back(this);
  for (auto* c : children_) c->CollectActive(out);
}

void GameObject::CollectSubtree(std::vector<GameObject*>& out) {
  out.push_back(this);
  for (auto* c : children_) c->CollectSubtree(out);
}

void GameObject::SetActive(bool active) {
  if (active_ == active || destroyed_) return;
  World::SubtreeList list(*world_);
  if (!active) {
    // Collected before the flag is cleared, because CollectActive stops at an inactive object and
    // would find nothing afterwards.
    CollectActive(list.items);
    active_ = false;
    ++hierarchyChanges_;
    for (auto* o : list.items) world_->OnActiveChanged(o, false);
  } else {
    active_ = true;
    ++hierarchyChanges_;
    CollectActive(list.items);
    for (auto* o : list.items) {
      // A hook earlier in this loop may have switched a later object off again.
      if (o->activeInHierarchy()) world_->OnActiveChanged(o, true);
    }
  }
}

GameObject* GameObject::FindChild(std::string_view childName) const {
  for (auto* c : children_)
    if (c->name == childName) return c;
  return nullptr;
}

GameObject* GameObject::FindDescendant(std::string_view childName) const {
  for (auto* c : children_) {
    if (c->name == childName) return c;
    if (auto* d = c->FindDescendant(childName)) return d;
  }
  return nullptr;
}

GameObject* GameObject::root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

void GameObject::SetScreenSpaceRoot(bool on) {
  screenSpaceRoot_ = on;
  ++hierarchyChanges_;
}

bool GameObject::isTemplate() const {
  const GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o == world_->objects_->shelf;
}

namespace {
// Inlined into the walks up the parents, which make no other call.
[[gnu::always_inline]] inline Vec3 Rotate(Vec3 v, float degrees, const TurnCache& turn) {
  if (degrees == 0) return v;
  float c, s;
  turn.CosSin(degrees, c, s);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

Vec3 Rotate(Vec3 v, float degrees) {
  return Rotate(v, degrees, TurnCache());
}

Vec3 FromParentSpace(const GameObject& o, Vec3 p) {
  const Vec3 r = Rotate(p - o.localPosition(), -o.rotation());
  const Vec3 s = o.localScale();
  return {s.x != 0 ? r.x / s.x : 0, s.y != 0 ? r.y / s.y : 0, r.z};
}

// A point of the root's space in the object's own space, undoing the chain from the root down.
Vec3 IntoSpaceOf(const GameObject& o, Vec3 p) {
  if (o.parent()) p = IntoSpaceOf(*o.parent(), p);
  return FromParentSpace(o, p);
}
}  // namespace

// Depth (z) is not scaled, so a figure flattened to z scale 0 keeps its parts' depth order.
inline Vec3 GameObject::ToParentSpace(Vec3 p) const {
  return Rotate({p.x * localScale_.x, p.y * localScale_.y, p.z}, rotation_, turn_) + localPosition_;
}

void GameObject::StartKeeping() const {
  if (parent_) {
    if (!parent_->kept_) parent_->WorkOutPosition();
    parent_->childKept_ = true;
  }
  poseVersion_ = ++poseVersions_;
}

// Each object's own walk up the parents, not its parent's pose carried on: every figure comes
// out to the bit as it always has (a point turned and scaled parent by parent).
void GameObject::WorkOutPosition() const {
  if (!kept_) StartKeeping();
  Vec3 p = localPosition_;
  for (const GameObject* a = parent_; a; a = a->parent_) p = a->ToParentSpace(p);
  pose_.position = p;
  kept_ |= kPositionKept;
}

void GameObject::WorkOutPose() const {
  if (!kept_) StartKeeping();
  WorldPose w{localPosition_, localScale_, rotation_};
  for (const GameObject* o = parent_; o; o = o->parent_) {
    w.position = o->ToParentSpace(w.position);
    w.lossyScale = {w.lossyScale.x * o->localScale_.x, w.lossyScale.y * o->localScale_.y,
                    w.lossyScale.z * o->localScale_.z};
    if (o->localScale_.x * o->localScale_.y < 0) w.rotation = -w.rotation;
    w.rotation += o->rotation_;
  }
  pose_ = w;
  kept_ = kPoseKept;
}

void GameObject::Moved() {
  kept_ = 0;
  if (colliders_) Physics2D::Moved(*this);
  // Most objects that move are a figure's root or its parts, whose parts nobody asks about.
  if (!childKept_) return;
  childKept_ = false;
  for (auto* c : children_)
    if (c->kept_) c->Moved();  // where nothing is kept, nothing is kept below
}

void GameObject::WorkOutPlacement(std::uint64_t pass) const {
  static const Placement kRoot;
  const Placement& up = parent_ ? parent_->PlacementIn(pass) : kRoot;
  float c = 1, s = 0;
  if (rotation_ != 0) turn_.CosSin(rotation_, c, s);
  Placement& p = placement_;
  const float ax = c * localScale_.x, ay = -s * localScale_.y, bx = s * localScale_.x,
              by = c * localScale_.y;
  p.xx = up.xx * ax + up.xy * bx;
  p.xy = up.xx * ay + up.xy * by;
  p.yx = up.yx * ax + up.yy * bx;
  p.yy = up.yx * ay + up.yy * by;
  const Vec3 l = localPosition_;
  p.origin = {up.xx * l.x + up.xy * l.y + up.origin.x, up.yx * l.x + up.yy * l.y + up.origin.y,
              l.z + up.origin.z};
  p.lossyScale = {localScale_.x * up.lossyScale.x, localScale_.y * up.lossyScale.y,
                  localScale_.z * up.lossyScale.z};
  // Under a mirroring parent a turn goes the other way, as worldRotation() has it.
  const float own = up.mirrored ? -rotation_ : rotation_;
  const float ownSin = up.mirrored ? -s : s;
  p.rotation = own + up.rotation;
  p.cos = up.cos * c - up.sin * ownSin;
  p.sin = up.sin * c + up.cos * ownSin;
  p.mirrored = up.mirrored != (localScale_.x * localScale_.y < 0);
  placementPass_ = pass;
}

WorldPose GameObject::worldPose() const {
  WorldPose w = SpacePose();
  w.position = position();
  return w;
}

Vec3 GameObject::position() const {
  const Vec3 p = SpacePosition();
  if (!inScreenSpace()) return p;
  // The camera may have moved since the pose was kept, so this part is worked out each time.
  Vec3 w = Engine::Get().camera().ScreenToWorld({p.x, p.y, 0});
  return {w.x, w.y, p.z};
}

Vec3 GameObject::screenPosition() const {
  const Vec3 p = SpacePosition();
  if (inScreenSpace()) return p;
  return Engine::Get().camera().WorldToScreen(p);
}

void GameObject::SetPosition(Vec3 world) {
  Vec3 target = world;
  if (inScreenSpace()) {
    Vec3 s = Engine::Get().camera().WorldToScreen(world);
    target = {s.x, s.y, world.z};
  }
  SetLocalPosition(parent_ ? IntoSpaceOf(*parent_, target) : target);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (GameObject* o = newParent; o; o = o->parent_)
    if (o == this) return;  // would make a cycle
  const bool wasActive = activeInHierarchy();
  World::SubtreeList list(*world_);
  if (wasActive) CollectActive(list.items);
  Vec3 world = position();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  ++hierarchyChanges_;
  if (parent_) parent_->children_.push_back(this);
  if (kept_) Moved();
  if (worldPositionStays) SetPosition(world);
  // Moving under an inactive parent (or out of one) switches the subtree like SetActive.
  const bool nowActive = activeInHierarchy();
  if (wasActive && !nowActive) {
    for (auto* o : list.items) world_->OnActiveChanged(o, false);
  } else if (!wasActive && nowActive) {
    CollectActive(list.items);
    for (auto* o : list.items)
      if (o->activeInHierarchy()) world_->OnActiveChanged(o, true);
  }
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
  KORVANE_CHECK(c, "pass AddComponent a component, or use AddComponent<T>() to make one");
  c->owner_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  world_->OnComponentAdded(this, raw);
  return raw;
}

}  // namespace korvane
