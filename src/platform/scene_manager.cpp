#include "platform/scene_manager.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/scene_manager_internal.h"

namespace korvane {

SceneManager::SceneManager() : state_(std::make_unique<State>()) {}
SceneManager::~SceneManager() = default;

void SceneManager::Register(int buildIndex, std::string name, Builder build) {
  std::erase_if(state_->scenes, [&](const State::Entry& e) { return e.index == buildIndex; });
  state_->scenes.push_back({buildIndex, std::move(name), std::move(build)});
}

const SceneManager::State::Entry* SceneManager::State::Get(int index) const {
  for (auto& e : scenes)
    if (e.index == index) return &e;
  return nullptr;
}

bool SceneManager::Has(int buildIndex) const {
  return state_->Get(buildIndex) != nullptr;
}

int SceneManager::IndexOf(std::string_view name) const {
  for (auto& e : state_->scenes)
    if (e.name == name) return e.index;
  return -1;
}

int SceneManager::currentIndex() const {
  return state_->current;
}

int SceneManager::previousIndex() const {
  return state_->previous;
}

std::string SceneManager::currentName() const {
  const State::Entry* e = state_->Get(state_->current);
  return e ? e->name : std::string();
}

bool SceneManager::changePending() const {
  return state_->requested.has_value();
}

void SceneManager::Load(std::string_view name) {
  int index = IndexOf(name);
  if (index < 0) {
    Log::Write("scene load: no scene is named \"" + std::string(name) + "\"");
    return;
  }
  state_->requested = index;
}

void SceneManager::Load(int buildIndex) {
  if (!Has(buildIndex)) {
    Log::Write("scene load: no scene has build index " + std::to_string(buildIndex));
    return;
  }
  state_->requested = buildIndex;
}

void SceneManager::ReloadCurrent() {
  Load(state_->current);
}

AsyncLoad* SceneManager::LoadAsync(int buildIndex) {
  if (!Has(buildIndex)) {
    Log::Write("scene load: no scene has build index " + std::to_string(buildIndex));
    return nullptr;
  }
  state_->finished.reset();
  state_->async = std::make_unique<AsyncLoad>();
  state_->async->index_ = buildIndex;
  return state_->async.get();
}

bool SceneManager::State::EndFrame(const std::function<void(int)>& switchTo) {
  std::optional<int> target = requested;
  if (async && !async->done_) {
    AsyncLoad& a = *async;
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
  requested.reset();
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
