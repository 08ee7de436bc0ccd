#pragma once
// Scenes by build index and name. Every load takes effect at the end of the frame in which it
// was asked for: the old scene is destroyed (persistent objects excepted) and the new one is
// built. An asynchronous load reports progress in [0, 0.9] over a few frames, holds at
// exactly 0.9f while activation is not allowed, and switches once it is.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

class AsyncLoad {
 public:
  bool allowSceneActivation = true;
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  int buildIndex() const { return index_; }

 private:
  friend class SceneManager;
  int index_ = -1;
  int framesLoading_ = 0;
  float progress_ = 0;
  bool done_ = false;
};

class SceneManager {
 public:
  using Builder = std::function<void()>;
  static constexpr int kAsyncLoadFrames = 6;  // frames an asynchronous load takes to reach 0.9

  SceneManager();
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  void Register(int buildIndex, std::string name, Builder build);
  bool Has(int buildIndex) const;
  int IndexOf(std::string_view name) const;  // -1 when no scene has that name

  // Requests; each takes effect at the end of the frame. An unknown scene is logged and ignored.
  void Load(std::string_view name);
  void Load(int buildIndex);
  void ReloadCurrent();
  AsyncLoad* LoadAsync(int buildIndex);  // the handle lives until the next LoadAsync

  int currentIndex() const;
  int previousIndex() const;  // the scene shown before the current one; -1 in the first scene
  std::string currentName() const;
  bool changePending() const;

 private:
  friend class Engine;  // runs the frame-end step and builds the scene switched to
  struct Registry;      // internal/scene_manager.h
  std::unique_ptr<Registry> registry_;
};

}  // namespace korvane
