// The cost of building the draw list and of the physics (a step and the game's queries), and
// the heap allocations they make in steady state (the goal is none).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "alloc_counter.h"
#include "platform/behaviour.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/host/draw_list.h"
#include "platform/internal/physics2d.h"
#include "platform/layers.h"
#include "platform/physics2d.h"
#include "platform/scene_manager.h"
#include "platform/sprite_renderer.h"
#include "platform/ui_elements.h"
#include "platform/world.h"

namespace {

// A unit of the game's kind: walks to and fro, sorts itself by its screen height, and looks
// for an enemy nearby every frame.
class Marcher : public korvane::Behaviour {
  KORVANE_CLASS(Marcher)
 public:
  korvane::Vec3 target{8, 0, 0};
  std::vector<korvane::Collider2D*> hitCol;
  int found = 0, touches = 0;
  void OnFrame() override {
    korvane::GameObject* o = gameObject();
    o->SetLocalPosition(korvane::MoveTowards(o->localPosition(), target, 0.05f));
    if (o->localPosition() == target) target.x = -target.x;
    o->GetComponent<korvane::SpriteRenderer>()->sortingOrder =
        -static_cast<int>(o->screenPosition().y);
    if (!o->GetComponent<korvane::Collider2D>()) return;
    auto& physics = korvane::Engine::Get().physics();
    const korvane::Vec3 p = o->position();
    physics.OverlapCircleAll({p.x, p.y}, 5, korvane::LayerMask({korvane::kLayerEnemy}), hitCol);
    if (!hitCol.empty()) ++found;
    if (physics.Raycast({p.x, p.y}, {}, 0, korvane::LayerMask({korvane::kLayerArcher})).collider)
      ++found;
  }
  void OnTriggerEnter(korvane::Collider2D*) override { ++touches; }
  void OnTriggerStay(korvane::Collider2D*) override { ++touches; }
};

}  // namespace

KORVANE_DEFINE_CLASS(Marcher) {}

namespace {

constexpr int kSprites = 100;
constexpr int kColliders = 30;
constexpr int kIcons = 24;

korvane::Picture MakePicture(const char* name, int w, int h) {
  korvane::Picture p;
  p.name = name;
  p.width = w;
  p.height = h;
  return p;
}

const korvane::Picture kBody = MakePicture("body", 120, 160);
const korvane::Picture kIcon = MakePicture("icon", 64, 64);

// 100 marching sprites, the first 30 with colliders (half of them triggers, on both sides),
// and a canvas of icons with levels and a few bars, as the battle screen shows.
void BuildScene(korvane::Engine& engine) {
  engine.scenes().Register(0, "Bench", [&engine] {
    auto& world = engine.world();
    for (int i = 0; i < kSprites; ++i) {
      korvane::GameObject* o = world.Create("unit" + std::to_string(i));
      o->SetLocalPosition(
          {-8 + 0.16f * static_cast<float>(i), -3 + 0.06f * static_cast<float>(i), 0});
      o->SetLocalScale({i % 2 ? 0.3f : -0.3f, 0.3f, 1});
      o->AddComponent<korvane::SpriteRenderer>()->picture = &kBody;
      if (i < kColliders) {
        o->layer = i % 2 ? korvane::kLayerEnemy : korvane::kLayerArcher;
        auto* c = o->AddComponent<korvane::CircleCollider2D>();
        c->radius = 1.5f;
        c->isTrigger = i % 4 < 2;
      }
      o->AddComponent<Marcher>()->target.x = i % 3 ? 8.0f : -8.0f;
    }
    korvane::GameObject* canvas = world.Create("Canvas");
    canvas->SetScreenSpaceRoot(true);
    for (int i = 0; i < kIcons; ++i) {
      korvane::GameObject* icon = world.Create("icon", canvas);
      icon->SetLocalPosition({40.0f + 50.0f * static_cast<float>(i), 40, 0});
      icon->AddComponent<korvane::RectTransform>()->size = {48, 48};
      icon->AddComponent<korvane::Image>()->sprite = &kIcon;
      korvane::GameObject* level = world.Create("level", icon);
      level->AddComponent<korvane::RectTransform>()->size = {48, 20};
      level->AddComponent<korvane::Text>()->text = "Lv " + std::to_string(i % 3 + 1);
    }
    for (int i = 0; i < 4; ++i) {
      korvane::GameObject* bar = world.Create("bar", canvas);
      bar->SetLocalPosition({640, 700.0f - 30 * static_cast<float>(i), 0});
      bar->AddComponent<korvane::RectTransform>()->size = {400, 20};
      auto* fill = bar->AddComponent<korvane::Image>();
      fill->fillMethod = korvane::Image::Fill::Horizontal;
      fill->fillAmount = 0.5f;
    }
  });
  engine.LoadSceneNow(0);
}

// Runs ten seconds of frames first (every buffer has grown to its size), then times `work`
// and counts the allocations it makes.
template <class Work>
void Measure(benchmark::State& state, korvane::Engine& engine, Work work) {
  for (int i = 0; i < 600; ++i) engine.Frame();
  std::size_t allocations = 0;
  for (auto _ : state) {
    const std::size_t before = korvane_bench_allocations();
    work();
    allocations += korvane_bench_allocations() - before;
  }
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations) /
                                                          static_cast<double>(state.iterations()));
  state.counters["items"] = static_cast<double>(engine.drawList().items().size());
}

void DrawListBuild(benchmark::State& state) {
  korvane::Engine engine;
  BuildScene(engine);
  Measure(state, engine, [&] { engine.drawList().Build(engine.world(), engine.camera()); });
}
BENCHMARK(DrawListBuild)->Unit(benchmark::kMicrosecond);

void PhysicsStep(benchmark::State& state) {
  korvane::Engine engine;
  BuildScene(engine);
  Measure(state, engine, [&] { korvane::PhysicsStep::Run(engine.physics(), engine.world()); });
}
BENCHMARK(PhysicsStep)->Unit(benchmark::kMicrosecond);

// The whole frame: behaviours moving, sorting and querying, the physics step, the draw list.
void FrameWithSpritesCollidersAndUi(benchmark::State& state) {
  korvane::Engine engine;
  BuildScene(engine);
  Measure(state, engine, [&] { engine.Frame(); });
}
BENCHMARK(FrameWithSpritesCollidersAndUi)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
