// The game's saves on a full or failing disk: ENOSPC and EIO injected, one at a time, at each
// write, fsync, rename and close that a saving operation makes on the store or its copy (a win,
// an upgrade, a hero purchase, equipping, an erase, an import and a restore). After each, the
// files must hold a whole operation (the state before it, or after it, with the copy that goes
// with that state), and a later commit, with the disk well again, must save the rest: the
// operation's state when it went ahead, the state before it when it was refused.
//
//   store_faults FOLDER
//
// Each case forks a child that opens the store in FOLDER/<operation>, builds the operation's
// scene and waits; strace attaches to it (strace -p, so the content is loaded once, by the
// parent) and the child plays the operation and a frame, whose end commits. A first run with no
// fault lists the calls on the store's files; each of them is then failed in a run of its own
// (strace -e inject=CALL:error=ERRNO:when=N). The child tells the parent through shared memory
// when the failed commit is over and when the later one is; the parent reads the files then.
// Exit code 0 when every case held, 77 when strace cannot trace here (no strace, no ptrace).
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/common/app_options.h"
#include "app/common/content_dirs.h"
#include "backends/headless/headless_host.h"
#include "menu/erased_progress.h"
#include "menu/menu.h"
#include "menu/progress_code.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/saved_text.h"
#include "platform/settings_store.h"
#include "progress_ops.h"
#include "scenes/battle_scene.h"
#include "scenes/game_scenes.h"
#include "scenes/progress_limits.h"

namespace {

namespace fs = std::filesystem;
using korvane::SettingsFileText;
using korvane::reliability::ReadAll;

enum Op { kWin, kUpgrade, kBuyHero, kEquip, kErase, kImport, kRestore, kOps };
constexpr const char* kOpNames[kOps] = {"win",   "upgrade", "hero-purchase", "equip",
                                        "erase", "import",  "restore"};

// What the store holds before each operation: coins for every purchase, a hero to equip (met in
// a battle before, so the battle built for the win writes nothing of its own); the restore's
// copy holds another progress.
const korvane::ProgressEntries kBefore = {{"Tutorial", 1}, {"coin", 30000}, {"hero1", 1},
                                          {"level", 3},    {"methero1", 1}, {"usehero1", 1}};
const korvane::ProgressEntries kImported = {{"Tutorial", 1}, {"coin", 4321}, {"level", 9}};

constexpr const char* kWaitCalls = "access,faccessat,faccessat2";

enum Phase : int { kReady, kGo, kFailedCommitDone, kCarryOn, kLaterCommitDone };

struct Shared {
  std::atomic<int> phase;
  std::atomic<int> refused;  // the operation said it did not go ahead
};

void WaitFor(const std::atomic<int>& phase, int value) {
  while (phase.load() < value) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

// The child: opens the store, builds the scene, waits for strace, plays the operation.
[[noreturn]] void Child(Op op, const fs::path& folder, std::unique_ptr<korvane::Assets>& assets,
                        const korvane::ProgressLimits& limits, Shared& shared) {
  ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY);  // strace is a sibling, not a parent
  ::alarm(60);
  const std::string file = (folder / "settings.txt").string();
  korvane::EngineDef def;
  def.store = std::make_unique<korvane::FileSettingsStore>(file);
  def.erasedProgress = std::make_unique<korvane::FileSavedText>(korvane::ErasedProgressPath(file));
  def.assets = std::move(assets);
  korvane::HeadlessHost host(std::move(def));
  korvane::Engine& engine = host.engine();
  korvane::RegisterGameScenes(engine, {korvane::DefaultContentDir()});
  if (op == kWin) korvane::Menu::level = 3;
  engine.LoadSceneNow(op == kWin ? korvane::kBattleSceneIndex : 0);
  host.RunFrames(1);
  korvane::Menu* menu = op == kWin ? nullptr : &korvane::reliability::FindMenu(engine);
  shared.phase = kReady;
  // Waiting looks for a file that is never there, so strace's output shows it is tracing.
  const std::string attach = (folder / "attach").string();
  while (shared.phase.load() < kGo) {
    (void)::access(attach.c_str(), F_OK);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  std::string refused;
  switch (op) {
    case kWin:
      korvane::reliability::Win(engine);
      break;
    case kUpgrade:
      menu->UpgradeInfo(2);
      menu->Upgrade();
      break;
    case kBuyHero:
      menu->SelectHero(3);
      menu->BuyHero();
      break;
    case kEquip:
      menu->EquipHero(1);
      menu->EquipHero(0);
      break;
    case kErase:
      engine.input().QueueKey("D");
      break;
    case kImport:
      refused = korvane::ImportProgressCode(engine.store(), engine.erasedProgress(),
                                            korvane::EncodeProgress(kImported), limits);
      break;
    case kRestore:
      refused = korvane::RestoreErasedProgress(engine.store(), engine.erasedProgress());
      break;
    default:
      break;
  }
  host.RunFrames(1);
  // A refused erase is told on the log, as the menu tells it.
  for (const std::string& line : korvane::Log::Lines())
    if (line.find("the progress is not erased") != std::string::npos) refused = line;
  shared.refused = !refused.empty();
  shared.phase = kFailedCommitDone;
  WaitFor(shared.phase, kCarryOn);
  for (int i = 0;
       i <= korvane::FileSettingsStore::kRetryCommits && !engine.store().saveProblem().empty(); ++i)
    host.RunFrames(1);
  shared.phase = kLaterCommitDone;
  std::_Exit(0);  // the store's closing save is not what is tested
}

struct Files {
  std::string store, copy;
  bool operator==(const Files&) const = default;
};

Files Snapshot(const fs::path& folder) {
  const fs::path copy = folder / "settings.txt.erased";
  return {ReadAll(folder / "settings.txt"), fs::exists(copy) ? ReadAll(copy) : ""};
}

// The files before the operation, and the code of what the store then held.
Files Prepare(Op op, const fs::path& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  Files before{SettingsFileText(kBefore), ""};
  if (op == kRestore) before.copy = korvane::EncodeProgress(kImported);
  if (op == kErase || op == kImport) before.copy = korvane::EncodeProgress({{"coin", 1}});
  std::ofstream(folder / "settings.txt", std::ios::binary) << before.store;
  if (!before.copy.empty()) std::ofstream(folder / "settings.txt.erased") << before.copy;
  return before;
}

struct Run {
  bool started = false;
  bool refused = false;
  Files failed, later;
  std::string trace;
};

// Forks a child for `op`, attaches strace with `straceArgs` and plays it.
Run Play(Op op, const fs::path& folder, std::unique_ptr<korvane::Assets>& assets,
         const korvane::ProgressLimits& limits, Shared& shared,
         const std::vector<std::string>& straceArgs) {
  Run run;
  new (&shared) Shared{};
  const pid_t child = ::fork();
  if (child < 0) return run;
  if (child == 0) Child(op, folder, assets, limits, shared);
  WaitFor(shared.phase, kReady);
  const fs::path trace = folder.parent_path() / (std::string(kOpNames[op]) + ".trace");
  fs::remove(trace);
  const pid_t tracer = ::fork();
  if (tracer == 0) {
    // Only calls on these paths are traced and counted, so what else the game does between
    // two runs (a log line, a thread's file) does not move the count.
    const std::string temp = ".tmp-" + std::to_string(child);
    const std::string file = (folder / "settings.txt").string();
    const std::string copy = korvane::ErasedProgressPath(file);
    std::vector<std::string> args = {"strace", "-qq",         "-p", std::to_string(child),
                                     "-o",     trace.string()};
    for (const std::string& path :
         {(folder / "attach").string(), folder.string(), file, file + temp, copy, copy + temp}) {
      args.push_back("-P");
      args.push_back(path);
    }
    args.insert(args.end(), straceArgs.begin(), straceArgs.end());
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execvp("strace", argv.data());
    std::_Exit(127);
  }
  // strace traces once the child's waiting call shows in its output.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ReadAll(trace).find("attach") == std::string::npos &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  run.started = ReadAll(trace).find("attach") != std::string::npos;
  shared.phase = kGo;
  if (run.started) {
    WaitFor(shared.phase, kFailedCommitDone);
    run.failed = Snapshot(folder);
    run.refused = shared.refused != 0;
    shared.phase = kCarryOn;
    WaitFor(shared.phase, kLaterCommitDone);
    run.later = Snapshot(folder);
  } else {
    ::kill(child, SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::waitpid(tracer, &status, 0);
  run.trace = ReadAll(trace);
  return run;
}

struct Point {
  std::string call;
  int nth;  // among the child's calls of this name, from 1
};

// The calls of the no-fault run on the store's files, numbered as strace counts them.
std::vector<Point> PointsOf(const std::string& trace) {
  std::vector<Point> points;
  std::map<std::string, int> seen;
  std::istringstream lines(trace);
  const std::regex call(R"(^(write|fsync|rename|renameat|renameat2|close)\()");
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, call)) points.push_back({m[1], ++seen[m[1]]});
  }
  return points;
}

// "" when the case held.
std::string Judge(Op op, const Files& before, const Files& after, const Run& run) {
  if (!run.started) return "strace did not attach";
  if (run.trace.find("INJECTED") == std::string::npos) return "the fault was not injected";
  const bool keepsCopy = op == kErase || op == kImport;
  // A whole operation: before it, or after it with the copy that goes with that state.
  const bool whole =
      run.failed == before || run.failed == after ||
      (keepsCopy && run.failed.store == before.store && run.failed.copy == after.copy) ||
      (op == kRestore && run.failed.store == after.store && run.failed.copy == before.copy);
  if (!whole) return "after the fault the files hold part of an operation:\n" + run.failed.store;
  // An erase, an import or a restore may be refused, saying why; nothing else may be lost.
  const Files& wanted = run.refused ? before : after;
  if (run.refused && op != kErase && op != kImport && op != kRestore)
    return "the operation was refused";
  if (run.later.store != wanted.store)
    return std::string(run.refused ? "a refused operation changed the store:\n"
                                   : "the later commit did not save the operation:\n") +
           run.later.store;
  if (keepsCopy && run.later.store == after.store && run.later.copy != after.copy)
    return "the store was replaced, but its copy is not kept";
  return {};
}

}  // namespace

int main(int argc, char** argv) try {
  if (argc < 2) {
    std::fprintf(stderr, "usage: store_faults FOLDER\n");
    return 2;
  }
  if (std::system("strace -V >/dev/null 2>&1") != 0) {
    std::printf("store_faults: SKIP: strace is not installed (scripts/install-deps.sh has it)\n");
    return 77;
  }
  const fs::path root = fs::absolute(argv[1]);
  // Read once here; each child takes the copy it gets with the fork.
  std::unique_ptr<korvane::Assets> assets =
      korvane::LoadGameAssets({korvane::DefaultContentDir(), ""});
  const korvane::ProgressLimits limits =
      korvane::ContentProgressLimits(korvane::Assets({korvane::DefaultContentDir(), ""}));
  auto* shared = static_cast<Shared*>(
      ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  if (shared == MAP_FAILED) return 1;
  const auto start = std::chrono::steady_clock::now();
  int cases = 0, wentAhead = 0, refused = 0;
  for (int o = 0; o < kOps; ++o) {
    const Op op = static_cast<Op>(o);
    const fs::path folder = root / kOpNames[op];
    const Files before = Prepare(op, folder);
    const Run clean = Play(op, folder, assets, limits, *shared,
                           {"-e", "trace=" + std::string(kWaitCalls) +
                                      ",write,fsync,rename,renameat,renameat2,close"});
    if (!clean.started) {
      std::printf("store_faults: SKIP: strace cannot trace here\n");
      return 77;
    }
    const Files after = clean.later;
    if (after == before) {
      std::fprintf(stderr, "store_faults: %s changed nothing\n", kOpNames[op]);
      return 1;
    }
    const std::vector<Point> points = PointsOf(clean.trace);
    if (points.empty()) {
      std::fprintf(stderr, "store_faults: %s made no call on the store\n", kOpNames[op]);
      return 1;
    }
    for (const Point& p : points) {
      for (const char* error : {"ENOSPC", "EIO"}) {
        Prepare(op, folder);
        const Run run =
            Play(op, folder, assets, limits, *shared,
                 {"-e", std::string("trace=") + kWaitCalls + "," + p.call, "-e",
                  "inject=" + p.call + ":error=" + error + ":when=" + std::to_string(p.nth)});
        ++cases;
        (run.refused ? refused : wentAhead) += 1;
        if (const std::string problem = Judge(op, before, after, run); !problem.empty()) {
          std::fprintf(stderr, "store_faults: %s, %s at %s #%d: %s\n", kOpNames[op], error,
                       p.call.c_str(), p.nth, problem.c_str());
          return 1;
        }
      }
    }
  }
  std::printf(
      "store_faults: %d faults (ENOSPC and EIO at each write, fsync, rename and close of 7 "
      "operations) in %.0f s: every store whole, %d operations saved by a later commit, %d "
      "refused with the state before them kept\n",
      cases, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
      wentAhead, refused);
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "store_faults: %s\n", e.what());
  return 1;
}
