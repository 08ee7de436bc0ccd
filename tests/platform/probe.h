#pragma once
// Test fixtures for the engine contract: a journal of what happened, in order, a behaviour that
// writes its hooks and named calls to it, and a test base that owns the test's engine.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/scene_manager.h"

using Lines = std::vector<std::string>;
using TickFrames = std::vector<std::int64_t>;

std::vector<std::string>& Journal();
void Note(std::string line);

// Writes "label.hook" for each hook and "label.Tick" (etc.) for each named call; the test's
// own code runs at the hooks it sets.
class Probe : public korvane::Behaviour {
  KORVANE_CLASS(Probe)
 public:
  std::string label;
  bool quiet = false;  // per-frame steps stay out of the journal (long runs)
  korvane::GameObject* target = nullptr;
  std::function<void(Probe&)> onCreate, onActivate, onStart, onFrame, onDeactivate, onTick;
  std::vector<std::int64_t> tickFrames;  // frame of each Tick

  void OnCreate() override;
  void OnActivate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDeactivate() override;
  void Tick();
  void Tock();
  void Ping(int n);
};

// A new object with a probe labelled with the object's name; `setup` runs before it is attached.
Probe* AddProbe(korvane::World& world, const std::string& name,
                korvane::GameObject* parent = nullptr,
                const std::function<void(Probe&)>& setup = {});

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    korvane::Log::Clear();
    Journal().clear();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame();
  }
  korvane::World& world() { return engine.world(); }
  // Registers the scene and builds it at once.
  void StartScene(std::function<void()> build) {
    engine.scenes().Register(0, "Test", std::move(build));
    engine.LoadSceneNow(0);
  }

  korvane::Engine engine;
};
