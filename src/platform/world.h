#pragma once
// The objects of the running game: the current scene's objects, persistent objects that
// survive scene changes, and templates (kept on an inactive shelf, copied by Instantiate).
//
// Lifecycle: while a scene is being built (`building`), adding objects runs no hooks. When the
// build ends, creation steps run in the order objects were added (each followed by the
// activation step of an active object), then start steps in the same order. Afterwards,
// SetActive runs hooks at once, and a behaviour's start runs in the next start pass.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/game_object.h"

namespace korvane {

class Behaviour;

class World {
 public:
  friend class GameObject;
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  GameObject* Create(std::string name, GameObject* parent = nullptr);  // a scene object
  GameObject* CreateTemplate(std::string name);                        // a template root
  // A copy of a template (or of any object) at the scene root; named template name + "(Clone)".
  GameObject* Instantiate(const GameObject& original);
  GameObject* Instantiate(const GameObject& original, Vec3 position, float rotation);
  // Makes `count` copies of `original` now, as a scene is built, for Instantiate to hand out
  // later (first made, first out), so that a copy in the middle of a battle allocates nothing.
  // Until it is handed out a prepared copy is in no list and no service; then it gets its ids,
  // its place in the creation order and its services just as a copy made at that moment
  // would. `original` must not change meanwhile. Unused copies go with the scene.
  void PrepareCopies(const GameObject& original, int count);
  // Room in the world's lists for the prepared copies not handed out yet; the number of their
  // components, for the services to make room for too.
  size_t MakeRoomForPrepared();
  void Destroy(GameObject* obj);         // takes no further part at once; freed at frame end
  void MarkPersistent(GameObject* obj);  // its root survives scene changes
  bool IsPersistent(const GameObject* obj) const;

  GameObject* Find(std::string_view name) const;  // first active scene object by name
  const std::vector<GameObject*>& objects() const { return order_; }  // in creation order

  // Scene building and the frame's lifecycle passes.
  void BeginBuild();
  void EndBuild();  // creation, activation and start steps of the build
  bool building() const { return building_; }
  void RunStarts();      // start steps due
  void RunFrames();      // per-frame steps of active behaviours
  void ClearScene();     // destroys every non-persistent object
  void FreeDestroyed();  // frees objects destroyed during the frame

  // Listeners told when an object is destroyed, so services drop what refers to it.
  void AddDestroyListener(std::function<void(GameObject*)> listener);

  // Hooks used by GameObject.
  void OnActiveChanged(GameObject* obj, bool nowActive);
  void OnComponentAdded(GameObject* obj, Component* c);

 private:
  // A list of objects for one walk over a subtree. Hooks run during a walk may start another
  // one, so each depth has its own buffer; buffers are kept, so walks allocate nothing.
  class SubtreeList {
   public:
    explicit SubtreeList(World& w);
    ~SubtreeList();
    SubtreeList(const SubtreeList&) = delete;
    SubtreeList& operator=(const SubtreeList&) = delete;
    std::vector<GameObject*>& items;

   private:
    World& world_;
  };

  // A copy's objects, parents first, before the world takes them in.
  struct Prepared {
    const GameObject* original;
    std::vector<std::unique_ptr<GameObject>> objects;
  };
  GameObject* NewObject(std::string name, GameObject* parent);
  // `into` null: a copy in the world at once; otherwise one set aside in `into`.
  GameObject* Copy(const GameObject& original, Prepared* into = nullptr);
  GameObject* CopyTree(const GameObject& original, GameObject* parent,
                       std::vector<std::pair<const GameObject*, GameObject*>>& objs,
                       std::vector<std::pair<const Component*, Component*>>& comps, Prepared* into);
  GameObject* TakePrepared(const GameObject& original);  // null when none is left
  void Awaken(GameObject* copy);  // hooks of a fresh copy, unless a scene is being built
  void Enable(GameObject* obj);   // creation (first time) and activation of its components
  void Disable(GameObject* obj);  // deactivation of its activated components
  void BringUp(Component* c);     // creation (first time) and activation of one component
  void Release(GameObject* obj);  // a destroyed object lets go of calls and services
  std::vector<GameObject*>& TakeList();

  std::vector<std::unique_ptr<GameObject>> owned_;
  std::vector<GameObject*> order_;
  std::vector<GameObject*> behaving_;  // the objects of order_ that have a behaviour, in its order
  GameObject* shelf_ = nullptr;        // inactive parent of all templates
  std::vector<GameObject*> persistent_;
  std::deque<Prepared> prepared_;  // in the order they were made
  std::vector<std::function<void(GameObject*)>> destroyListeners_;
  std::deque<std::vector<GameObject*>> lists_;  // deque: growing keeps the others in place
  size_t listDepth_ = 0;
  int copying_ = 0;
  std::uint64_t nextId_ = 1;
  bool building_ = false;
  bool anyDestroyed_ = false;
  // Created and not yet started. Most frames start none of them: a behaviour switched off
  // again before its start (an arrow that hits in its first frame) waits here until it is next
  // switched on, without a pass over every object each frame.
  std::vector<Behaviour*> unstarted_;
};

}  // namespace korvane
