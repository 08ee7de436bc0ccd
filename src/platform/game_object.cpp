/*
 * Keeps a tree of objects whose transforms are relative to their parents, and works out world
 * values by walking up the tree. Changing an active flag, a parent or a screen-space root here
 * bumps one shared counter, and the flags that depend on ancestors are worked out again when next
 * asked for. Positions are first composed in the root's space; under a screen-space root these are
 * pixels, which the main camera converts to and from the world. Activation changes are passed to
 * the world object by object, parents first.
 */
#include "platform/game_object.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/exact_math.h"
#include "platform/world_internal.h"

namespace korvane {

nlohmann::json ReferenceName(const GameObject* o) {
  return o ? nlohmann::json(o->name) : nlohmann::json(nullptr);
}
nlohmann::json ReferenceName(const Component* c) {
  return c && c->gameObject() ? nlohmann::json(c->gameObject()->name) : nlohmann::json(nullptr);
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

// An object is a template when its topmost ancestor is the world's shelf, so the shelf itself
// counts as one.
bool GameObject::isTemplate() const {
  const GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o == world_->state_->shelf;
}

namespace {
Vec3 Rotate(Vec3 v, float degrees, const TurnCache& turn) {
  if (degrees == 0) return v;
  float c, s;
  turn.CosSin(degrees, c, s);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

Vec3 Rotate(Vec3 v, float degrees) {
  return Rotate(v, degrees, TurnCache());
}

// Undoes ToParentSpace in reverse order: takes off the offset, turns back, then divides by the
// scale. With the object at (10, 0), turned 90 degrees and scaled by 2, the point (10, 4) becomes
// (0, 4), then (4, 0), then (2, 0). A zero scale can't be undone, so that axis gives 0.
Vec3 FromParentSpace(const GameObject& o, Vec3 p) {
  const Vec3 r = Rotate(p - o.localPosition, -o.rotation);
  const Vec3 s = o.localScale;
  return {s.x != 0 ? r.x / s.x : 0, s.y != 0 ? r.y / s.y : 0, r.z};
}

// A point of the root's space in the object's own space, undoing the chain from the root down.
Vec3 IntoSpaceOf(const GameObject& o, Vec3 p) {
  if (o.parent()) p = IntoSpaceOf(*o.parent(), p);
  return FromParentSpace(o, p);
}
}  // namespace

// Depth (z) is not scaled, so a figure flattened to z scale 0 keeps its parts' depth order.
Vec3 GameObject::ToParentSpace(Vec3 p) const {
  return Rotate({p.x * localScale.x, p.y * localScale.y, p.z}, rotation, turn_) + localPosition;
}

Vec3 GameObject::SpacePosition() const {
  Vec3 p = localPosition;
  for (const GameObject* a = parent_; a; a = a->parent_) p = a->ToParentSpace(p);
  return p;
}

void GameObject::WorkOutPlacement(std::uint64_t pass) const {
  static const Placement kRoot;
  const Placement& up = parent_ ? parent_->PlacementIn(pass) : kRoot;
  float c = 1, s = 0;
  if (rotation != 0) turn_.CosSin(rotation, c, s);
  Placement& p = placement_;
  // The object's own matrix, scaling first and then turning: (ax, bx) is where its x axis lands
  // and (ay, by) its y axis.
  const float ax = c * localScale.x, ay = -s * localScale.y, bx = s * localScale.x,
              by = c * localScale.y;
  p.xx = up.xx * ax + up.xy * bx;
  p.xy = up.xx * ay + up.xy * by;
  p.yx = up.yx * ax + up.yy * bx;
  p.yy = up.yx * ay + up.yy * by;
  const Vec3 l = localPosition;
  p.origin = {up.xx * l.x + up.xy * l.y + up.origin.x, up.yx * l.x + up.yy * l.y + up.origin.y,
              l.z + up.origin.z};
  p.lossyScale = {localScale.x * up.lossyScale.x, localScale.y * up.lossyScale.y,
                  localScale.z * up.lossyScale.z};
  // Under a mirroring parent a turn goes the other way, as worldRotation() has it.
  const float own = up.mirrored ? -rotation : rotation;
  const float ownSin = up.mirrored ? -s : s;
  p.rotation = own + up.rotation;
  p.cos = up.cos * c - up.sin * ownSin;
  p.sin = up.sin * c + up.cos * ownSin;
  // Two mirrorings cancel out, and negative scales on both axes make a half turn, not a mirroring,
  // so the sign of the product decides.
  p.mirrored = up.mirrored != (localScale.x * localScale.y < 0);
  placementPass_ = pass;
}

Vec3 GameObject::lossyScale() const {
  Vec3 s = localScale;
  for (const GameObject* o = parent_; o; o = o->parent_)
    s = {s.x * o->localScale.x, s.y * o->localScale.y, s.z * o->localScale.z};
  return s;
}

// Each mirroring parent reverses the turn gathered below it before adding its own: a child at 30
// degrees under a parent at 10 with x scale -1 gives -30 + 10 = -20.
float GameObject::worldRotation() const {
  float r = rotation;
  for (const GameObject* o = parent_; o; o = o->parent_) {
    if (o->localScale.x * o->localScale.y < 0) r = -r;
    r += o->rotation;
  }
  return r;
}

WorldPose GameObject::worldPose() const {
  // The three walks of position(), lossyScale() and worldRotation() side by side, each step in
  // the same order, so every figure comes out to the bit as theirs.
  WorldPose w{localPosition, localScale, rotation};
  for (const GameObject* o = parent_; o; o = o->parent_) {
    w.position = o->ToParentSpace(w.position);
    w.lossyScale = {w.lossyScale.x * o->localScale.x, w.lossyScale.y * o->localScale.y,
                    w.lossyScale.z * o->localScale.z};
    if (o->localScale.x * o->localScale.y < 0) w.rotation = -w.rotation;
    w.rotation += o->rotation;
  }
  if (inScreenSpace()) {
    const Vec3 s = w.position;
    const Vec3 p = Engine::Get().camera().ScreenToWorld({s.x, s.y, 0});
    w.position = {p.x, p.y, s.z};
  }
  return w;
}

Vec3 GameObject::position() const {
  Vec3 p = SpacePosition();
  if (!inScreenSpace()) return p;
  // Only x and y go through the camera; the depth stays as composed from the parents.
  Vec3 w = Engine::Get().camera().ScreenToWorld({p.x, p.y, 0});
  return {w.x, w.y, p.z};
}

Vec3 GameObject::screenPosition() const {
  Vec3 p = SpacePosition();
  if (inScreenSpace()) return p;
  return Engine::Get().camera().WorldToScreen(p);
}

void GameObject::SetPosition(Vec3 world) {
  Vec3 target = world;
  if (inScreenSpace()) {
    Vec3 s = Engine::Get().camera().WorldToScreen(world);
    target = {s.x, s.y, world.z};
  }
  // Where a parent's scale is 0 on an axis, the local value there comes from 0, so position() may
  // not give back `world`.
  localPosition = parent_ ? IntoSpaceOf(*parent_, target) : target;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (GameObject* o = newParent; o; o = o->parent_)
    if (o == this) return;  // would make a cycle
  // The active state, the active subtree and the world position are taken before the parent
  // changes, as afterwards they would answer for the new place.
  const bool wasActive = activeInHierarchy();
  World::SubtreeList list(*world_);
  if (wasActive) CollectActive(list.items);
  Vec3 world = position();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  // Has to come before SetPosition and the second activeInHierarchy(), which would otherwise use
  // flags kept for the old parent.
  ++hierarchyChanges_;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) SetPosition(world);
  // Moving under an inactive parent (or out of one) switches the subtree like SetActive.
  const bool nowActive = activeInHierarchy();
  if (wasActive && !nowActive) {
    for (auto* o : list.items) world_->OnActiveChanged(o, false);
  } else if (!wasActive && nowActive) {
    // The list is still empty here, as it is filled above only for an object that was active
    // before the move.
    CollectActive(list.items);
    for (auto* o : list.items)
      if (o->activeInHierarchy()) world_->OnActiveChanged(o, true);
  }
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
  // The owner is set and the component stored before the world is told, so OnComponentAdded gets
  // one that is already attached.
  c->owner_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  world_->OnComponentAdded(this, raw);
  return raw;
}

}  // namespace korvane
