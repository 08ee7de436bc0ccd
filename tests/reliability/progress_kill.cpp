// The game's saves killed in mid-operation, many times over: a win (its level and its coins), a
// purchase (an upgrade or a hero and its price) and equipping (every "usehero" key) must each
// reach the disk whole or not at all.
//
//   progress_kill KILLS FOLDER [SEED]
//
// Each child process opens the store in FOLDER, builds the menu or a battle and plays that
// scene's saving operations one after another through the game's own handlers (Menu::Upgrade,
// Menu::BuyHero, Menu::EquipHero, the battle's last enemy falling), each followed by a frame,
// at whose end the engine commits. Through shared memory it tells the parent the store's text
// after its last finished operation and, while the frame commits, the text that operation makes.
// The parent kills it with SIGKILL after a random wait and the file must hold one of the two:
// anything else is an operation cut in two. Two heroes equipped fail the run as well. Exit code
// 0 when every kill passed; the summary says how many kills landed inside each operation.
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "app/common/app_options.h"
#include "app/common/content_dirs.h"
#include "backends/headless/headless_host.h"
#include "battle/game_manager.h"
#include "battle/object_pooling.h"
#include "menu/menu.h"
#include "menu/progress_keys.h"
#include "platform/game_object.h"
#include "platform/settings_store.h"
#include "platform/world.h"
#include "progress_ops.h"
#include "scenes/battle_scene.h"
#include "scenes/game_scenes.h"
#include "units/enemy_controller.h"

namespace {

namespace fs = std::filesystem;
using korvane::SettingsFileText;
namespace keys = korvane::progress_keys;

enum Kind { kWin, kUpgrade, kBuyHero, kEquip, kKinds };
constexpr const char* kKindNames[kKinds] = {"win", "upgrade", "hero purchase", "equipping"};
enum Phase { kStarting, kBetween, kHandling, kCommitting };
constexpr int kHeroes = 4;
constexpr std::size_t kTextRoom = 8192;

// Written by the child, read by the parent once the child is dead. text[now] is what the disk
// holds after the last finished operation, text[1 - now] what it holds once the frame that is
// committing has ended.
struct Shared {
  std::atomic<int> phase;
  std::atomic<int> kind;
  std::atomic<int> now;
  std::atomic<int> done;
  char text[2][kTextRoom];
};

void Keep(char* slot, const korvane::SettingsStore& store) {
  const std::string text = SettingsFileText(store.Entries());
  if (text.size() >= kTextRoom) std::abort();
  std::memcpy(slot, text.c_str(), text.size() + 1);
}

using korvane::reliability::FindMenu;
using korvane::reliability::ReadAll;
using korvane::reliability::Win;

[[noreturn]] void PlayForever(const fs::path& file, std::unique_ptr<korvane::Assets> assets,
                              Shared& shared, unsigned seed) {
  ::alarm(60);  // never outlives a parent that failed to kill it
  std::mt19937 random(seed);
  korvane::EngineDef def;
  def.seed = seed;
  def.store = std::make_unique<korvane::FileSettingsStore>(file.string());
  def.assets = std::move(assets);
  korvane::HeadlessHost host(std::move(def));
  korvane::Engine& engine = host.engine();
  korvane::RegisterGameScenes(engine, {korvane::DefaultContentDir()});
  korvane::SettingsStore& store = engine.store();

  const bool battle = random() % 2 == 0;
  if (battle) {
    // Mostly the newest open level, so that wins unlock the next one.
    const int open = std::min(store.GetInt(keys::kLevel), 19);
    korvane::Menu::level = random() % 4 == 0 ? static_cast<int>(random() % (open + 1)) : open;
  }
  engine.LoadSceneNow(battle ? korvane::kBattleSceneIndex : 0);
  host.RunFrames(1);
  korvane::Menu* menu = battle ? nullptr : &FindMenu(engine);

  Keep(shared.text[0], store);
  shared.now = 0;
  shared.phase = kBetween;
  for (;;) {
    const int kind = battle ? kWin : kUpgrade + static_cast<int>(random() % 3);
    shared.kind = kind;
    shared.phase = kHandling;
    const int choice = static_cast<int>(random() % 6);
    switch (kind) {
      case kWin:
        Win(engine);
        break;
      case kUpgrade:
        menu->UpgradeInfo(choice);
        menu->Upgrade();
        break;
      case kBuyHero:
        menu->SelectHero(choice % kHeroes);
        menu->BuyHero();
        break;
      default:
        menu->EquipHero(choice % kHeroes);
        break;
    }
    const int next = 1 - shared.now;
    Keep(shared.text[next], store);
    shared.phase = kCommitting;
    host.RunFrames(1);
    shared.now = next;
    shared.phase = kBetween;
    ++shared.done;
  }
}

// A progress with coins for a while of purchases; the tutorial is seen, so no battle waits on it.
void StartAfresh(const fs::path& file) {
  std::ofstream(file, std::ios::binary)
      << SettingsFileText({{"Tutorial", 1}, {std::string(keys::kCoin), 30000}});
}

// Everything bought or every level open: later operations would change nothing.
bool WornOut(const korvane::SettingsEntries& entries) {
  const auto get = [&](std::string_view key) {
    const auto found = entries.find(key);
    return found == entries.end() ? 0 : found->second;
  };
  if (get(keys::kLevel) >= 20) return true;
  for (std::string_view key : keys::kUpgrade)
    if (get(key) < keys::kTopUpgradeLevel) return false;
  for (int i = 0; i < kHeroes; ++i)
    if (get(keys::Hero(i)) != 1) return false;
  return true;
}

// "" when the file holds a whole operation's state; else what is wrong.
std::string Check(const fs::path& file, const Shared& shared) {
  const std::string text = ReadAll(file);
  korvane::SettingsEntries entries;
  if (const std::string fault = korvane::ParseSettingsFile(text, entries); !fault.empty())
    return "torn store (" + fault + ")";
  int equipped = 0;
  for (int i = 0; i < kHeroes; ++i) equipped += entries[keys::UseHero(i)] == 1 ? 1 : 0;
  if (equipped > 1) return std::to_string(equipped) + " heroes equipped";
  if (text == shared.text[shared.now]) return {};
  if (shared.phase == kCommitting && text == shared.text[1 - shared.now]) return {};
  return std::string("the store holds part of a ") + kKindNames[shared.kind] + ":\n" + text +
         "instead of\n" + shared.text[shared.now];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: progress_kill KILLS FOLDER [SEED]\n");
    return 2;
  }
  const int kills = std::atoi(argv[1]);
  const fs::path folder = argv[2];
  const unsigned seed =
      argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : std::random_device{}();
  std::mt19937 random(seed);
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path file = folder / "settings.txt";
  StartAfresh(file);

  // Read once here; each child takes the copy it gets with the fork.
  std::unique_ptr<korvane::Assets> assets =
      korvane::LoadGameAssets({korvane::DefaultContentDir(), ""});

  auto* shared = static_cast<Shared*>(
      ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  if (shared == MAP_FAILED) return 1;
  // How long an operation takes is learnt from the first children; the kills spread over a few.
  double operationUs = 2000;
  int inside[kKinds] = {};
  int committing = 0;
  int operations = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int k = 1; k <= kills; ++k) {
    new (shared) Shared{};
    const pid_t child = ::fork();
    if (child < 0) return 1;
    if (child == 0) PlayForever(file, std::move(assets), *shared, random());
    while (shared->phase == kStarting) {
      int status = 0;
      if (::waitpid(child, &status, WNOHANG) == child) {
        std::fprintf(stderr, "progress_kill: kill %d: the child ended before it played\n", k);
        return 1;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const auto ready = std::chrono::steady_clock::now();
    std::uniform_real_distribution<double> wait(0, operationUs * 4);
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(wait(random))));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
      std::fprintf(stderr, "progress_kill: kill %d: the child ended by itself (status %d)\n", k,
                   status);
      return 1;
    }
    const int done = shared->done;
    operations += done;
    if (done > 0) {
      const double us =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - ready)
              .count();
      operationUs = 0.8 * operationUs + 0.2 * (us / done);
    }
    if (shared->phase == kHandling || shared->phase == kCommitting) ++inside[shared->kind];
    if (shared->phase == kCommitting) ++committing;
    if (const std::string problem = Check(file, *shared); !problem.empty()) {
      std::fprintf(stderr, "progress_kill: kill %d (seed %u): %s\n", k, seed, problem.c_str());
      return 1;
    }
    korvane::SettingsEntries entries;
    korvane::ParseSettingsFile(ReadAll(file), entries);
    if (WornOut(entries)) StartAfresh(file);
  }
  { korvane::FileSettingsStore last(file.string()); }  // clears what the last child left
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".damaged-") != std::string::npos || name.find(".tmp") != std::string::npos) {
      std::fprintf(stderr, "progress_kill: left behind: %s\n", entry.path().c_str());
      return 1;
    }
  }
  std::printf(
      "progress_kill: %d kills (seed %u) in %.0f s, inside a win %d, an upgrade %d, a hero "
      "purchase %d, equipping %d (%d while committing); %d operations finished, one takes %.0f us; "
      "no operation cut in two\n",
      kills, seed, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
      inside[kWin], inside[kUpgrade], inside[kBuyHero], inside[kEquip], committing, operations,
      operationUs);
  return 0;
}
