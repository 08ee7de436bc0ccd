#pragma once
// What SceneManager keeps: the registered scenes, the one showing, the switch asked for and the
// asynchronous loads; and the frame-end step the engine runs. Only platform files include it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/internal/guard.h"
#include "platform/scene_manager.h"

namespace korvane {

struct SceneManager::Registry {
  struct Entry {
    int index;
    std::string name;
    Builder build;
  };
  const Entry* Get(int index) const;
  // Frame end: advances asynchronous loads and performs a requested switch. Returns true when
  // a scene was built.
  bool EndFrame(const std::function<void(int)>& switchTo);

  std::vector<Entry> scenes;
  int current = -1;
  int previous = -1;
  std::optional<int> requested;
  std::unique_ptr<AsyncLoad> async;
  std::unique_ptr<AsyncLoad> finished;  // still readable (isDone) by persistent objects
};

}  // namespace korvane
