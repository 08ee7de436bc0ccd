#include "platform/scene_manager.h"

#include <algorithm>

#include "platform/log.h"

namespace korvane {

void SceneManager::Register(int buildIndex, std::string name, Builder build) {
  std::erase_if(scenes_, [&](const Entry& e) { return e.index == buildIndex; });
  scenes_.push_back({buildIndex, std::move(name), std::move(build)});
}

const SceneManager::Entry* SceneManager::Get(int index) const {
  for (auto& e : scenes_)
    if (e.index == index) return &e;
  return nullptr;
}

bool SceneManager::Has(int buildIndex) const {
  return Get(buildIndex) != nullptr;
}

int SceneManager::IndexOf(std::string_view name) const {
  for (auto& e : scenes_)
    if (e.name == name) return e.index;
  return -1;
}

std::string SceneManager::currentName() const {
  const Entry* e = Get(current_);
  return e ? e->name : std::string();
}

void SceneManager::Load(std::string_view name) {
  int index = IndexOf(name);
  if (index < 0) {
    Log::Write("scene load: no scene is named \"" + std::string(name) + "\"");
    return;
  }
  requested_ = index;
}

void SceneManager::Load(int buildIndex) {
  if (!Has(buildIndex)) {
    Log::Write("scene load: no scene has build index " + std::to_string(buildIndex));
    return;
  }
  requested_ = buildIndex;
}

void SceneManager::ReloadCurrent() {
  Load(current_);
}

AsyncLoad* SceneManager::LoadAsync(int buildIndex) {
  if (!Has(buildIndex)) {
    Log::Write("scene load: no scene has build index " + std::to_string(buildIndex));
    return nullptr;
  }
  finished_.reset();
  async_ = std::make_unique<AsyncLoad>();
  async_->index_ = buildIndex;
  return async_.get();
}

bool SceneManager::EndFrame(const std::function<void(int)>& switchTo) {
  std::optional<int> target = requested_;
  if (async_ && !async_->done_) {
    AsyncLoad& a = *async_;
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
  requested_.reset();
  if (async_ && async_->index_ == *target && async_->framesLoading_ >= kAsyncLoadFrames) {
    async_->progress_ = 1.0f;
    async_->done_ = true;
  }
  // A load that another switch overtook ends here unfinished.
  if (async_) finished_ = std::move(async_);
  switchTo(*target);
  return true;
}

}  // namespace korvane
