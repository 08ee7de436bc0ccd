#include "platform/game_object.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/world.h"

namespace korvane {

nlohmann::json ReferenceName(const GameObject* o) {
  return o ? nlohmann::json(o->name) : nlohmann::json(nullptr);
}
nlohmann::json ReferenceName(const Component* c) {
  return c && c->gameObject() ? nlohmann::json(c->gameObject()->name) : nlohmann::json(nullptr);
}

GameObject::GameObject(World& world, std::string n, std::uint64_t id)
    : name(std::move(n)), world_(&world), id_(id) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->active_ || o->destroyed_) return false;
  return true;
}

void GameObject::CollectActive(std::vector<GameObject*>& out) {
  if (!activeInHierarchy()) return;
  out.push_back(this);
  for (auto* c : children_) c->CollectActive(out);
}

void GameObject::SetActive(bool active) {
  if (active_ == active || destroyed_) return;
  if (!active) {
    std::vector<GameObject*> was;
    CollectActive(was);
    active_ = false;
    for (auto* o : was) world_->OnActiveChanged(o, false);
  } else {
    active_ = true;
    std::vector<GameObject*> now;
    CollectActive(now);
    for (auto* o : now) {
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

bool GameObject::inScreenSpace() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (o->screenSpaceRoot_) return true;
  return false;
}

bool GameObject::isTemplate() const {
  const GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o == world_->shelf_;
}

namespace {
Vec3 Rotate(Vec3 v, float degrees) {
  if (degrees == 0) return v;
  const double r = degrees * std::numbers::pi / 180.0;
  const float c = static_cast<float>(std::cos(r)), s = static_cast<float>(std::sin(r));
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

// The position in the object's own space: world units for scene objects, pixels for UI.
static Vec3 SpacePosition(const GameObject& o) {
  if (!o.parent()) return o.localPosition;
  const GameObject& p = *o.parent();
  Vec3 ps = p.lossyScale();
  Vec3 scaled{o.localPosition.x * ps.x, o.localPosition.y * ps.y, o.localPosition.z};
  Vec3 r = Rotate(scaled, p.worldRotation());
  Vec3 base = SpacePosition(p);
  return {base.x + r.x, base.y + r.y, base.z + r.z};
}

Vec3 GameObject::lossyScale() const {
  Vec3 s = localScale;
  for (const GameObject* o = parent_; o; o = o->parent_)
    s = {s.x * o->localScale.x, s.y * o->localScale.y, s.z * o->localScale.z};
  return s;
}

float GameObject::worldRotation() const {
  float r = rotation;
  for (const GameObject* o = parent_; o; o = o->parent_) r += o->rotation;
  return r;
}

Vec3 GameObject::position() const {
  Vec3 p = SpacePosition(*this);
  if (!inScreenSpace()) return p;
  Vec3 w = Engine::Get().camera().ScreenToWorld({p.x, p.y, 0});
  return {w.x, w.y, p.z};
}

Vec3 GameObject::screenPosition() const {
  Vec3 p = SpacePosition(*this);
  if (inScreenSpace()) return p;
  return Engine::Get().camera().WorldToScreen(p);
}

void GameObject::SetPosition(Vec3 world) {
  Vec3 target = world;
  if (inScreenSpace()) {
    Vec3 s = Engine::Get().camera().WorldToScreen(world);
    target = {s.x, s.y, world.z};
  }
  if (!parent_) {
    localPosition = target;
    return;
  }
  Vec3 base = SpacePosition(*parent_);
  Vec3 d = Rotate(target - base, -parent_->worldRotation());
  Vec3 ps = parent_->lossyScale();
  localPosition = {ps.x != 0 ? d.x / ps.x : 0, ps.y != 0 ? d.y / ps.y : 0, d.z};
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (GameObject* o = newParent; o; o = o->parent_)
    if (o == this) return;  // would make a cycle
  const bool wasActive = activeInHierarchy();
  Vec3 world = position();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) SetPosition(world);
  const bool nowActive = activeInHierarchy();
  if (wasActive != nowActive) {
    // Moving under an inactive parent (or out of one) switches the subtree like SetActive.
    std::vector<GameObject*> subtree;
    if (nowActive) {
      CollectActive(subtree);
    } else {
      std::vector<GameObject*> all{this};
      for (size_t i = 0; i < all.size(); ++i)
        for (auto* c : all[i]->children_)
          if (c->active_) all.push_back(c);
      subtree = all;
    }
    for (auto* o : subtree) world_->OnActiveChanged(o, nowActive);
  }
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
  c->owner_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  world_->OnComponentAdded(this, raw);
  return raw;
}

}  // namespace korvane
