/*
 * Owns the game objects and runs their components' hooks. Creating and copying fill the
 * creation-order list, attaching a component enters its object among the behaving ones, and
 * BringUp runs the creation and activation steps that RunStarts and RunFrames build on. Destroy
 * flags a subtree and runs its last hooks, but the memory stays until FreeDestroyed, so passes
 * over the lists must skip flagged objects. Hooks may add objects or components while a pass runs,
 * so those passes go by index and set their flags before they call a hook.
 */
#include "platform/world.h"

#include <algorithm>

#include "platform/behaviour.h"
#include "platform/check.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/host/timed_calls.h"
#include "platform/internal/world.h"
#include "platform/reflect_value.h"

namespace korvane {

namespace {
// Turns a pointer into the original tree into its counterpart in the copy. It only refers to the
// two pair lists, so it must not outlive them.
class PairCloneMap : public CloneMap {
 public:
  PairCloneMap(const std::vector<std::pair<const GameObject*, GameObject*>>& objs,
               const std::vector<std::pair<const Component*, Component*>>& comps)
      : objs_(objs), comps_(comps) {}
  GameObject* Map(GameObject* o) const override {
    for (auto& [from, to] : objs_)
      if (from == o) return to;
    // Not part of the copied tree, so the copy shares the target with the original; null also
    // comes back as null.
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

World::World() : objects_(std::make_unique<Objects>(*this)) {
  Objects& s = *objects_;
  s.owned.reserve(1024);
  s.order.reserve(1024);
  s.behaving.reserve(1024);
  s.shelf = s.NewObject("templates", nullptr);
  // Written directly, so no hooks run. While the shelf is inactive nothing under it is active in
  // the hierarchy, which keeps templates from being created, started or stepped.
  s.shelf->active_ = false;
  ++GameObject::hierarchyChanges_;
  // Keeps the shelf itself through ClearScene, which empties it separately.
  s.persistent.push_back(s.shelf);
}

World::~World() {
  // Children first, so no object outlives its parent's bookkeeping.
  for (auto it = objects_->owned.rbegin(); it != objects_->owned.rend(); ++it)
    if (!(*it)->destroyed_)
      for (auto& c : (*it)->components_) c->OnDetach();
}

const std::vector<GameObject*>& World::objects() const {
  return objects_->order;
}

bool World::building() const {
  return objects_->building;
}

GameObject* World::Objects::NewObject(std::string name, GameObject* parent) {
  // Ids rise with each object, so `order` and `behaving` stay sorted by id; the binary search in
  // OnComponentAdded and the id checks in RunFrames rely on that.
  auto obj = std::unique_ptr<GameObject>(new GameObject(world, std::move(name), nextId++));
  GameObject* raw = obj.get();
  owned.push_back(std::move(obj));
  order.push_back(raw);
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(raw);
  }
  return raw;
}

World::SubtreeList::SubtreeList(World& w) : items(w.objects_->TakeList()), world_(w) {}
World::SubtreeList::~SubtreeList() {
  --world_.objects_->listDepth;
}

// Lends out scratch lists like a stack, keeping their capacity for the next user. Destroy takes
// lists 0 and 1, for example; if one of its hooks destroys something else, that call gets 2 and 3
// and leaves the outer lists alone.
std::vector<GameObject*>& World::Objects::TakeList() {
  if (listDepth == lists.size()) lists.emplace_back();
  std::vector<GameObject*>& list = lists[listDepth++];
  list.clear();
  return list;
}

GameObject* World::Create(std::string name, GameObject* parent) {
  return objects_->NewObject(std::move(name), parent);
}

GameObject* World::CreateTemplate(std::string name) {
  return objects_->NewObject(std::move(name), objects_->shelf);
}

// Copies parents before children and records each original with its copy for the remapping in
// Copy. Without `into` the copy enters the world's lists at once; with it, the Prepared entry owns
// the objects and nothing is attached yet.
GameObject* World::Objects::CopyTree(const GameObject& original, GameObject* parent,
                                     ObjectPairs& objs, ComponentPairs& comps, Prepared* into) {
  GameObject* copy = nullptr;
  if (!into) {
    copy = NewObject(original.name, parent);
  } else {
    // Its id comes when it is handed out.
    copy = into->objects.emplace_back(new GameObject(world, original.name, 0)).get();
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
      // Stored without AddComponent, so OnAttach does not run until TakePrepared; the owner
      // therefore has to be set by hand.
      cc = copy->components_.emplace_back(c->Clone()).get();
      cc->owner_ = copy;
    }
    comps.emplace_back(c.get(), cc);
  }
  for (auto* ch : original.children_) CopyTree(*ch, copy, objs, comps, into);
  return copy;
}

GameObject* World::Objects::Copy(const GameObject& original, Prepared* into) {
  // Only a real request may use up a prepared copy; PrepareCopies passes `into` and must get a new
  // one.
  if (!into)
    if (GameObject* prepared = TakePrepared(original)) return prepared;
  ObjectPairs objs;
  ComponentPairs comps;
  // While this count is above zero, OnComponentAdded stops after attaching, so no creation hook
  // sees references that still point into the original.
  ++copying;
  GameObject* copy = CopyTree(original, nullptr, objs, comps, into);
  --copying;
  copy->name = original.name + "(Clone)";
  // Remapping waits until the whole tree is copied, because a component may refer to one that
  // comes later in the tree.
  PairCloneMap map(objs, comps);
  for (auto& [from, to] : comps) {
    to->RemapReferences(map);
    if (Behaviour* b = AsBehaviour(to))
      if (const ClassInfo* info = b->Class()) info->RemapReferences(*b, map);
  }
  return copy;
}

void World::PrepareCopies(const GameObject& original, int count) {
  Objects& s = *objects_;
  for (int i = 0; i < count; ++i)
    s.Copy(original, &s.prepared.emplace_back(Objects::Prepared{&original, {}}));
}

size_t World::MakeRoomForPrepared() {
  Objects& s = *objects_;
  size_t objects = 0, components = 0;
  for (const Objects::Prepared& p : s.prepared) {
    objects += p.objects.size();
    for (const auto& o : p.objects) components += o->components_.size();
  }
  // One `behaving` slot per object is enough, as an object enters that list once; `unstarted` gets
  // one per component, an upper limit. Three prepared copies of 2 objects and 5 components each
  // make room for 6 objects and 15 components, and 15 is returned.
  s.owned.reserve(s.owned.size() + objects);
  s.order.reserve(s.order.size() + objects);
  s.behaving.reserve(s.behaving.size() + objects);
  s.unstarted.reserve(s.unstarted.size() + components);
  return components;
}

GameObject* World::Objects::TakePrepared(const GameObject& original) {
  auto it = std::find_if(prepared.begin(), prepared.end(),
                         [&](const Prepared& p) { return p.original == &original; });
  if (it == prepared.end()) return nullptr;
  // In the order Copy makes a copy: each object's id and place, then its components' attach,
  // parents first; the copy's creation hooks wait for Awaken, as a fresh copy's do.
  GameObject* copy = it->objects.front().get();
  ++copying;
  for (auto& object : it->objects) {
    GameObject* o = object.get();
    // The id must be set before OnComponentAdded, which sorts the object into `behaving` by it.
    o->id_ = nextId++;
    owned.push_back(std::move(object));
    order.push_back(o);
    for (auto& c : o->components_) world.OnComponentAdded(o, c.get());
  }
  --copying;
  // The objects now belong to `owned`, so this drops only the emptied entry.
  prepared.erase(it);
  return copy;
}

void World::Objects::Awaken(GameObject* copy) {
  // During a build EndBuild brings the copy up; an inactive copy waits until it is switched on.
  if (building || !copy->activeInHierarchy()) return;
  SubtreeList now(world);
  copy->CollectActive(now.items);
  for (auto* o : now.items)
    if (o->activeInHierarchy()) Enable(o);
}

GameObject* World::Instantiate(const GameObject& original) {
  KORVANE_CHECK(!original.destroyed(), "instantiate a template or an object still in play");
  GameObject* copy = objects_->Copy(original);
  objects_->Awaken(copy);
  return copy;
}

GameObject* World::Instantiate(const GameObject& original, Vec3 position, float rotation) {
  KORVANE_CHECK(!original.destroyed(), "instantiate a template or an object still in play");
  GameObject* copy = objects_->Copy(original);
  // Placed before its hooks run, so its creation and activation see where it stands.
  copy->SetLocalPosition(position);
  copy->SetRotation(rotation);
  objects_->Awaken(copy);
  return copy;
}

// Attaches at once in every case, even during a build or a copy; creation and activation follow
// here only for a component on an active object outside both.
void World::OnComponentAdded(GameObject* obj, Component* c) {
  Objects& s = *objects_;
  c->OnAttach();
  // The flag keeps an object with several behaviours in the list once.
  if (c->isBehaviour() && !obj->behaving_) {
    obj->behaving_ = true;
    // `order` is in creation order, so ids rise along it.
    auto at = std::lower_bound(s.behaving.begin(), s.behaving.end(), obj->id_,
                               [](const GameObject* o, std::uint64_t id) { return o->id_ < id; });
    s.behaving.insert(at, obj);
  }
  if (s.copying || s.building || !obj->activeInHierarchy()) return;
  s.BringUp(c);
}

// Creation happens once in a component's life, activation again after each Disable: switched on,
// off and on, a component gets OnCreate once and OnActivate twice.
void World::Objects::BringUp(Component* c) {
  if (!c->created_) {
    // Set before the hook, so that a hook that switches the object off and on cannot cause a
    // second creation.
    c->created_ = true;
    if (Behaviour* b = AsBehaviour(c)) unstarted.push_back(b);
    c->OnCreate();
    if (!c->owner_->activeInHierarchy()) return;  // its creation step switched it off again
  }
  if (!c->activated_) {
    c->activated_ = true;
    c->OnActivate();
  }
}

void World::Objects::Enable(GameObject* obj) {
  // Components that a hook adds meanwhile are brought up by AddComponent itself.
  const size_t n = obj->components_.size();
  for (size_t i = 0; i < n && obj->activeInHierarchy(); ++i) BringUp(obj->components_[i].get());
}

void World::Objects::Disable(GameObject* obj) {
  auto& comps = obj->components_;
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    // A component whose creation step switched its object off was never activated, so it gets no
    // deactivation either.
    if (!c->activated_) continue;
    c->activated_ = false;
    c->OnDeactivate();
  }
}

void World::OnActiveChanged(GameObject* obj, bool nowActive) {
  // During a build only the final state counts; EndBuild reads it.
  if (objects_->building) return;
  if (nowActive)
    objects_->Enable(obj);
  else
    objects_->Disable(obj);
}

void World::BeginBuild() {
  objects_->building = true;
}

void World::EndBuild() {
  Objects& s = *objects_;
  // Cleared before the loop, so that whatever the hooks add or switch is handled at once.
  s.building = false;
  // Objects created by these hooks are appended and so are reached by this loop too.
  for (size_t i = 0; i < s.order.size(); ++i) {
    GameObject* o = s.order[i];
    // Objects that a hook already brought up are met again here; the flags in BringUp make that
    // harmless.
    if (!o->destroyed_ && o->activeInHierarchy()) s.Enable(o);
  }
  RunStarts();
}

// `unstarted` only tells whether a start is due; the walk over `order` decides the sequence.
// Objects that OnStart creates are reached in the same pass, while a behaviour added to an object
// already passed waits for the next.
void World::RunStarts() {
  Objects& s = *objects_;
  if (std::none_of(s.unstarted.begin(), s.unstarted.end(),
                   [](Behaviour* b) { return b->enabled && b->gameObject()->activeInHierarchy(); }))
    return;
  for (size_t i = 0; i < s.order.size(); ++i) {
    GameObject* o = s.order[i];
    if (o->destroyed_ || !o->activeInHierarchy()) continue;
    auto& comps = o->components_;
    for (size_t k = 0; k < comps.size(); ++k) {
      Behaviour* b = AsBehaviour(comps[k].get());
      if (!b || !b->created_ || b->started_ || !b->enabled) continue;
      b->started_ = true;
      std::erase(s.unstarted, b);
      b->OnStart();
      // The remaining behaviours stay in `unstarted` until the object is active again.
      if (!o->activeInHierarchy()) break;
    }
  }
}

void World::RunFrames() {
  // Objects created during the pass have not started, so the pass ends where it began. A
  // behaviour added to an older object during the pass shifts the list, so the pass goes by id.
  const std::vector<GameObject*>& behaving = objects_->behaving;
  if (behaving.empty()) return;
  const std::uint64_t lastId = behaving.back()->id_;
  // With ids 4, 7, 9, suppose object 7's step gives object 5 its first behaviour. The list becomes
  // 4, 5, 7, 9 and the next index meets 7 again; it is skipped as done, and 9 follows.
  std::uint64_t doneId = 0;
  for (size_t i = 0; i < behaving.size(); ++i) {
    GameObject* o = behaving[i];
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

void World::Objects::Release(GameObject* obj) {
  for (auto& c : obj->components_) {
    if (Behaviour* b = AsBehaviour(c.get())) {
      Engine::Get().timedCalls().Forget(b);
      // Otherwise `unstarted` would keep a pointer to a behaviour that FreeDestroyed deletes.
      if (b->created_ && !b->started_) std::erase(unstarted, b);
    }
    c->OnDetach();
  }
  for (auto& l : destroyListeners) l(obj);
}

void World::Destroy(GameObject* obj) {
  Objects& s = *objects_;
  if (!obj || obj->destroyed_ || obj == s.shelf) return;
  SubtreeList all(*this), wasActive(*this);
  obj->CollectSubtree(all.items);
  // Gathered before anything is flagged or unlinked, since only objects active until now are due
  // for deactivation.
  obj->CollectActive(wasActive.items);
  // Flagged before the deactivation hooks, so that nothing they do can reach the subtree again.
  for (auto* o : all.items) o->destroyed_ = true;
  ++GameObject::hierarchyChanges_;
  for (auto* o : wasActive.items) s.Disable(o);
  // After the hooks, so that whatever they started is forgotten too.
  for (auto* o : all.items) s.Release(o);
  // Only the top of the subtree is unlinked, and only after the hooks, which still find the parent
  // in place.
  if (obj->parent_) std::erase(obj->parent_->children_, obj);
  obj->parent_ = nullptr;
  ++GameObject::hierarchyChanges_;
  std::erase(s.persistent, obj);
  s.anyDestroyed = true;
}

void World::MarkPersistent(GameObject* obj) {
  GameObject* r = obj->root();
  std::vector<GameObject*>& persistent = objects_->persistent;
  if (std::find(persistent.begin(), persistent.end(), r) == persistent.end())
    persistent.push_back(r);
}

// Goes by the present root, so a child of a persistent object counts too.
bool World::IsPersistent(const GameObject* obj) const {
  const GameObject* r = obj;
  while (r->parent_) r = r->parent_;
  const std::vector<GameObject*>& persistent = objects_->persistent;
  return std::find(persistent.begin(), persistent.end(), r) != persistent.end();
}

GameObject* World::Find(std::string_view name) const {
  for (auto* o : objects_->order)
    if (!o->destroyed_ && o->name == name && o->activeInHierarchy()) return o;
  return nullptr;
}

void World::ClearScene() {
  Objects& s = *objects_;
  std::vector<GameObject*> roots;
  for (auto* o : s.order)
    if (!o->parent_ && !o->destroyed_ && !IsPersistent(o)) roots.push_back(o);
  // Copied first, because Destroy removes each template from the shelf's own list.
  for (auto* t : std::vector<GameObject*>(s.shelf->children_)) roots.push_back(t);
  // A root that an earlier root's hooks destroyed is still allocated here, and Destroy ignores it.
  for (auto* r : roots) Destroy(r);
  // Prepared copies were never attached, so they need no detaching; their `original` pointers must
  // not outlast the templates.
  s.prepared.clear();
  FreeDestroyed();
}

void World::FreeDestroyed() {
  Objects& s = *objects_;
  if (!s.anyDestroyed) return;
  s.anyDestroyed = false;
  // The raw lists are swept before `owned`, because the test reads each object and the last sweep
  // frees it. Must not run inside a pass, whose index would shift.
  std::erase_if(s.order, [](GameObject* o) { return o->destroyed_; });
  std::erase_if(s.behaving, [](GameObject* o) { return o->destroyed_; });
  std::erase_if(s.owned, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
}

void World::AddDestroyListener(std::function<void(GameObject*)> listener) {
  objects_->destroyListeners.push_back(std::move(listener));
}

}  // namespace korvane
