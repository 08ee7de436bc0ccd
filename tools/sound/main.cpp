// korvane-synth: renders every definition in a folder to a WAV file and writes the index
// sounds.json (name, file, length in seconds, loop flag) beside them. Format: docs/sound.md.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <nlohmann/json.hpp>
#include <vector>

#include "sound/wav.h"
#include "synth/definition.h"
#include "synth/synth.h"

namespace fs = std::filesystem;
using namespace korvane::sound;

namespace {

// Runs on a thread of its own for each file, and returns that file's entry for the index. The
// length comes from the samples actually rendered, not from the definition's own length.
nlohmann::json Build(const fs::path& file, const fs::path& outputDir) {
  const Definition definition = LoadDefinition(file);
  const std::vector<float> samples = Render(definition);
  WriteWav(outputDir / (definition.name + ".wav"), ToPcm16(samples), kSampleRate);
  return {{"name", definition.name},
          {"file", definition.name + ".wav"},
          {"length", double(samples.size()) / kSampleRate},
          {"loop", definition.loop}};
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Synthesises Korvane's sounds and music from their JSON definitions."};
  fs::path definitionsDir, outputDir;
  app.add_option("definitions", definitionsDir, "folder of *.json sound definitions")
      ->required()
      ->check(CLI::ExistingDirectory);
  app.add_option("output", outputDir, "folder for the WAV files and sounds.json")->required();
  // Returns from main at once on bad arguments or a request for help.
  CLI11_PARSE(app, argc, argv);

  try {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(definitionsDir)) {
      if (entry.is_regular_file() && entry.path().extension() == ".json")
        files.push_back(entry.path());
    }
    if (files.empty())
      throw std::runtime_error(definitionsDir.string() + ": no *.json definitions");
    // Directory order is unspecified; sorting gives the index a repeatable order.
    std::sort(files.begin(), files.end());
    fs::create_directories(outputDir);

    // Music dominates the time, so the clips render side by side.
    std::vector<std::future<nlohmann::json>> jobs;
    for (const fs::path& file : files) {
      // The async policy starts each render at once instead of delaying it until get. These
      // futures wait when destroyed, so an error leaves the block only after the other renders
      // have ended.
      jobs.push_back(std::async(std::launch::async, Build, file, outputDir));
    }
    nlohmann::json index = nlohmann::json::array();
    // Collected in file order, whichever render finishes first. get rethrows an exception from
    // Build, so a failed definition means no new index is written.
    for (auto& job : jobs) index.push_back(job.get());

    const fs::path indexFile = outputDir / "sounds.json";
    std::ofstream out(indexFile, std::ios::trunc);
    out << index.dump(2) << '\n';
    // Closing flushes the buffer, so a late write error is seen by the test below.
    out.close();
    if (!out) throw std::runtime_error(indexFile.string() + ": cannot be written");
  } catch (const std::exception& error) {
    std::cerr << "korvane-synth: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
