// The content sweep: every content file the game reads, changed at one place at a time (a leaf
// set to an extreme value or to the wrong type, a member deleted, an array emptied or repeated),
// and the game built over it: the menu for a few frames, then a battle played by the bot. The
// game may refuse the file (a ContentError naming it); it may not crash, trip a sanitizer, or
// throw anything else.
//
// Each file's changes are enumerated in document order and a spread of them is taken, the same
// number from every file, dealt round the shards. KORVANE_SWEEP_PER_FILE sets how many per file
// (default 60; 0 takes every one) and KORVANE_SWEEP_SEED shifts which ones are taken.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/common/content_dirs.h"
#include "backends/headless/headless_host.h"
#include "content_play.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kShards = 8;
constexpr double kBattleSeconds = 6;  // the countdown and the first enemies

struct Change {
  fs::path file;  // relative to the content folder
  json::json_pointer where;
  enum Kind { Set, Delete, Empty, Repeat } kind;
  json value;  // for Set

  std::string Describe() const {
    static const char* const kNames[] = {"set", "delete", "empty", "repeat"};
    std::string text = file.string() + " " + where.to_string() + " " + kNames[kind];
    if (kind == Set) text += " " + value.dump();
    return text;
  }
};

const json& ExtremeValues() {
  static const json values = json::parse(
      R"([2147483648, 2147483647, -2147483649, -1, 0, 1e38, 1e300, 0.5, "", "x", true, null, {}, []])");
  return values;
}

void Enumerate(const fs::path& file, const json& node, const json::json_pointer& where,
               std::vector<Change>& out) {
  if (node.is_object()) {
    for (auto it = node.begin(); it != node.end(); ++it) {
      out.push_back({file, where / it.key(), Change::Delete, {}});
      Enumerate(file, it.value(), where / it.key(), out);
    }
  } else if (node.is_array()) {
    out.push_back({file, where, Change::Empty, {}});
    out.push_back({file, where, Change::Repeat, {}});
    for (size_t i = 0; i < node.size(); ++i) Enumerate(file, node[i], where / i, out);
  } else {
    for (const json& v : ExtremeValues()) out.push_back({file, where, Change::Set, v});
  }
}

json Apply(json doc, const Change& c) {
  switch (c.kind) {
    case Change::Set:
      doc[c.where] = c.value;
      break;
    case Change::Delete:
      doc[c.where.parent_pointer()].erase(c.where.back());
      break;
    case Change::Empty:
      doc[c.where] = json::array();
      break;
    case Change::Repeat: {
      json& list = doc[c.where];
      const json copy = list;
      for (const json& entry : copy) list.push_back(entry);
      break;
    }
  }
  return doc;
}

int EnvInt(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::atoi(text) : fallback;
}

// The changes this run takes: an even spread over each file's list.
std::vector<Change> Sweep() {
  const fs::path content = DefaultContentDir();
  const int perFile = EnvInt("KORVANE_SWEEP_PER_FILE", 60);
  const int seed = EnvInt("KORVANE_SWEEP_SEED", 1);
  std::vector<Change> taken;
  for (const fs::path& file : content_play::FilesTheGameReads(content)) {
    std::vector<Change> all;
    Enumerate(file, json::parse(std::ifstream(content / file)), json::json_pointer(), all);
    const size_t n = perFile <= 0 ? all.size() : std::min(all.size(), size_t(perFile));
    const size_t stride = all.size() / std::max<size_t>(n, 1);
    for (size_t i = 0; i < n; ++i)
      taken.push_back(all[(i * stride + size_t(seed) * 7919) % all.size()]);
  }
  return taken;
}

class ContentSweep : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    overrides_ = fs::temp_directory_path() /
                 ("korvane_sweep_" + std::to_string(::getpid()) + "_" + std::to_string(GetParam()));
    fs::remove_all(overrides_);
  }
  void TearDown() override { fs::remove_all(overrides_); }

  // Builds the game over the changed file; a fault fails the test, a refusal passes.
  void Play(const Change& c) {
    const fs::path content = DefaultContentDir();
    fs::remove_all(overrides_);
    fs::create_directories((overrides_ / c.file).parent_path());
    std::ofstream(overrides_ / c.file)
        << Apply(json::parse(std::ifstream(content / c.file)), c).dump();

    if (const auto fault = content_play::Play(content, overrides_, kBattleSeconds))
      ADD_FAILURE() << c.Describe() << ": " << *fault;
  }

  fs::path overrides_;
};

TEST_P(ContentSweep, NoChangedContentFileCrashesTheGame) {
  const std::vector<Change> sweep = Sweep();
  int played = 0;
  for (size_t i = static_cast<size_t>(GetParam()); i < sweep.size(); i += kShards) {
    // Printed first, so a sanitizer's report follows the change that led to it.
    std::cerr << "change: " << sweep[i].Describe() << "\n";
    Play(sweep[i]);
    ++played;
  }
  std::cerr << "shard " << GetParam() << ": " << played << " changes played\n";
}

INSTANTIATE_TEST_SUITE_P(Shard, ContentSweep, ::testing::Range(0, kShards));

}  // namespace
}  // namespace korvane
