// The settings store killed in mid-write, many times over: every kill must leave a whole file
// holding the last finished write or the one under way, never a torn or lost store.
//
//   store_kill KILLS FOLDER [SEED]
//
// A child process opens the store in FOLDER and writes step after step (the key "step" counts
// up; 200 padding keys make each file about 4 KB, so a write takes a while). The parent kills
// it with SIGKILL after a random wait of up to a few writes, then checks the file: it parses
// with no fault, "step" is the last step the child finished or the one after, and every
// padding key holds its value. The next child carries on from there. Exit code 0 when every
// kill passed; the summary line says how many kills landed inside a write.
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "platform/settings_store.h"

namespace {

namespace fs = std::filesystem;
constexpr int kPadding = 200;

// Written by the child, read by the parent after the kill: a write is under way while
// begun > done.
struct Progress {
  std::atomic<int> begun;
  std::atomic<int> done;
  std::atomic<bool> ready;
};

std::string PadKey(int i) {
  return "pad key " + std::to_string(i);
}
int PadValue(int i) {
  return i * 7919 - 500000;
}

[[noreturn]] void WriteForever(const std::string& path, Progress& progress) {
  korvane::FileSettingsStore store(path);
  int step = store.GetInt("step");
  progress.begun = step;
  progress.done = step;
  progress.ready = true;
  for (;;) {
    progress.begun = step + 1;
    store.SetInt("step", step + 1);
    store.Commit();
    progress.done = ++step;
  }
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// "" when the file is whole and holds `done` or `done + 1`; else what is wrong.
std::string Check(const fs::path& file, int done) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return "the store is gone";
  korvane::SettingsEntries entries;
  const std::string fault = korvane::ParseSettingsFile(ReadAll(file), entries);
  if (!fault.empty()) return "torn store (" + fault + ")";
  const auto step = entries.find("step");
  if (step == entries.end()) return "the step is lost";
  if (step->second != done && step->second != done + 1)
    return "step " + std::to_string(step->second) + " after the child finished step " +
           std::to_string(done);
  for (int i = 0; i < kPadding; ++i) {
    const auto pad = entries.find(PadKey(i));
    if (pad == entries.end() || pad->second != PadValue(i)) return "lost " + PadKey(i);
  }
  if (entries.size() != kPadding + 1u) return "keys nobody wrote";
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: store_kill KILLS FOLDER [SEED]\n");
    return 2;
  }
  const int kills = std::atoi(argv[1]);
  const fs::path folder = argv[2];
  std::mt19937 random(argc > 3 ? static_cast<unsigned>(std::atoi(argv[3]))
                               : std::random_device{}());
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path file = folder / "settings.txt";
  {
    korvane::FileSettingsStore store(file.string());
    for (int i = 0; i < kPadding; ++i) store.SetInt(PadKey(i), PadValue(i));
    store.SetInt("step", 0);
  }

  // How long one write takes here, so the kills spread over a few of them.
  const auto t0 = std::chrono::steady_clock::now();
  {
    korvane::FileSettingsStore store(file.string());
    for (int i = 0; i < 20; ++i) {
      store.SetInt("step", 0);
      store.Commit();
    }
  }
  const auto write = (std::chrono::steady_clock::now() - t0) / 20;
  std::uniform_int_distribution<long long> wait(
      0, std::chrono::duration_cast<std::chrono::microseconds>(write * 4).count());

  auto* progress = static_cast<Progress*>(
      ::mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  if (progress == MAP_FAILED) return 1;
  int inWrite = 0;
  for (int k = 1; k <= kills; ++k) {
    new (progress) Progress{};
    const pid_t child = ::fork();
    if (child < 0) return 1;
    if (child == 0) WriteForever(file.string(), *progress);
    while (!progress->ready) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::microseconds(wait(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const int done = progress->done;
    if (progress->begun > done) ++inWrite;
    if (const std::string problem = Check(file, done); !problem.empty()) {
      std::fprintf(stderr, "store_kill: kill %d: %s\n", k, problem.c_str());
      return 1;
    }
  }
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().find(".damaged-") != std::string::npos) {
      std::fprintf(stderr, "store_kill: the store found a damaged file: %s\n",
                   entry.path().c_str());
      return 1;
    }
  }
  korvane::SettingsEntries entries;
  korvane::ParseSettingsFile(ReadAll(file), entries);
  std::printf(
      "store_kill: %d kills, %d of them inside a write, %d steps written, one write takes %lld us; "
      "every store whole\n",
      kills, inWrite, entries["step"],
      static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(write).count()));
  return 0;
}
