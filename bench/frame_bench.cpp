// The cost of one steady-state frame of the engine core, and the heap allocations it makes
// (the goal is none: nothing may be allocated per frame during a battle).
#include <benchmark/benchmark.h>

#include <vector>

#include "alloc_counter.h"
#include "platform/behaviour.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/host/timed_calls.h"
#include "platform/scene_manager.h"
#include "platform/world.h"

namespace {

// Per-frame work of the game's kind (walking to and fro) and two repeating calls.
class Walker : public korvane::Behaviour {
  KORVANE_CLASS(Walker)
 public:
  korvane::Vec3 target{10, 0, 0};
  int calls = 0;
  void OnFrame() override {
    korvane::GameObject* o = gameObject();
    o->SetLocalPosition(korvane::MoveTowards(o->localPosition(), target, 0.02f));
    if (o->localPosition() == target) target.x = -target.x;
  }
  void Spawn() { ++calls; }
  void Sort() { ++calls; }
};

}  // namespace

KORVANE_DEFINE_CLASS(Walker) {
  KORVANE_METHOD(c, Spawn);
  KORVANE_METHOD(c, Sort);
}

namespace {

constexpr int kBehaviours = 200;

// 200 walkers with two repeating calls each (400 pending); `pool` of them start switched off.
void BuildScene(korvane::Engine& engine, int pool) {
  engine.scenes().Register(0, "Bench", [&engine, pool] {
    for (int i = 0; i < kBehaviours; ++i) {
      korvane::GameObject* o = engine.world().Create("unit");
      o->SetLocalPosition({0.05f * static_cast<float>(i), 0, 0});
      engine.world().Create("healthBar", o);
      auto* w = o->AddComponent<Walker>();
      // Cadences from 0.1 s to 2 s, as the spawners and sorters use, so some are due each frame.
      w->InvokeRepeating(KORVANE_METHOD_NAME(Walker::Spawn), 0.1f * static_cast<float>(i % 20),
                         0.1f + 0.1f * static_cast<float>(i % 20));
      w->InvokeRepeating(KORVANE_METHOD_NAME(Walker::Sort), 0.05f * static_cast<float>(i % 7),
                         0.1f);
      if (i < pool) o->SetActive(false);
    }
  });
  engine.LoadSceneNow(0);
}

// Times single frames after ten seconds of play (every repeat has run, every buffer has grown
// to its size), running `extra` inside each timed frame's scope, and counts the allocations.
template <class Extra>
void MeasureFrames(benchmark::State& state, korvane::Engine& engine, Extra extra) {
  for (int i = 0; i < 600; ++i) {
    extra();
    engine.Frame();
  }
  std::size_t allocations = 0;
  for (auto _ : state) {
    const std::size_t before = korvane_bench_allocations();
    extra();
    engine.Frame();
    allocations += korvane_bench_allocations() - before;
  }
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations) /
                                                          static_cast<double>(state.iterations()));
  state.counters["pending_calls"] = static_cast<double>(engine.timedCalls().pendingCount());
}

void FrameWithBehavioursAndRepeatingCalls(benchmark::State& state) {
  korvane::Engine engine;
  BuildScene(engine, 0);
  MeasureFrames(state, engine, [] {});
}
BENCHMARK(FrameWithBehavioursAndRepeatingCalls)->Unit(benchmark::kMicrosecond);

// As a battle's pools do: each frame one pooled object goes back and another comes out.
void FrameWithPooledObjectsSwitchedOnAndOff(benchmark::State& state) {
  korvane::Engine engine;
  constexpr int kPool = 20;
  BuildScene(engine, kPool);
  const auto& objects = engine.world().objects();
  std::vector<korvane::GameObject*> pool;
  for (korvane::GameObject* o : objects)
    if (o->name == "unit" && !o->activeSelf()) pool.push_back(o);
  size_t next = 0;
  MeasureFrames(state, engine, [&] {
    pool[next % kPool]->SetActive(true);
    pool[(next + kPool / 2) % kPool]->SetActive(false);
    ++next;
  });
}
BENCHMARK(FrameWithPooledObjectsSwitchedOnAndOff)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
