#include "platform/world.h"

#include <algorithm>

#include "platform/behaviour.h"
#include "platform/class_info.h"
#include "platform/engine.h"

namespace korvane {

namespace {
class PairCloneMap : public CloneMap {
 public:
  PairCloneMap(const std::vector<std::pair<const GameObject*, GameObject*>>& objs,
               const std::vector<std::pair<const Component*, Component*>>& comps)
      : objs_(objs), comps_(comps) {}
  GameObject* Map(GameObject* o) const override {
    for (auto& [from, to] : objs_)
      if (from == o) return to;
    return o;
  }
  Component* Map(Component* c) const override {
    for (auto& [from, to] : comps_)
      if (from == c) return to;
    return c;
  }

 private:
  const std::vector<std::pair<const GameObject*, GameObject*>>& objs_;
  const std::vector<std::pair<const Component*, Component*>>& comps_;
};
}  // namespace

World::World() {
  owned_.reserve(1024);
  order_.reserve(1024);
  shelf_ = NewObject("templates", nullptr);
  shelf_->active_ = false;
  persistent_.push_back(shelf_);
}

World::~World() {
  // Children first, so no object outlives its parent's bookkeeping.
  for (auto it = owned_.rbegin(); it != owned_.rend(); ++it)
    if (!(*it)->destroyed_)
      for (auto& c : (*it)->components_) c->OnDetach();
}

GameObject* World::NewObject(std::string name, GameObject* parent) {
  auto obj = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), nextId_++));
  GameObject* raw = obj.get();
  owned_.push_back(std::move(obj));
  order_.push_back(raw);
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(raw);
  }
  return raw;
}

GameObject* World::Create(std::string name, GameObject* parent) {
  GameObject* o = NewObject(std::move(name), parent);
  if (!building_ && o->activeInHierarchy()) OnActiveChanged(o, true);
  return o;
}

GameObject* World::CreateTemplate(std::string name) { return NewObject(std::move(name), shelf_); }

GameObject* World::CopyTree(const GameObject& original, GameObject* parent,
                            std::vector<std::pair<const GameObject*, GameObject*>>& objs,
                            std::vector<std::pair<const Component*, Component*>>& comps) {
  GameObject* copy = NewObject(original.name, parent);
  copy->tag = original.tag;
  copy->layer = original.layer;
  copy->localPosition = original.localPosition;
  copy->localScale = original.localScale;
  copy->rotation = original.rotation;
  copy->active_ = original.active_;
  copy->screenSpaceRoot_ = original.screenSpaceRoot_;
  objs.emplace_back(&original, copy);
  for (auto& c : original.components_) {
    Component* cc = copy->AddComponent(c->Clone());
    comps.emplace_back(c.get(), cc);
  }
  for (auto* ch : original.children_) CopyTree(*ch, copy, objs, comps);
  return copy;
}

GameObject* World::Instantiate(const GameObject& original) {
  std::vector<std::pair<const GameObject*, GameObject*>> objs;
  std::vector<std::pair<const Component*, Component*>> comps;
  ++copying_;
  GameObject* copy = CopyTree(original, nullptr, objs, comps);
  --copying_;
  copy->name = original.name + "(Clone)";
  PairCloneMap map(objs, comps);
  for (auto& [from, to] : comps) {
    to->RemapReferences(map);
    if (const ClassInfo* info = to->Class()) info->RemapReferences(static_cast<Behaviour&>(*to), map);
  }
  if (!building_ && copy->activeInHierarchy()) {
    std::vector<GameObject*> now;
    copy->CollectActive(now);
    for (auto* o : now)
      if (o->activeInHierarchy()) OnActiveChanged(o, true);
  }
  return copy;
}

GameObject* World::Instantiate(const GameObject& original, Vec3 position, float rotation) {
  // Placed before its hooks run, so its creation and activation see where it stands.
  const bool wasActive = original.active_;
  const_cast<GameObject&>(original).active_ = false;
  GameObject* copy = Instantiate(original);
  const_cast<GameObject&>(original).active_ = wasActive;
  copy->localPosition = position;
  copy->rotation = rotation;
  copy->active_ = false;
  copy->SetActive(wasActive);
  return copy;
}

void World::OnComponentAdded(GameObject* obj, Component* c) {
  c->OnAttach();
  if (copying_ || building_ || !obj->activeInHierarchy()) return;
  Activate(obj);
}

void World::Activate(GameObject* obj) {
  auto& comps = obj->components_;
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (!c->created_) {
      c->created_ = true;
      if (dynamic_cast<Behaviour*>(c)) ++pendingStarts_;
      c->OnCreate();
      if (!obj->activeInHierarchy()) return;
      c->OnActivate();
    }
    if (!obj->activeInHierarchy()) return;
  }
}

void World::OnActiveChanged(GameObject* obj, bool nowActive) {
  if (building_) return;
  auto& comps = obj->components_;
  if (!nowActive) {
    for (size_t i = 0; i < comps.size(); ++i)
      if (comps[i]->created_) comps[i]->OnDeactivate();
    return;
  }
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (!c->created_) {
      c->created_ = true;
      if (dynamic_cast<Behaviour*>(c)) ++pendingStarts_;
      c->OnCreate();
      if (!obj->activeInHierarchy()) return;
    }
    c->OnActivate();
    if (!obj->activeInHierarchy()) return;
  }
}

void World::BeginBuild() { building_ = true; }

void World::EndBuild() {
  building_ = false;
  for (size_t i = 0; i < order_.size(); ++i) {
    GameObject* o = order_[i];
    if (o->destroyed_ || !o->activeInHierarchy()) continue;
    bool fresh = std::any_of(o->components_.begin(), o->components_.end(),
                             [](auto& c) { return !c->created_; });
    if (!fresh) continue;
    auto& comps = o->components_;
    for (size_t k = 0; k < comps.size(); ++k) {
      Component* c = comps[k].get();
      if (c->created_) continue;
      c->created_ = true;
      if (dynamic_cast<Behaviour*>(c)) ++pendingStarts_;
      c->OnCreate();
      if (!o->activeInHierarchy()) break;
      c->OnActivate();
      if (!o->activeInHierarchy()) break;
    }
  }
  RunStarts();
}

void World::RunStarts() {
  if (pendingStarts_ == 0) return;
  for (size_t i = 0; i < order_.size(); ++i) {
    GameObject* o = order_[i];
    if (o->destroyed_ || !o->activeInHierarchy()) continue;
    auto& comps = o->components_;
    for (size_t k = 0; k < comps.size(); ++k) {
      auto* b = dynamic_cast<Behaviour*>(comps[k].get());
      if (!b || !b->created_ || b->started_ || !b->enabled) continue;
      b->started_ = true;
      --pendingStarts_;
      b->OnStart();
      if (!o->activeInHierarchy()) break;
    }
  }
}

void World::RunFrames() {
  const size_t n = order_.size();
  for (size_t i = 0; i < n; ++i) {
    GameObject* o = order_[i];
    if (o->destroyed_ || !o->activeInHierarchy()) continue;
    auto& comps = o->components_;
    for (size_t k = 0; k < comps.size(); ++k) {
      auto* b = dynamic_cast<Behaviour*>(comps[k].get());
      if (!b || !b->started_ || !b->enabled) continue;
      b->OnFrame();
      if (!o->activeInHierarchy()) break;
    }
  }
}

void World::MarkDestroyed(GameObject* obj) {
  obj->destroyed_ = true;
  for (auto* c : obj->children_) MarkDestroyed(c);
  for (auto& c : obj->components_) {
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
      Engine::Get().timedCalls().Forget(b);
      if (b->created_ && !b->started_) --pendingStarts_;
    }
    c->OnDetach();
  }
  for (auto& l : destroyListeners_) l(obj);
}

void World::Destroy(GameObject* obj) {
  if (!obj || obj->destroyed_ || obj == shelf_) return;
  if (obj->activeInHierarchy()) {
    std::vector<GameObject*> was;
    obj->CollectActive(was);
    for (auto* o : was) OnActiveChanged(o, false);
  }
  if (obj->destroyed_) return;  // a deactivation hook destroyed it already
  MarkDestroyed(obj);
  if (obj->parent_) std::erase(obj->parent_->children_, obj);
  obj->parent_ = nullptr;
  std::erase(persistent_, obj);
  anyDestroyed_ = true;
}

void World::MarkPersistent(GameObject* obj) {
  GameObject* r = obj->root();
  if (std::find(persistent_.begin(), persistent_.end(), r) == persistent_.end())
    persistent_.push_back(r);
}

bool World::IsPersistent(const GameObject* obj) const {
  const GameObject* r = obj;
  while (r->parent_) r = r->parent_;
  return std::find(persistent_.begin(), persistent_.end(), r) != persistent_.end();
}

GameObject* World::Find(std::string_view name) const {
  for (auto* o : order_)
    if (!o->destroyed_ && o->name == name && o->activeInHierarchy()) return o;
  return nullptr;
}

void World::ClearScene() {
  std::vector<GameObject*> roots;
  for (auto* o : order_)
    if (!o->parent_ && !o->destroyed_ && !IsPersistent(o)) roots.push_back(o);
  for (auto* t : std::vector<GameObject*>(shelf_->children_)) roots.push_back(t);
  for (auto* r : roots) Destroy(r);
  FreeDestroyed();
}

void World::FreeDestroyed() {
  if (!anyDestroyed_) return;
  anyDestroyed_ = false;
  std::erase_if(order_, [](GameObject* o) { return o->destroyed_; });
  std::erase_if(owned_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
}

void World::AddDestroyListener(std::function<void(GameObject*)> listener) {
  destroyListeners_.push_back(std::move(listener));
}

}  // namespace korvane
