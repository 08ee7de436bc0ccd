// korvane: the game in a window (SDL2). Options: korvane --help; the window's keys and input:
// backends/sdl/sdl_loop.h. Exit codes: 0 when the window is closed, 1 when there is no display,
// 2 for a bad flag or content the game cannot read.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include "app/common/app_options.h"
#include "app/common/content_dirs.h"
#include "app/common/object_dump.h"
#include "app/common/scene_query.h"
#include "app/game/progress_flags.h"
#include "app/game/status_file.h"
#include "app/replay/daily_code.h"
#include "app/replay/replay_files.h"
#include "app/replay/replay_state.h"
#include "backends/headless/headless_host.h"
#include "backends/quads/atlas_art.h"
#include "backends/sdl/sdl_audio.h"
#include "backends/sdl/sdl_loop.h"
#include "backends/sdl/sdl_window.h"
#include "battle/away_pause.h"
#include "battle/endless_run.h"
#include "menu/menu.h"
#include "menu/progress_keys.h"
#include "platform/behaviour.h"
#include "platform/host/event_log.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/saved_text.h"
#include "platform/scene_manager.h"
#include "platform/settings_store.h"
#include "platform/text_entry.h"
#include "scenes/battle_scene.h"
#include "scenes/game_scenes.h"

namespace {

namespace fs = std::filesystem;

constexpr int kStatusEveryFrames = 6;

struct GameFlags {
  korvane::CommonOptions common;
  bool fullscreen = false;
  int level = 0;  // 1-based as the map shows it; 0 opens the menu
  std::string statusFile;
  std::string screenshot = "korvane-screenshot.png";
  bool dumpOnExit = false;
  bool measureStartup = false;
  std::string replay;  // a replay to show instead of the game
  korvane::ProgressFlags progress;
};

using Clock = std::chrono::steady_clock;
const Clock::time_point kStarted = Clock::now();  // as the program's statics are made, before main

// The battle being recorded, when one is; its calls by name are inputs.
korvane::ReplayRecorder* recorder = nullptr;

// Calls a method of the first active behaviour of a class, as its button would.
void CallActive(korvane::Engine& engine, const char* className, const char* method, int arg = 0) {
  const korvane::ClassInfo* info = korvane::ClassInfo::Find(className);
  const korvane::MethodInfo* m = info ? info->FindMethod(method) : nullptr;
  korvane::Behaviour* b = info ? korvane::FirstActive(engine.world(), *info) : nullptr;
  if (!m || !b) return;
  if (recorder) recorder->NoteCall(className, method, arg);
  m->call(*b, arg);
}

// The last battle's replay is kept beside the settings file, written as each battle ends.
std::unique_ptr<korvane::ReplayRecorder> RecordLastBattle(korvane::Engine& engine,
                                                          const GameFlags& flags) {
  const fs::path file =
      fs::path(korvane::ResolveSettingsPath(flags.common.settings)).parent_path() /
      "last-battle.kvr";
  const std::uint64_t content =
      korvane::ContentHash({korvane::DefaultContentDir(), flags.common.content});
  return std::make_unique<korvane::ReplayRecorder>(
      engine, content, flags.common.seed,
      [file](const korvane::Replay& replay, const std::string& cut) {
        std::string error;
        if (!korvane::WriteReplayFile(file.string(), replay, error))
          std::cerr << "korvane: the last battle's replay was not kept: " << error << "\n";
        else if (!cut.empty())
          std::cerr << "korvane: the last battle's replay ends early: " << cut << "\n";
      });
}

// A daily battle's code, offered as its end notice shows: on the clipboard, and kept as
// last-battle.kvd beside the settings file.
void OfferDailyCode(korvane::Engine& engine, const GameFlags& flags, const std::string& code) {
  const fs::path file =
      fs::path(korvane::ResolveSettingsPath(flags.common.settings)).parent_path() /
      "last-battle.kvd";
  engine.textEntry().Copy(code);
  const std::string error = korvane::ReplaceFileAtomically(file.string(), code + "\n");
  if (!error.empty())
    std::cerr << "korvane: the daily battle's code was not kept: " << error << "\n";
  else
    std::cerr << "korvane: the daily battle's code is on the clipboard and in " << file.string()
              << "\n";
}

// --replay: the recorded battle shown at its own pace; the window closes at its end, and the
// same line as `korvane-sim replay` is printed. Exit 0 when it ended as recorded, 1 when not.
// A daily battle's code is judged at its end: the verdict shows on the end notice for a few
// seconds before the window closes, and a verified battle counts in the player's store.
struct WindowReplay {
  static constexpr int kVerdictFrames = 240;
  std::string path;
  std::optional<korvane::Replay> replay;  // read before the window opens
  std::unique_ptr<korvane::ReplayPlayback> playback;
  bool hashed = false;
  std::optional<korvane::DailyClaim> daily;
  std::optional<korvane::DailyVerdict> verdict;
  int shownFor = 0;

  bool BeforeFrame() {
    if (playback->done() && daily && !verdict) {
      verdict = korvane::JudgeDaily(*daily, playback->Result());
      if (korvane::EndlessRun* run = korvane::EndlessRun::instance)
        run->resultText->text = verdict->message;
    }
    if (verdict && ++shownFor < kVerdictFrames) return true;
    if (playback->done()) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
      return false;
    }
    playback->BeforeFrame();
    return true;
  }
  int Report() {
    if (!playback->done()) {
      std::cerr << "korvane: the replay was closed before its end\n";
      return 0;
    }
    const korvane::ReplayResult result = playback->Result();
    if (verdict) {
      std::cout << korvane::DailyVerdictLine(path, *verdict) << std::endl;
      return verdict->exitCode;
    }
    std::cout << korvane::ReplayResultLine(path, result, hashed) << std::endl;
    return result.same() ? 0 : 1;
  }
};

// --measure-startup: from the start to the menu's first frame, then into the first battle the
// way the menu's Continue button goes (its loading screen included) and out after the battle's
// first frame. Each time is taken once the scene's first logic frame has been drawn and shown,
// since the window makes the textures a frame draws as it draws it.
class StartupMeasure {
 public:
  void AfterFrame(korvane::Engine& engine) { scene_ = engine.scenes().currentIndex(); }
  void AfterDraw(korvane::Engine& engine) {
    if (menuMs_ < 0 && scene_ == 0) {
      menuMs_ = Ms();
      CallActive(engine, "Menu", "Selectlevel");
    } else if (scene_ == korvane::kBattleSceneIndex && !done_) {
      done_ = true;
      nlohmann::json times{{"battleFirstFrameMs", Ms()}};
      if (menuMs_ >= 0) times["menuFirstFrameMs"] = menuMs_;  // none with --level
      std::cout << times.dump() << std::endl;
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  }

 private:
  static double Ms() {
    return std::chrono::duration<double, std::milli>(Clock::now() - kStarted).count();
  }
  int scene_ = -1;  // of the last logic frame; none has run before the first
  double menuMs_ = -1;
  bool done_ = false;
};

int LevelCount(const korvane::Assets& content) {
  return static_cast<int>(content.Open("battle/levels.json").root().Array("levels", 1).size());
}

// The store makes its folders on first start.
std::unique_ptr<korvane::SettingsStore> OpenStore(const std::string& flag) {
  return std::make_unique<korvane::FileSettingsStore>(korvane::ResolveSettingsPath(flag));
}

// A verified daily battle counts in the player's store, when no game holds it.
void CountVerified(const std::string& settings) {
  try {
    const std::unique_ptr<korvane::SettingsStore> store = OpenStore(settings);
    const int verified = store->GetInt(korvane::progress_keys::kDailyVerified);
    store->SetInt(korvane::progress_keys::kDailyVerified, korvane::SaturatingAdd(verified, 1));
  } catch (const korvane::SettingsStoreRefused& e) {
    std::cerr << "korvane: the verified battle is not counted: " << e.what() << "\n";
  }
}

// A game started from a desktop menu has no terminal to read: its refusal shows in a box as
// well, where a screen is there to show one (never under the dummy or offscreen drivers, where
// a box would wait for a press no one makes).
void ShowRefusal(const std::string& message) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver != nullptr &&
      (std::string_view(driver) == "dummy" || std::string_view(driver) == "offscreen"))
    return;
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Korvane", message.c_str(), nullptr);
}

// SDL falls back to a window that shows nowhere when there is no display; that is only
// wanted when asked for by name (SDL_VIDEODRIVER).
bool OpenDisplay() {
  std::string why;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    why = SDL_GetError();
  } else {
    const std::string driver = SDL_GetCurrentVideoDriver();
    if (!std::getenv("SDL_VIDEODRIVER") && (driver == "offscreen" || driver == "dummy")) {
      why = "neither DISPLAY nor WAYLAND_DISPLAY leads to a screen";
      SDL_Quit();
    }
  }
  if (why.empty()) {
    // Gamepads are a help, not a need: without them the keyboard and the pointer play.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
      std::cerr << "korvane: no gamepads (" << SDL_GetError() << ")\n";
    return true;
  }
  std::cerr << "korvane: no display found (" << why
            << ").\nOn a machine without a screen, try: xvfb-run ./play\n";
  return false;
}

// The castle the desktop entry shows; a game whose icon is missing plays without it.
korvane::RgbaImage WindowIcon() {
  try {
    return korvane::ReadPng(korvane::BuiltContentDir() / "icon/64.png");
  } catch (const korvane::ContentError& e) {
    std::cerr << "korvane: the window has no icon (" << e.what() << ")\n";
    return {};
  }
}

int Play(const GameFlags& flags) {
  korvane::Log::SetEcho(true);
  const korvane::AssetsDef content{korvane::DefaultContentDir(), flags.common.content};
  std::unique_ptr<korvane::Assets> assets;
  korvane::RawAtlas atlas;
  try {
    assets = korvane::LoadGameAssets(content);
    atlas = korvane::LoadRawAtlas(korvane::BuiltContentDir() / "art/atlas.json");
    const int levels = LevelCount(korvane::Assets(content));
    if (flags.level > levels) {
      std::cerr << "korvane: --level: expected a level from 1 to " << levels << ", not "
                << flags.level << "\n";
      return 2;
    }
  } catch (const std::exception& e) {
    std::cerr << "korvane: " << e.what() << "\n";
    return 2;
  }
  // Before any window: a second game on the same progress stops here. A replay leaves the
  // player's progress alone.
  std::unique_ptr<korvane::SettingsStore> store;
  try {
    if (flags.replay.empty()) store = OpenStore(flags.common.settings);
  } catch (const korvane::SettingsStoreRefused& e) {
    std::cerr << "korvane: " << e.what() << "\n";
    ShowRefusal(e.what());
    return 1;
  }

  WindowReplay shown;
  shown.path = flags.replay;
  if (!flags.replay.empty()) {
    try {
      const std::uint64_t content =
          korvane::ContentHash({korvane::DefaultContentDir(), flags.common.content});
      if (const std::string bytes = korvane::ReadReplayBytes(flags.replay);
          bytes.starts_with(korvane::kDailyCodePrefix)) {
        korvane::Replay replay;
        korvane::DailyClaim claim;
        const std::string error = korvane::ReadDailyCodeFor(bytes, content, replay, claim);
        if (!error.empty()) {
          std::cout << korvane::DailyVerdictLine(flags.replay, {2, "Refused: " + error})
                    << std::endl;
          return 2;
        }
        shown.replay = std::move(replay);
        shown.daily = claim;
      } else {
        shown.replay = korvane::ReadReplayFile(flags.replay);
        korvane::CheckContent(*shown.replay, content);
      }
      shown.hashed = !shown.replay->hashes.empty();
    } catch (const korvane::ReplayError& e) {
      std::cerr << "korvane: --replay: " << e.what() << "\n";
      return 2;
    }
  }

  if (!OpenDisplay()) return 1;
  int code = 0;
  {
    korvane::ScreenSize screen = flags.common.screen();
    if (shown.replay) screen = {shown.replay->screenWidth, shown.replay->screenHeight};
    korvane::EngineDef def;
    def.screenWidth = screen.width;
    def.screenHeight = screen.height;
    def.seed = flags.common.seed;
    def.store = std::move(store);  // none for a replay: it plays from a store of its own
    if (!shown.replay)
      def.erasedProgress = std::make_unique<korvane::FileSavedText>(
          korvane::ErasedProgressPath(korvane::ResolveSettingsPath(flags.common.settings)));
    def.assets = std::move(assets);
    korvane::Engine engine(std::move(def));
    std::string audioError;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      audioError = SDL_GetError();
    } else if (auto backend = korvane::SdlAudioBackend::Open(audioError)) {
      engine.audio().SetBackend(std::move(backend));
    }
    if (!audioError.empty()) std::cerr << "korvane: playing without sound (" << audioError << ")\n";
    // Nothing in the window reads the event log or the log's lines: the silent fallback and
    // the log then cost nothing in play.
    engine.events().recording = false;
    korvane::Log::SetKeep(false);
    korvane::ChooseLanguages(engine.words(), flags.common, true);

    try {
      korvane::SdlWindow window(
          {"Korvane", screen.width, screen.height, flags.fullscreen, WindowIcon()},
          std::move(atlas));
      korvane::RegisterGameScenes(engine,
                                  {korvane::DefaultContentDir(), flags.common.content, true});
      std::unique_ptr<korvane::ReplayRecorder> recording;
      if (shown.replay) {
        shown.playback =
            std::make_unique<korvane::ReplayPlayback>(engine, std::move(*shown.replay));
      } else {
        recording = RecordLastBattle(engine, flags);
        recorder = recording.get();
        if (flags.level > 0) {
          korvane::Menu::level = flags.level - 1;
          engine.LoadSceneNow(korvane::kBattleSceneIndex);
        } else {
          engine.LoadSceneNow(0);
        }
      }

      korvane::SdlLoopHooks hooks;
      StartupMeasure measure;
      if (flags.measureStartup) hooks.afterDraw = [&] { measure.AfterDraw(engine); };
      std::optional<korvane::DailyCodeOffer> offer;
      if (recording)
        offer.emplace(*recording,
                      [&](const std::string& code) { OfferDailyCode(engine, flags, code); });
      hooks.afterFrame = [&] {
        if (offer) offer->AfterFrame();
        if (flags.measureStartup) measure.AfterFrame(engine);
        if (!flags.statusFile.empty() && engine.time().frame() % kStatusEveryFrames == 0)
          korvane::WriteStatusFile(
              flags.statusFile,
              korvane::StatusOf(engine, [&](korvane::Vec2 p) { return window.ToWindow(p); }));
      };
      hooks.onScreenshot = [&](const korvane::RgbaImage& image) {
        try {
          korvane::WritePng(flags.screenshot, image);
          std::cerr << "korvane: screenshot written to " << flags.screenshot << "\n";
        } catch (const std::exception& e) {
          std::cerr << "korvane: " << e.what() << "\n";
        }
      };
      if (shown.playback) hooks.beforeFrame = [&] { return shown.BeforeFrame(); };
      // A replay plays what was recorded: the window losing focus must not pause it.
      if (!shown.playback) hooks.onAway = [&] { korvane::PauseBattleWhileAway(engine); };
      korvane::RunSdlLoop(engine, window, hooks);
      if (recording) recording->Finish();
      recorder = nullptr;
      if (shown.playback) code = shown.Report();
      if (shown.verdict && shown.verdict->exitCode == 0) CountVerified(flags.common.settings);
      if (flags.dumpOnExit)
        for (const korvane::GameObject* o : engine.world().objects())
          if (!o->destroyed() && !o->isTemplate())
            std::cout << korvane::DumpObject(*o).dump() << '\n';
    } catch (const korvane::ReplayError& e) {
      std::cerr << "korvane: --replay: " << e.what() << "\n";
      code = 2;
    } catch (const korvane::ContentError& e) {
      std::cerr << "korvane: " << e.what() << "\n";
      code = 2;
    } catch (const std::exception& e) {
      std::cerr << "korvane: " << e.what() << "\n";
      code = 1;
    }
    shown.playback.reset();  // it listens to the engine
    // The audio backend closes its device with the engine, before SDL shuts down.
  }
  SDL_Quit();
  return code;
}

}  // namespace

// Play reports the game's own failures; what reaches here is a fault of the program itself.
int main(int argc, char** argv) try {
  CLI::App app("Korvane, the castle-defence game, in a window.", "korvane");
  GameFlags flags;
  korvane::AddCommonOptions(app, flags.common);
  app.add_flag("--fullscreen", flags.fullscreen, "start in fullscreen (F11 toggles it)");
  app.add_option("--level", flags.level,
                 "start in the battle of level N (1 is the first), skipping the menu")
      ->check([](const std::string& v) {
        const bool positive = !v.empty() && v.size() < 9 &&
                              v.find_first_not_of("0123456789") == std::string::npos &&
                              std::stoi(v) >= 1;
        return positive ? std::string() : "expected a level number of 1 or more, not " + v;
      });
  app.add_option("--status-file", flags.statusFile,
                 "keep a JSON file up to date with the scene and where its buttons are in the "
                 "window (for tests)");
  app.add_option("--screenshot", flags.screenshot, "where F12 writes a PNG of the window")
      ->capture_default_str();
  app.add_flag("--dump-on-exit", flags.dumpOnExit,
               "on exit, print every object of the scene as JSON lines");
  app.add_flag(
      "--measure-startup", flags.measureStartup,
      "open the menu, go on into the first battle and quit, printing the milliseconds from the "
      "start to the first frame of each as JSON");
  app.add_option("--replay", flags.replay,
                 "show a recorded battle (last-battle.kvr beside the settings file, or a file of "
                 "korvane-sim --record) and close at its end, printing whether it ended as "
                 "recorded");
  korvane::AddProgressFlags(app, flags.progress);
  if (const auto stop = korvane::ParseCommandLine(app, argc, argv)) return *stop;
  if (const auto done =
          korvane::RunProgressFlags(flags.progress, flags.common.settings, flags.common.content))
    return *done;
  return Play(flags);
} catch (const std::exception& e) {
  std::cerr << "korvane: " << e.what() << "\n";
  return 1;
}
