#include "platform/world.h"

#include <algorithm>

#include "platform/behaviour.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/timed_calls.h"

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
  behaving_.reserve(1024);
  shelf_ = NewObject("templates", nullptr);
  shelf_->active_ = false;
  ++GameObject::hierarchyChanges_;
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

World::SubtreeList::SubtreeList(World& w) : items(w.TakeList()), world_(w) {}
World::SubtreeList::~SubtreeList() {
  --world_.listDepth_;
}

std::vector<GameObject*>& World::TakeList() {
  if (listDepth_ == lists_.size()) lists_.emplace_back();
  std::vector<GameObject*>& list = lists_[listDepth_++];
  list.clear();
  return list;
}

GameObject* World::Create(std::string name, GameObject* parent) {
  return NewObject(std::move(name), parent);
}

GameObject* World::CreateTemplate(std::string name) {
  return NewObject(std::move(name), shelf_);
}

GameObject* World::CopyTree(const GameObject& original, GameObject* parent,
                            std::vector<std::pair<const GameObject*, GameObject*>>& objs,
                            std::vector<std::pair<const Component*, Component*>>& comps,
                            Prepared* into) {
  GameObject* copy = nullptr;
  if (!into) {
    copy = NewObject(original.name, parent);
  } else {
    // Its id comes when it is handed out.
    copy = into->objects.emplace_back(new GameObject(*this, original.name, 0)).get();
    copy->parent_ = parent;
    if (parent) parent->children_.push_back(copy);
  }
  // Room for one more child: an effect that follows the copy around (a heal on a pooled
  // enemy) joins it without allocating.
  copy->children_.reserve(original.children_.size() + 1);
  copy->tag = original.tag;
  copy->layer = original.layer;
  copy->SetLocalPosition(original.localPosition());
  copy->SetLocalScale(original.localScale());
  copy->SetRotation(original.rotation());
  copy->active_ = original.active_;
  copy->screenSpaceRoot_ = original.screenSpaceRoot_;
  ++GameObject::hierarchyChanges_;
  objs.emplace_back(&original, copy);
  for (auto& c : original.components_) {
    Component* cc = nullptr;
    if (!into) {
      cc = copy->AddComponent(c->Clone());
    } else {
      cc = copy->components_.emplace_back(c->Clone()).get();
      cc->owner_ = copy;
    }
    comps.emplace_back(c.get(), cc);
  }
  for (auto* ch : original.children_) CopyTree(*ch, copy, objs, comps, into);
  return copy;
}

GameObject* World::Copy(const GameObject& original, Prepared* into) {
  if (!into)
    if (GameObject* prepared = TakePrepared(original)) return prepared;
  std::vector<std::pair<const GameObject*, GameObject*>> objs;
  std::vector<std::pair<const Component*, Component*>> comps;
  ++copying_;
  GameObject* copy = CopyTree(original, nullptr, objs, comps, into);
  --copying_;
  copy->name = original.name + "(Clone)";
  PairCloneMap map(objs, comps);
  for (auto& [from, to] : comps) {
    to->RemapReferences(map);
    if (Behaviour* b = AsBehaviour(to))
      if (const ClassInfo* info = b->Class()) info->RemapReferences(*b, map);
  }
  return copy;
}

void World::PrepareCopies(const GameObject& original, int count) {
  for (int i = 0; i < count; ++i) Copy(original, &prepared_.emplace_back(Prepared{&original, {}}));
}

size_t World::MakeRoomForPrepared() {
  size_t objects = 0, components = 0;
  for (const Prepared& p : prepared_) {
    objects += p.objects.size();
    for (const auto& o : p.objects) components += o->components_.size();
  }
  owned_.reserve(owned_.size() + objects);
  order_.reserve(order_.size() + objects);
  behaving_.reserve(behaving_.size() + objects);
  unstarted_.reserve(unstarted_.size() + components);
  return components;
}

GameObject* World::TakePrepared(const GameObject& original) {
  auto it = std::find_if(prepared_.begin(), prepared_.end(),
                         [&](const Prepared& p) { return p.original == &original; });
  if (it == prepared_.end()) return nullptr;
  // In the order Copy makes a copy: each object's id and place, then its components' attach,
  // parents first; the copy's creation hooks wait for Awaken, as a fresh copy's do.
  GameObject* copy = it->objects.front().get();
  ++copying_;
  for (auto& owned : it->objects) {
    GameObject* o = owned.get();
    o->id_ = nextId_++;
    owned_.push_back(std::move(owned));
    order_.push_back(o);
    for (auto& c : o->components_) OnComponentAdded(o, c.get());
  }
  --copying_;
  prepared_.erase(it);
  return copy;
}

void World::Awaken(GameObject* copy) {
  if (building_ || !copy->activeInHierarchy()) return;
  SubtreeList now(*this);
  copy->CollectActive(now.items);
  for (auto* o : now.items)
    if (o->activeInHierarchy()) Enable(o);
}

GameObject* World::Instantiate(const GameObject& original) {
  GameObject* copy = Copy(original);
  Awaken(copy);
  return copy;
}

GameObject* World::Instantiate(const GameObject& original, Vec3 position, float rotation) {
  GameObject* copy = Copy(original);
  // Placed before its hooks run, so its creation and activation see where it stands.
  copy->SetLocalPosition(position);
  copy->SetRotation(rotation);
  Awaken(copy);
  return copy;
}

void World::OnComponentAdded(GameObject* obj, Component* c) {
  c->OnAttach();
  if (c->isBehaviour() && !obj->behaving_) {
    obj->behaving_ = true;
    // order_ is in creation order, so ids rise along it.
    auto at = std::lower_bound(behaving_.begin(), behaving_.end(), obj->id_,
                               [](const GameObject* o, std::uint64_t id) { return o->id_ < id; });
    behaving_.insert(at, obj);
  }
  if (copying_ || building_ || !obj->activeInHierarchy()) return;
  BringUp(c);
}

void World::BringUp(Component* c) {
  if (!c->created_) {
    c->created_ = true;
    if (Behaviour* b = AsBehaviour(c)) unstarted_.push_back(b);
    c->OnCreate();
    if (!c->owner_->activeInHierarchy()) return;  // its creation step switched it off again
  }
  if (!c->activated_) {
    c->activated_ = true;
    c->OnActivate();
  }
}

void World::Enable(GameObject* obj) {
  // Components that a hook adds meanwhile are brought up by AddComponent itself.
  const size_t n = obj->components_.size();
  for (size_t i = 0; i < n && obj->activeInHierarchy(); ++i) BringUp(obj->components_[i].get());
}

void World::Disable(GameObject* obj) {
  auto& comps = obj->components_;
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (!c->activated_) continue;
    c->activated_ = false;
    c->OnDeactivate();
  }
}

void World::OnActiveChanged(GameObject* obj, bool nowActive) {
  if (building_) return;
  if (nowActive)
    Enable(obj);
  else
    Disable(obj);
}

void World::BeginBuild() {
  building_ = true;
}

void World::EndBuild() {
  building_ = false;
  // Objects created by these hooks are appended and so are reached by this loop too.
  for (size_t i = 0; i < order_.size(); ++i) {
    GameObject* o = order_[i];
    if (!o->destroyed_ && o->activeInHierarchy()) Enable(o);
  }
  RunStarts();
}

void World::RunStarts() {
  if (std::none_of(unstarted_.begin(), unstarted_.end(),
                   [](Behaviour* b) { return b->enabled && b->gameObject()->activeInHierarchy(); }))
    return;
  for (size_t i = 0; i < order_.size(); ++i) {
    GameObject* o = order_[i];
    if (o->destroyed_ || !o->activeInHierarchy()) continue;
    auto& comps = o->components_;
    for (size_t k = 0; k < comps.size(); ++k) {
      Behaviour* b = AsBehaviour(comps[k].get());
      if (!b || !b->created_ || b->started_ || !b->enabled) continue;
      b->started_ = true;
      std::erase(unstarted_, b);
      b->OnStart();
      if (!o->activeInHierarchy()) break;
    }
  }
}

void World::RunFrames() {
  // Objects created during the pass have not started, so the pass ends where it began. A
  // behaviour added to an older object during the pass shifts the list, so the pass goes by id.
  if (behaving_.empty()) return;
  const std::uint64_t lastId = behaving_.back()->id_;
  std::uint64_t doneId = 0;
  for (size_t i = 0; i < behaving_.size(); ++i) {
    GameObject* o = behaving_[i];
    if (o->id_ <= doneId) continue;
    if (o->id_ > lastId) break;
    doneId = o->id_;
    if (o->destroyed_ || !o->activeInHierarchy()) continue;
    auto& comps = o->components_;
    for (size_t k = 0; k < comps.size(); ++k) {
      Behaviour* b = AsBehaviour(comps[k].get());
      if (!b || !b->started_ || !b->enabled) continue;
      b->OnFrame();
      if (!o->activeInHierarchy()) break;
    }
  }
}

void World::Release(GameObject* obj) {
  for (auto& c : obj->components_) {
    if (Behaviour* b = AsBehaviour(c.get())) {
      Engine::Get().timedCalls().Forget(b);
      if (b->created_ && !b->started_) std::erase(unstarted_, b);
    }
    c->OnDetach();
  }
  for (auto& l : destroyListeners_) l(obj);
}

void World::Destroy(GameObject* obj) {
  if (!obj || obj->destroyed_ || obj == shelf_) return;
  SubtreeList all(*this), wasActive(*this);
  obj->CollectSubtree(all.items);
  obj->CollectActive(wasActive.items);
  // Flagged before the deactivation hooks, so that nothing they do can reach the subtree again.
  for (auto* o : all.items) o->destroyed_ = true;
  ++GameObject::hierarchyChanges_;
  for (auto* o : wasActive.items) Disable(o);
  // After the hooks, so that whatever they started is forgotten too.
  for (auto* o : all.items) Release(o);
  if (obj->parent_) std::erase(obj->parent_->children_, obj);
  obj->parent_ = nullptr;
  ++GameObject::hierarchyChanges_;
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
  prepared_.clear();
  FreeDestroyed();
}

void World::FreeDestroyed() {
  if (!anyDestroyed_) return;
  anyDestroyed_ = false;
  std::erase_if(order_, [](GameObject* o) { return o->destroyed_; });
  std::erase_if(behaving_, [](GameObject* o) { return o->destroyed_; });
  std::erase_if(owned_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
}

void World::AddDestroyListener(std::function<void(GameObject*)> listener) {
  destroyListeners_.push_back(std::move(listener));
}

}  // namespace korvane
