#pragma once
// The objects of the running game: the current scene's objects, persistent objects that
// survive scene changes, and templates (kept on an inactive shelf, copied by Instantiate).
//
// Lifecycle: while a scene is being built (`building`), adding objects runs no hooks. When the
// build ends, creation steps run in the order objects were added (each followed by the
// activation step of an active object), then start steps in the same order. Afterwards,
// SetActive runs hooks at once, and a behaviour's start runs in the next start pass.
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

  GameObject* Find(std::string_view name) const;    // first active scene object by name
  const std::vector<GameObject*>& objects() const;  // in creation order

  // Scene building and the frame's lifecycle passes.
  void BeginBuild();
  void EndBuild();  // creation, activation and start steps of the build
  bool building() const;
  void RunStarts();      // start steps due
  void RunFrames();      // per-frame steps of active behaviours
  void ClearScene();     // destroys every non-persistent object
  void FreeDestroyed();  // frees objects destroyed during the frame

  // Listeners told when an object is destroyed, so services drop what refers to it.
  void AddDestroyListener(std::function<void(GameObject*)> listener);

 private:
  friend class GameObject;
  // Hooks used by GameObject.
  void OnActiveChanged(GameObject* obj, bool nowActive);
  void OnComponentAdded(GameObject* obj, Component* c);

  class SubtreeList;  // internal/world.h
  struct Objects;     // internal/world.h
  std::unique_ptr<Objects> objects_;
};

}  // namespace korvane
