#pragma once
// The engine: owns the world, the scene manager, game time and every service, and runs the
// fixed 60 Hz frame. One engine exists at a time; game code reaches it through Engine::Get().
//
// One frame, in this order:
//   1. input is sampled; the UI event system delivers pointer events
//   2. if the time scale is above 0: one physics step (trigger callbacks)
//   3. start steps due, then per-frame steps of all active behaviours, in object order
//   4. timed calls and routines due on game time (time scale above 0)
//   5. tweens advance on game time (time scale above 0)
//   6. animations and particle effects advance on game time (time scale above 0)
//   7. a scene change asked for during the frame takes effect
//   8. the draw list is produced for the backend, when it asks for it (drawList()): a backend
//      that draws nothing, like the headless runner's, does not pay for it, and one that runs
//      several frames between two pictures builds it once
#include <cstdint>
#include <memory>

// The services it hands out are declared here, not included: a caller includes the header of
// what it uses. The four small values below stay in the engine itself, read on every frame.
#include "platform/camera.h"
#include "platform/game_time.h"
#include "platform/input.h"
#include "platform/random.h"

namespace korvane {

class World;
class SceneManager;
class TimedCalls;
class TextEntry;
class EventLog;
class SettingsStore;
class SavedText;
class Physics2D;
class EventSystem;
class Tweens;
class Animations;
class Particles;
class DrawList;
class AudioMixer;
class Ads;
class Assets;
class Words;

struct EngineDef {
  // Out of line, so that users need not see the store's and the assets' full types.
  EngineDef();
  ~EngineDef();
  EngineDef(EngineDef&&) noexcept;
  EngineDef& operator=(EngineDef&&) noexcept;

  int screenWidth = 1280;
  int screenHeight = 720;
  std::uint64_t seed = 1;
  std::unique_ptr<SettingsStore> store;  // a memory store when empty
  std::unique_ptr<Assets> assets;        // empty assets when none
  // Where the store's last erased progress is kept until the next erase; in memory when empty.
  std::unique_ptr<SavedText> erasedProgress;
};

// Told of each frame and scene change as they happen; a replay recorder or player listens so.
class EngineObserver {
 public:
  virtual ~EngineObserver() = default;
  virtual void FrameRun() {}          // after steps 1-6 and freeing, before a scene change
  virtual void SceneLeaving(int) {}   // the current scene, before it is cleared
  virtual void SceneBuilding(int) {}  // the new scene, cleared of the old, before its build
};

class Engine {
 public:
  explicit Engine(EngineDef def = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Get();  // the running engine
  static bool Exists();

  World& world() { return *world_; }
  SceneManager& scenes() { return *scenes_; }
  TimedCalls& timedCalls() { return *timedCalls_; }
  GameTime& time() { return time_; }
  Camera& camera() { return camera_; }
  Input& input() { return input_; }
  TextEntry& textEntry() { return *textEntry_; }
  Random& random() { return random_; }
  EventLog& events() { return *events_; }
  SettingsStore& store() { return *store_; }
  SavedText& erasedProgress() { return *erasedProgress_; }
  Physics2D& physics() { return *physics_; }
  EventSystem& ui() { return *ui_; }
  Tweens& tweens() { return *tweens_; }
  Animations& animations() { return *animations_; }
  Particles& particles() { return *particles_; }
  DrawList& drawList();  // the list for the last frame run, built at the first ask after it
  AudioMixer& audio() { return *audio_; }
  Ads& ads() { return *ads_; }
  Assets& assets() { return *assets_; }
  Words& words() { return *words_; }  // the player's language's texts

  void Frame();                  // one fixed 60 Hz frame
  void LoadSceneNow(int index);  // builds a scene at once (start-up, tests)
  std::uint64_t scenesBuilt() const { return scenesBuilt_; }  // since the engine started

  void SetObserver(EngineObserver* observer) { observer_ = observer; }  // null for none

  // Logic frames a window runs per displayed frame: a scene may ask for 2 to play at double
  // speed; every scene change sets it back to 1. Game time and every rule stay as they are.
  int framesPerDisplay() const { return framesPerDisplay_; }
  void SetFramesPerDisplay(int frames) { framesPerDisplay_ = frames < 1 ? 1 : frames; }

 private:
  void SwitchScene(int index);

  // Services come first so that they outlive the objects that register with them.
  std::unique_ptr<SettingsStore> store_;
  std::unique_ptr<SavedText> erasedProgress_;
  std::unique_ptr<Assets> assets_;
  std::unique_ptr<Words> words_;
  std::unique_ptr<Physics2D> physics_;
  std::unique_ptr<EventSystem> ui_;
  std::unique_ptr<Tweens> tweens_;
  std::unique_ptr<Animations> animations_;
  std::unique_ptr<Particles> particles_;
  std::unique_ptr<DrawList> drawList_;
  std::unique_ptr<AudioMixer> audio_;
  std::unique_ptr<Ads> ads_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<TimedCalls> timedCalls_;
  GameTime time_;
  Camera camera_;
  Input input_;
  std::unique_ptr<TextEntry> textEntry_;
  Random random_;
  std::unique_ptr<EventLog> events_;
  std::unique_ptr<World> world_;
  EngineObserver* observer_ = nullptr;
  int framesPerDisplay_ = 1;
  std::uint64_t framesRun_ = 0;
  std::uint64_t scenesBuilt_ = 0;
  std::uint64_t drawListFrame_ = ~std::uint64_t{0};  // the frame drawList_ was built after
};

}  // namespace korvane
