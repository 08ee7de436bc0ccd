/*
 * Loads the battle scene in the background and holds its activation for a short pause. The handle
 * is a reference to the menu's own pointer, so what Begin stores there is also what the loading
 * bar reads.
 */
#include "menu/loading_routine.h"

#include <stdexcept>

#include "menu/scene_names.h"
#include "platform/engine.h"
#include "platform/scene_manager.h"

namespace korvane {

Resume LoadingRoutine::Step() {
  switch (state_) {
    case State::Begin:
      handle_ = Engine::Get().scenes().LoadAsync(kBattleSceneIndex);
      // Set before the first poll, so the scene cannot take over before the pause.
      if (handle_) handle_->allowSceneActivation = false;
      state_ = State::Poll;
      return Poll();
    case State::Poll:
      return Poll();
    // Poll enters this state only with a handle, hence no null check.
    case State::AfterWait:
      handle_->allowSceneActivation = true;
      state_ = State::Poll;
      return Resume::NextFrame();
    case State::Ended:
      break;
  }
  return Resume::Ended();
}

Resume LoadingRoutine::Poll() {
  // Without a battle scene there is nothing to wait for; the scene manager has logged why.
  if (!handle_ || handle_->isDone()) {
    state_ = State::Ended;
    return Resume::Ended();
  }
  if (handle_->progress() == kHeldProgress) {
    state_ = State::AfterWait;
    return Resume::After(kActivationDelay);
  }
  return Resume::NextFrame();
}

void LoadingRoutine::Reset() {
  throw std::logic_error("not supported");
}

// Only the routine stops; the load and its handle are left alone.
void LoadingRoutine::Dispose() {
  state_ = State::Ended;
}

}  // namespace korvane
