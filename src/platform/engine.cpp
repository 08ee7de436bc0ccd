/*
 * Builds the engine's services, runs the fixed frame and swaps scenes. Storage and assets come
 * from EngineDef or fall back to defaults, and the world is made last, once the engine can be
 * reached globally. A frame samples input, lets the world and the timed services act, then hands
 * the scene registry a callback, so a requested swap happens after the frame's objects have run.
 * The draw list is built on demand and cached against the frame count.
 */
#include "platform/engine.h"

#include "platform/ads.h"
#include "platform/animator.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/check.h"
#include "platform/host/draw_list.h"
#include "platform/host/event_log.h"
#include "platform/host/timed_calls.h"
#include "platform/internal/scene_manager.h"
#include "platform/particles.h"
#include "platform/physics2d.h"
#include "platform/saved_text.h"
#include "platform/settings_store.h"
#include "platform/text_entry.h"
#include "platform/tweens.h"
#include "platform/ui_events.h"
#include "platform/words.h"
#include "platform/world.h"

namespace korvane {

namespace {
Engine* current = nullptr;
}

EngineDef::EngineDef() = default;
EngineDef::~EngineDef() = default;
EngineDef::EngineDef(EngineDef&&) noexcept = default;
EngineDef& EngineDef::operator=(EngineDef&&) noexcept = default;

Engine::Engine(EngineDef def)
    : store_(def.store ? std::move(def.store) : std::make_unique<MemorySettingsStore>()),
      erasedProgress_(def.erasedProgress ? std::move(def.erasedProgress)
                                         : std::make_unique<MemorySavedText>()),
      assets_(def.assets ? std::move(def.assets) : std::make_unique<Assets>()),
      words_(std::make_unique<Words>()),
      physics_(std::make_unique<Physics2D>()),
      ui_(std::make_unique<EventSystem>()),
      tweens_(std::make_unique<Tweens>()),
      animations_(std::make_unique<Animations>()),
      particles_(std::make_unique<Particles>()),
      drawList_(std::make_unique<DrawList>()),
      audio_(std::make_unique<AudioMixer>()),
      ads_(std::make_unique<Ads>()),
      scenes_(std::make_unique<SceneManager>()),
      timedCalls_(std::make_unique<TimedCalls>()),
      textEntry_(std::make_unique<TextEntry>()),
      random_(def.seed),
      events_(std::make_unique<EventLog>()) {
  KORVANE_CHECK(!current, "destroy the running engine before making another: one runs at a time");
  KORVANE_CHECK(def.screenWidth > 0 && def.screenHeight > 0,
                "give EngineDef a screen of at least one pixel each way");
  // Set before the World is made, so that code run by its construction can already call
  // Engine::Get().
  current = this;
  camera_.SetScreenSize(def.screenWidth, def.screenHeight);
  world_ = std::make_unique<World>();
}

Engine::~Engine() {
  // The world goes while current is still set, so objects being torn down can still reach the
  // engine and its services.
  world_.reset();
  current = nullptr;
}

Engine& Engine::Get() {
  KORVANE_CHECK(current, "make an Engine first, or ask Engine::Exists() before Engine::Get()");
  return *current;
}

bool Engine::Exists() {
  return current != nullptr;
}

void Engine::SwitchScene(int index) {
  const SceneManager::Registry::Entry* e = scenes_->registry_->Get(index);
  // An unknown index leaves the present scene untouched, as nothing has been cleared or counted
  // yet.
  if (!e) return;
  if (observer_ && scenes_->currentIndex() >= 0) observer_->SceneLeaving(scenes_->currentIndex());
  ++scenesBuilt_;
  world_->ClearScene();
  physics_->MeetAll();
  framesPerDisplay_ = 1;
  if (observer_) observer_->SceneBuilding(index);
  // Moved on before the build, so a build that reads the registry finds its own index as current.
  // Reloading scene 2 leaves both at 2.
  scenes_->registry_->previous = scenes_->registry_->current;
  scenes_->registry_->current = index;
  events_->Record("scene", {{"index", index}, {"name", e->name}});
  world_->BeginBuild();
  e->build();
  world_->EndBuild();
  // Everything the scene holds gets its room in the services now, and so do the copies set
  // aside for later, so that its frames allocate nothing (docs/performance.md).
  const size_t later = world_->MakeRoomForPrepared();
  physics_->MakeRoom(later);
  animations_->MakeRoom(later);
  particles_->MakeRoom(later);
  audio_->MakeRoom(later);
}

void Engine::LoadSceneNow(int index) {
  SwitchScene(index);
}

void Engine::Frame() {
  input_.BeginFrame();
  ui_->Process(input_, *world_);
  const bool running = time_.timeScale > 0;
  if (running) physics_->Step(*world_);
  world_->RunStarts();
  world_->RunFrames();
  const float dt = time_.deltaTime();
  // The scale is read again at each stage because a behaviour or timed call may have changed it: a
  // pause set in RunFrames stops timed calls and tweens in this same frame, though physics has
  // already stepped.
  if (time_.timeScale > 0) timedCalls_->RunDue(time_.now());
  if (time_.timeScale > 0) tweens_->Advance(dt);
  if (time_.timeScale > 0) {
    animations_->Advance(dt);
    particles_->Advance(dt);
  }
  // Sound plays on real time: music goes on while the game is paused.
  audio_->Advance(static_cast<float>(kFrameSeconds));
  time_.EndFrame();
  world_->FreeDestroyed();
  if (observer_) observer_->FrameRun();
  scenes_->registry_->EndFrame([this](int index) { SwitchScene(index); });
  // The frame's saves reach the disk together: a win's level and coins, or none of them.
  store_->Commit();
  ++framesRun_;
}

DrawList& Engine::drawList() {
  // The stored count starts at the largest value, so the first ask builds even at frame 0. If two
  // frames run between asks, the list is still built once.
  if (drawListFrame_ != framesRun_) {
    drawList_->Build(*world_, camera_, &assets_->textMeasure());
    drawListFrame_ = framesRun_;
  }
  return *drawList_;
}

}  // namespace korvane
