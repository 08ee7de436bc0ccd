/*
 * Keeps the scenes by build index and turns load requests into at most one switch per EndFrame
 * call. Load only records a target and LoadAsync only creates a handle; EndFrame advances that
 * handle, picks the target and passes its index to switchTo. A plain request wins over an
 * asynchronous load that is ready.
 */
#include "platform/scene_manager.h"

#include <algorithm>

#include "platform/internal/scene_manager.h"
#include "platform/log.h"

namespace korvane {

SceneManager::SceneManager() : registry_(std::make_unique<Registry>()) {}
SceneManager::~SceneManager() = default;

void SceneManager::Register(int buildIndex, std::string name, Builder build) {
  // Registering an index again replaces its entry, but names are not checked: if two scenes share
  // one, IndexOf returns the earlier in the list.
  std::erase_if(registry_->scenes, [&](const Registry::Entry& e) { return e.index == buildIndex; });
  registry_->scenes.push_back({buildIndex, std::move(name), std::move(build)});
}

const SceneManager::Registry::Entry* SceneManager::Registry::Get(int index) const {
  for (auto& e : scenes)
    if (e.index == index) return &e;
  return nullptr;
}

bool SceneManager::Has(int buildIndex) const {
  return registry_->Get(buildIndex) != nullptr;
}

int SceneManager::IndexOf(std::string_view name) const {
  for (auto& e : registry_->scenes)
    if (e.name == name) return e.index;
  return -1;
}

int SceneManager::currentIndex() const {
  return registry_->current;
}

int SceneManager::previousIndex() const {
  return registry_->previous;
}

std::string SceneManager::currentName() const {
  const Registry::Entry* e = registry_->Get(registry_->current);
  return e ? e->name : std::string();
}

bool SceneManager::changePending() const {
  return registry_->requested.has_value();
}

void SceneManager::Load(std::string_view name) {
  int index = IndexOf(name);
  if (index < 0) {
    Log::Write("scene load: no scene is named \"" + std::string(name) + "\"");
    return;
  }
  // A later request in the same frame replaces this one.
  registry_->requested = index;
}

void SceneManager::Load(int buildIndex) {
  if (!Has(buildIndex)) {
    Log::Write("scene load: no scene has build index " + std::to_string(buildIndex));
    return;
  }
  registry_->requested = buildIndex;
}

void SceneManager::ReloadCurrent() {
  Load(registry_->current);
}

AsyncLoad* SceneManager::LoadAsync(int buildIndex) {
  if (!Has(buildIndex)) {
    Log::Write("scene load: no scene has build index " + std::to_string(buildIndex));
    return nullptr;
  }
  // Earlier handles die here, even one still loading, so pointers to them must not be used
  // afterwards.
  registry_->finished.reset();
  registry_->async = std::make_unique<AsyncLoad>();
  registry_->async->index_ = buildIndex;
  return registry_->async.get();
}

bool SceneManager::Registry::EndFrame(const std::function<void(int)>& switchTo) {
  std::optional<int> target = requested;
  if (async && !async->done_) {
    AsyncLoad& a = *async;
    // Calls 1 to 6 raise progress from 0.15 to 0.9, so activation comes on the seventh at the
    // earliest.
    if (a.framesLoading_ < kAsyncLoadFrames) {
      ++a.framesLoading_;
      a.progress_ = a.framesLoading_ == kAsyncLoadFrames
                        ? 0.9f
                        : 0.9f * static_cast<float>(a.framesLoading_) / kAsyncLoadFrames;
    } else if (a.allowSceneActivation && !target) {
      target = a.index_;
    }
  }
  if (!target) return false;
  // Cleared before switchTo runs, so a Load made during the switch stays pending for the next
  // EndFrame.
  requested.reset();
  // A plain Load of the same index also completes a handle that has counted all its frames.
  if (async && async->index_ == *target && async->framesLoading_ >= kAsyncLoadFrames) {
    async->progress_ = 1.0f;
    async->done_ = true;
  }
  // A load that another switch overtook ends here unfinished.
  if (async) finished = std::move(async);
  switchTo(*target);
  return true;
}

}  // namespace korvane
