#pragma once
// What World keeps: the objects it owns and their orders, the copies prepared for later, the
// start list, and the buffers its walks over subtrees reuse. Only platform files include it.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/internal/guard.h"
#include "platform/world.h"

namespace korvane {

// A list of objects for one walk over a subtree. Hooks run during a walk may start another
// one, so each depth has its own buffer; buffers are kept, so walks allocate nothing.
class World::SubtreeList {
 public:
  explicit SubtreeList(World& w);
  ~SubtreeList();
  SubtreeList(const SubtreeList&) = delete;
  SubtreeList& operator=(const SubtreeList&) = delete;
  std::vector<GameObject*>& items;

 private:
  World& world_;
};

struct World::Objects {
  // A copy's objects, parents first, before the world takes them in.
  struct Prepared {
    const GameObject* original;
    std::vector<std::unique_ptr<GameObject>> objects;
  };
  using ObjectPairs = std::vector<std::pair<const GameObject*, GameObject*>>;
  using ComponentPairs = std::vector<std::pair<const Component*, Component*>>;

  explicit Objects(World& w) : world(w) {}
  GameObject* NewObject(std::string name, GameObject* parent);
  // `into` null: a copy in the world at once; otherwise one set aside in `into`.
  GameObject* Copy(const GameObject& original, Prepared* into = nullptr);
  GameObject* CopyTree(const GameObject& original, GameObject* parent, ObjectPairs& objs,
                       ComponentPairs& comps, Prepared* into);
  GameObject* TakePrepared(const GameObject& original);  // null when none is left
  void Awaken(GameObject* copy);  // hooks of a fresh copy, unless a scene is being built
  void Enable(GameObject* obj);   // creation (first time) and activation of its components
  void Disable(GameObject* obj);  // deactivation of its activated components
  void BringUp(Component* c);     // creation (first time) and activation of one component
  void Release(GameObject* obj);  // a destroyed object lets go of calls and services
  std::vector<GameObject*>& TakeList();

  World& world;
  std::vector<std::unique_ptr<GameObject>> owned;
  std::vector<GameObject*> order;
  std::vector<GameObject*> behaving;  // the objects of `order` that have a behaviour, in its order
  GameObject* shelf = nullptr;        // inactive parent of all templates
  std::vector<GameObject*> persistent;
  std::deque<Prepared> prepared;  // in the order they were made
  std::vector<std::function<void(GameObject*)>> destroyListeners;
  std::deque<std::vector<GameObject*>> lists;  // deque: growing keeps the others in place
  size_t listDepth = 0;
  int copying = 0;
  std::uint64_t nextId = 1;
  bool building = false;
  bool anyDestroyed = false;
  // Created and not yet started. Most frames start none of them: a behaviour switched off
  // again before its start (an arrow that hits in its first frame) waits here until it is next
  // switched on, without a pass over every object each frame.
  std::vector<Behaviour*> unstarted;
};

}  // namespace korvane
