/*
 * Checks 2D physics from two sides: queries by circle, point and ray, and the step that tells
 * behaviours which trigger pairs have met or still overlap. The fixture builds colliders in an
 * engine of its own, and its listeners write to one shared log, which Step empties, fills by
 * running a single physics step and returns. Overlaps are remembered from one step to the next, so
 * the number and order of Step calls decide between enter and stay. Results follow creation order,
 * except that a ray prefers the nearest hit. The larger tests compare the engine with plain loops
 * over every collider or pair.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/internal/physics2d.h"
#include "platform/layers.h"
#include "platform/physics2d.h"
#include "platform/scene_manager.h"
#include "platform/world.h"

namespace korvane {
namespace {

const int kEnemies = LayerMask({kLayerEnemy});
const int kArchers = LayerMask({kLayerArcher});

// Writes down every trigger callback it gets, and runs an optional reaction after it.
class TriggerLog : public Behaviour {
 public:
  // Not owned. Note writes through this pointer, so it has to be set before the first callback;
  // Listen points it at the fixture's log.
  std::vector<std::string>* log = nullptr;
  std::function<void(Collider2D*)> react;

  // The copy takes the log pointer and the reaction along, so it writes to the same log as its
  // source.
  std::unique_ptr<Component> Clone() const override { return std::make_unique<TriggerLog>(*this); }
  void OnTriggerEnter(Collider2D* other) override { Note("enter", other); }
  void OnTriggerStay(Collider2D* other) override { Note("stay", other); }

 private:
  // The line is written before the reaction runs, so the entry stands even when the reaction
  // switches off or destroys either object or loads another scene.
  void Note(const char* what, Collider2D* other) {
    log->push_back(gameObject()->name + " " + what + " " + other->gameObject()->name);
    if (react) react(other);
  }
};

class PhysicsTest : public testing::Test {
 protected:
  template <class Shape>
  Shape* Collider(const std::string& name, Vec3 at, int layer, bool trigger) {
    GameObject* o = engine_.world().Create(name);
    o->SetLocalPosition(at);
    o->layer = layer;
    auto* c = o->AddComponent<Shape>();
    c->isTrigger = trigger;
    return c;
  }
  GameObject* Circle(const std::string& name, Vec3 at, float radius, int layer = kLayerEnemy,
                     bool trigger = false) {
    auto* c = Collider<CircleCollider2D>(name, at, layer, trigger);
    c->radius = radius;
    return c->gameObject();
  }
  GameObject* Box(const std::string& name, Vec3 at, Vec2 size, int layer = kLayerEnemy,
                  bool trigger = false) {
    auto* c = Collider<BoxCollider2D>(name, at, layer, trigger);
    c->size = size;
    return c->gameObject();
  }
  // Can be called more than once for the same object; each call adds a further behaviour, and all
  // of them write to the one log.
  TriggerLog* Listen(GameObject* o) {
    auto* t = o->AddComponent<TriggerLog>();
    t->log = &log_;
    return t;
  }
  std::vector<std::string> CircleNames(Vec2 centre, float radius, int mask) {
    std::vector<Collider2D*> found;
    physics().OverlapCircleAll(centre, radius, mask, found);
    std::vector<std::string> names;
    names.reserve(found.size());
    for (auto* c : found) names.push_back(c->gameObject()->name);
    return names;
  }
  // Runs the physics step directly instead of a whole engine frame, so the clock and the frame
  // hooks take no part. The log is emptied first, and the returned copy therefore holds the
  // callbacks of this step alone.
  std::vector<std::string> Step() {
    log_.clear();
    PhysicsStep::Run(physics(), engine_.world());
    return log_;
  }
  Physics2D& physics() { return engine_.physics(); }

  // Trigger circles and solid boxes about (1000, -500), where rounding is coarse, all listening.
  std::vector<GameObject*> Crowd(int members, std::mt19937& random) {
    std::uniform_real_distribution<float> across(0, 6), up(0, 2), turn(-180, 180), side(0.2f, 1.5f);
    std::vector<GameObject*> crowd;
    for (int i = 0; i < members; ++i) {
      const Vec3 at{1000 + across(random), -500 + up(random), 0};
      // Names have to be unique within a crowd, because Owed remembers overlapping pairs by name.
      const std::string name = "s" + std::to_string(i);
      if (i % 3 == 0) {
        // Boxes are solid, so only their pairs with a (trigger) circle count.
        crowd.push_back(Box(name, at, {side(random), side(random)}));
        crowd.back()->SetRotation(turn(random));
      } else {
        crowd.push_back(Circle(name, at, side(random) / 2, kLayerEnemy, true));
      }
      Listen(crowd.back());
    }
    return crowd;
  }

  // The callbacks a step owes the crowd (in creation order), by the shapes' own overlap tests;
  // `last` holds the overlapping pairs of the step before and becomes this step's.
  static std::vector<std::string> Owed(const std::vector<GameObject*>& crowd,
                                       std::set<std::pair<std::string, std::string>>& last) {
    std::set<std::pair<std::string, std::string>> now;
    std::vector<std::string> owed;
    for (size_t i = 0; i < crowd.size(); ++i) {
      for (size_t j = i + 1; j < crowd.size(); ++j) {
        // The later member is tried as the circle first. If it is a box, the roles are swapped,
        // and if the earlier one is no circle either, the pair is dropped. Which of them plays the
        // circle does not affect the order of the callbacks, which comes from i and j.
        const Collider2D* other = crowd[i]->GetComponent<Collider2D>();
        const auto* circle = crowd[j]->GetComponent<CircleCollider2D>();
        if (!circle) {
          other = crowd[j]->GetComponent<Collider2D>();
          circle = crowd[i]->GetComponent<CircleCollider2D>();
        }
        if (!circle) continue;  // two boxes: no trigger
        if (!circle->takesPart() || !other->takesPart()) continue;
        const Vec3 c = circle->gameObject()->position();
        // Uses the object's position and the bare radius, which is right as long as the crowd's
        // circles have no offset, no scale and no scaled parent. Giving them any of these would
        // make this model disagree with the engine.
        if (!other->OverlapCircle({c.x, c.y}, circle->radius)) continue;
        const std::pair<std::string, std::string> pair{crowd[i]->name, crowd[j]->name};
        now.insert(pair);
        const std::string what = last.contains(pair) ? " stay " : " enter ";
        // Both members hear of the pair, the earlier created one first.
        owed.push_back(pair.first + what + pair.second);
        owed.push_back(pair.second + what + pair.first);
      }
    }
    // The old set is replaced, not added to, so a pair that was apart for one step counts as
    // entering when it meets again. For the same reason this must be called exactly once per step.
    last = std::move(now);
    return owed;
  }

  Engine engine_;
  std::vector<std::string> log_;
};

using Names = std::vector<std::string>;

TEST_F(PhysicsTest, QueriesReportCreationOrderNotDistance) {
  Circle("far", {3, 0, 0}, 0.5f);
  Circle("near", {0.5f, 0, 0}, 0.5f);
  Circle("middle", {2, 0, 0}, 0.5f);
  EXPECT_EQ(CircleNames({0, 0}, 5, kEnemies), (Names{"far", "near", "middle"}));

  // This circle spans x from -4 to 4 and far spans 2.5 to 3.5, so both hold the point at 2.6. The
  // newest collider must not win just because it is larger.
  Circle("wide", {0, 0, 0}, 4);
  // The point lies in "far", "middle" and "wide"; the earliest created wins.
  EXPECT_EQ(physics().OverlapPoint({2.6f, 0}, kEnemies)->gameObject()->name, "far");
  // A ray of zero length and no direction acts as a point query and follows the same creation
  // order.
  EXPECT_EQ(physics().Raycast({2.6f, 0}, {}, 0, kEnemies).collider->gameObject()->name, "far");
}

TEST_F(PhysicsTest, OverlapCircleAllReusesTheCallersBuffer) {
  Circle("a", {0, 0, 0}, 0.5f);
  Circle("b", {1, 0, 0}, 0.5f);
  std::vector<Collider2D*> found;
  physics().OverlapCircleAll({0, 0}, 5, kEnemies, found);
  ASSERT_EQ(found.size(), 2u);
  // The address shows that the vector is emptied and refilled without new storage: the second
  // query leaves it empty with its capacity, and the single hit of the third fits into it.
  const Collider2D* const* storage = found.data();
  physics().OverlapCircleAll({10, 10}, 1, kEnemies, found);
  EXPECT_TRUE(found.empty());
  physics().OverlapCircleAll({1, 0}, 0.1f, kEnemies, found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found.data(), storage);
}

TEST_F(PhysicsTest, ColliderOutOfPlayIsSkippedByEveryQuery) {
  struct Case {
    const char* name;
    std::function<void(GameObject* target, GameObject* parent)> apply;
  };
  const Case cases[] = {
      {"object switched off", [](GameObject* t, GameObject*) { t->SetActive(false); }},
      {"parent switched off", [](GameObject*, GameObject* p) { p->SetActive(false); }},
      {"collider disabled",
       [](GameObject* t, GameObject*) { t->GetComponent<Collider2D>()->enabled = false; }},
      {"object destroyed", [](GameObject* t, GameObject*) { t->world().Destroy(t); }},
      {"moved to another layer", [](GameObject* t, GameObject*) { t->layer = kLayerDefault; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_.world().ClearScene();
    GameObject* parent = engine_.world().Create("parent");
    // The target is older than the other circle and would be met first by the ray, so if it still
    // took part it would be the answer to each single-result query below.
    GameObject* target = Circle("target", {0, 0, 0}, 1);
    target->SetParent(parent);
    Circle("other", {0.5f, 0, 0}, 1);
    c.apply(target, parent);
    EXPECT_EQ(CircleNames({0, 0}, 0.1f, kEnemies), (Names{"other"}));
    // At x -0.6 only the target could answer, since the other circle spans -0.5 to 1.5; with the
    // target out of play there must be no hit at all.
    EXPECT_EQ(physics().OverlapPoint({-0.6f, 0}, kEnemies), nullptr);
    EXPECT_EQ(physics().OverlapPoint({0, 0}, kEnemies)->gameObject()->name, "other");
    EXPECT_EQ(physics().Raycast({-5, 0}, {1, 0}, 10, kEnemies).collider->gameObject()->name,
              "other");
  }
}

TEST_F(PhysicsTest, SwitchedBackOnTakesPartAgainInItsCreationPlace) {
  GameObject* first = Circle("first", {0, 0, 0}, 1);
  Circle("second", {0, 0, 0}, 1);
  first->SetActive(false);
  EXPECT_EQ(CircleNames({0, 0}, 1, kEnemies), (Names{"second"}));
  // The place in the results comes from creation, not from the latest activation, so first is
  // again ahead of second.
  first->SetActive(true);
  EXPECT_EQ(CircleNames({0, 0}, 1, kEnemies), (Names{"first", "second"}));
}

TEST_F(PhysicsTest, TemplatesAndTheirCopies) {
  GameObject* shelf = engine_.world().CreateTemplate("goblin");
  shelf->layer = kLayerEnemy;
  shelf->AddComponent<CircleCollider2D>()->radius = 1;
  EXPECT_TRUE(CircleNames({0, 0}, 1, kEnemies).empty());

  GameObject* copy = engine_.world().Instantiate(*shelf);
  auto* collider = copy->GetComponent<CircleCollider2D>();
  EXPECT_EQ(collider->radius, 1);
  EXPECT_EQ(CircleNames({0, 0}, 1, kEnemies), (Names{"goblin(Clone)"}));
}

TEST_F(PhysicsTest, LayerMasksSelectLayers) {
  Circle("archer", {0, 0, 0}, 1, kLayerArcher);
  Circle("goblin", {0, 0, 0}, 1, kLayerEnemy);
  Circle("rock", {0, 0, 0}, 1, kLayerDefault);
  EXPECT_EQ(CircleNames({0, 0}, 1, kEnemies), (Names{"goblin"}));
  EXPECT_EQ(CircleNames({0, 0}, 1, kArchers), (Names{"archer"}));
  EXPECT_EQ(CircleNames({0, 0}, 1, LayerMask({kLayerArcher, kLayerEnemy})),
            (Names{"archer", "goblin"}));
  EXPECT_EQ(CircleNames({0, 0}, 1, LayerMask({kLayerDefault})), (Names{"rock"}));
  EXPECT_TRUE(CircleNames({0, 0}, 1, 0).empty());
  // The archer at the same spot is older, so the goblin answers here because the mask leaves the
  // archer out.
  EXPECT_EQ(physics().OverlapPoint({0, 0}, kEnemies)->gameObject()->name, "goblin");
}

TEST_F(PhysicsTest, HeldUnitMovedToLayerZeroDropsOutOfArcherQueries) {
  GameObject* held = Circle("archer0", {0, 0, 0}, 0.5f, kLayerArcher);
  RaycastHit2D hit = physics().Raycast({0.1f, 0.1f}, {}, 0, kArchers);
  ASSERT_EQ(hit.collider, held->GetComponent<Collider2D>());
  // Assigning the layer is all that is done; the next query has to go by the new value, and by the
  // old one again once it is put back.
  held->layer = kLayerDefault;
  EXPECT_TRUE(CircleNames({0, 0}, 0.5f, kArchers).empty());
  held->layer = kLayerArcher;
  EXPECT_EQ(CircleNames({0, 0}, 0.5f, kArchers), (Names{"archer0"}));
}

// Shapes in the world: scale, mirroring, offsets and turning.
TEST_F(PhysicsTest, WorldShapesFollowTheTransform) {
  struct Case {
    const char* name;
    std::function<GameObject*()> make;
    Vec2 inside, outside;
  };
  const Case cases[] = {
      {"circle radius scaled by the larger axis",
       [&] {
         GameObject* o = Circle("c", {0, 0, 0}, 1);
         // The larger scale by size counts and its sign does not: the greater of 0.3 and 2 turns
         // radius 1 into 2 on both axes, between the probes at 1.9 and 2.1.
         o->SetLocalScale({0.3f, -2, 1});
         return o;
       },
       {0, 1.9f},
       {0, 2.1f}},
      {"circle under a scaled parent",
       [&] {
         GameObject* p = engine_.world().Create("p");
         p->SetLocalScale({0.5f, 0.5f, 1});
         GameObject* o = Circle("c", {4, 0, 0}, 1);
         // Passing false keeps the local position, so x 4 under a scale of 0.5 becomes 2 in the
         // world. The radius halves as well, and the circle spans 1.5 to 2.5.
         o->SetParent(p, false);
         return o;
       },
       {2.4f, 0},
       {2.6f, 0}},
      {"offset mirrored by a negative scale",
       [&] {
         GameObject* o = Circle("c", {0, 0, 0}, 0.5f);
         o->GetComponent<Collider2D>()->offset = {2, 0};
         o->SetLocalScale({-1, 1, 1});
         return o;
       },
       {-2, 0},
       {2, 0}},
      {"box scaled per axis",
       [&] {
         GameObject* o = Box("b", {1, 1, 0}, {2, 1});
         // Size 2 by 1 becomes 1 by 3, the sign of the scale having no effect on it. Around (1, 1)
         // that spans x 0.5 to 1.5 and y -0.5 to 2.5.
         o->SetLocalScale({-0.5f, 3, 1});
         return o;
       },
       {1.45f, 2.45f},
       {1.55f, 1}},
      {"box turned a quarter",
       [&] {
         GameObject* o = Box("b", {0, 0, 0}, {4, 0.2f});
         o->SetRotation(90);
         return o;
       },
       {0, 1.9f},
       {1.9f, 0}},
      {"box turned with its offset",
       [&] {
         GameObject* o = Box("b", {0, 0, 0}, {1, 1});
         // The offset turns with the object: (3, 0) turned by 90 degrees puts the box's centre at
         // (0, 3).
         o->GetComponent<Collider2D>()->offset = {3, 0};
         o->SetRotation(90);
         return o;
       },
       {0, 3},
       {3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_.world().ClearScene();
    Collider2D* collider = c.make()->GetComponent<Collider2D>();
    EXPECT_TRUE(collider->OverlapPoint(c.inside));
    EXPECT_FALSE(collider->OverlapPoint(c.outside));
    EXPECT_EQ(physics().OverlapPoint(c.inside, kEnemies), collider);
    EXPECT_EQ(physics().OverlapPoint(c.outside, kEnemies), nullptr);
  }
}

// A collider keeps its world shape between queries: a shape asked before a change must come
// out, to the bit, as that of a twin never asked until after it.
TEST_F(PhysicsTest, KeptShapesFollowEveryChangeSinceTheyWereMade) {
  struct Case {
    const char* what;
    std::function<void(Collider2D&)> change;
  };
  const Case cases[] = {
      {"parent moved",
       [](Collider2D& c) {
         c.gameObject()->parent()->SetLocalPosition({2, 1, 0});
       }},
      {"grandparent turned",
       [](Collider2D& c) { c.gameObject()->parent()->parent()->SetRotation(-40); }},
      {"object mirrored",
       [](Collider2D& c) {
         c.gameObject()->SetLocalScale({-1, 2, 1});
       }},
      {"offset",
       [](Collider2D& c) {
         c.offset = {0.5f, -0.25f};
       }},
      {"size",
       [](Collider2D& c) {
         // The cast holds because build always hangs the collider on an object made by Box.
         static_cast<BoxCollider2D&>(c).size = {3, 0.5f};
       }},
      {"hung elsewhere",
       [this](Collider2D& c) {
         c.gameObject()->SetParent(engine_.world().Find("elsewhere"), false);
       }},
      {"camera moved over a screen-space root",
       [this](Collider2D& c) {
         c.gameObject()->root()->SetScreenSpaceRoot(true);
         // Making the root screen-space is a change in itself, so the shape is asked for again
         // here. That leaves the camera's move as the one thing the kept shape has not yet seen.
         c.worldShape();
         engine_.camera().position = {3, -1, 0};
       }},
  };
  // Builds the same tree each time, three levels deep, because the changes reach for the parent
  // and the grandparent. Kept collider and twin must start from equal numbers for an exact
  // comparison to mean anything.
  const auto build = [&] {
    GameObject* top = engine_.world().Create("top");
    top->SetRotation(15);
    GameObject* mid = engine_.world().Create("mid", top);
    mid->SetLocalPosition({0.5f, 0.25f, 0});
    engine_.world().Create("elsewhere")->SetLocalPosition({-3, 4, 0});
    GameObject* o = Box("b", {1, 2, 0}, {1, 2});
    o->SetParent(mid, false);
    return o->GetComponent<Collider2D>();
  };
  // Compares floats with plain equality on purpose: a kept shape has to come from the same
  // calculation as a fresh one, not merely lie close to it.
  const auto same = [](const WorldShape2D& a, const WorldShape2D& b) {
    return a.box == b.box && a.centre.x == b.centre.x && a.centre.y == b.centre.y &&
           a.radius == b.radius && a.halfSize.x == b.halfSize.x && a.halfSize.y == b.halfSize.y &&
           a.axisX.x == b.axisX.x && a.axisX.y == b.axisX.y;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine_.world().ClearScene();
    engine_.camera().position = {};
    Collider2D* kept = build();
    // Asking now, both directly and through a query, gives the collider a shape to keep; without
    // this the change below would have nothing stale to expose.
    kept->worldShape();
    physics().OverlapPoint({0, 0}, kEnemies);
    c.change(*kept);
    // Taken by value, because the collider it comes from goes away when the scene is cleared.
    const WorldShape2D shape = kept->worldShape();
    engine_.world().ClearScene();
    // One case moves the camera, so it is put back before the twin is built and both start from
    // the same view.
    engine_.camera().position = {};
    Collider2D* twin = build();
    c.change(*twin);
    EXPECT_TRUE(same(shape, twin->worldShape()));
  }
}

TEST_F(PhysicsTest, CircleQueryAgainstShapes) {
  Circle("circle", {0, 0, 0}, 1);
  GameObject* box = Box("box", {10, 0, 0}, {2, 2});
  box->SetRotation(45);
  Box("square", {20, 0, 0}, {2, 2});
  struct Case {
    Vec2 centre;
    float radius;
    Names expected;
  };
  const float diagonal = std::sqrt(2.0f);  // the turned box's corner sticks out this far
  // For the circle at (10.9, 0.9), the turned box reaches as far as |x| + |y| = 1.414 from its
  // centre. The offsets add up to 1.8, which leaves a gap of 0.386 / 1.414, about 0.27, and that
  // is more than the radius of 0.2.
  const Case cases[] = {
      {{2.5f, 0}, 1.5f, {"circle"}},  // touching counts
      {{2.5f, 0}, 1.49f, {}},
      {{10 + diagonal + 0.5f, 0}, 0.51f, {"box"}},
      {{10 + diagonal + 0.5f, 0}, 0.49f, {}},
      {{10.9f, 0.9f}, 0.2f, {}},  // inside the box's unturned square, clear of the turned one
      {{5, 0}, 6, {"circle", "box"}},
      {{21.5f, 0}, 0.5f, {"square"}},  // touching an unturned box's edge counts
      {{21.5f, 0}, 0.49f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.centre.x << "," << c.centre.y << " r " << c.radius);
    EXPECT_EQ(CircleNames(c.centre, c.radius, kEnemies), c.expected);
  }
}

TEST_F(PhysicsTest, RaycastFindsTheNearestEntry) {
  Circle("circle", {6, 0, 0}, 1);
  Box("box", {3, 0, 0}, {2, 2});
  Box("box twin", {3, 0, 0}, {2, 2});  // entered at the same distance: the earlier one counts
  // The direction has length 2 but is used as a direction alone: the box's near side at x 2 gives
  // distance 2, not 1, and the fraction is 2 of the allowed 10.
  RaycastHit2D hit = physics().Raycast({0, 0}, {2, 0}, 10, kEnemies);
  ASSERT_NE(hit.collider, nullptr);
  EXPECT_EQ(hit.collider->gameObject()->name, "box");
  EXPECT_FLOAT_EQ(hit.point.x, 2);
  EXPECT_FLOAT_EQ(hit.point.y, 0);
  EXPECT_FLOAT_EQ(hit.normal.x, -1);
  EXPECT_FLOAT_EQ(hit.normal.y, 0);
  EXPECT_FLOAT_EQ(hit.distance, 2);
  EXPECT_FLOAT_EQ(hit.fraction, 0.2f);

  hit = physics().Raycast({6, 5}, {0, -1}, 10, kEnemies);
  EXPECT_EQ(hit.collider->gameObject()->name, "circle");
  EXPECT_FLOAT_EQ(hit.point.y, 1);
  EXPECT_FLOAT_EQ(hit.normal.y, 1);
  EXPECT_FLOAT_EQ(hit.distance, 4);

  EXPECT_EQ(physics().Raycast({0, 0}, {1, 0}, 1.9f, kEnemies).collider, nullptr);  // too short
  EXPECT_EQ(physics().Raycast({0, 0}, {-1, 0}, 10, kEnemies).collider, nullptr);   // behind
  EXPECT_EQ(physics().Raycast({0, 3}, {1, 0}, 10, kEnemies).collider, nullptr);    // above

  // A start inside a shape is a hit at distance 0 with the origin as its point. No side has been
  // crossed, so the normal is the ray's direction reversed.
  hit = physics().Raycast({3.5f, 0}, {1, 0}, 10, kEnemies);  // starts inside the box
  EXPECT_EQ(hit.collider->gameObject()->name, "box");
  EXPECT_EQ(hit.distance, 0);
  EXPECT_FLOAT_EQ(hit.point.x, 3.5f);
  EXPECT_FLOAT_EQ(hit.normal.x, -1);
}

TEST_F(PhysicsTest, PointRaycastReportsTheOrigin) {
  Circle("unit", {1, 1, 0}, 0.5f, kLayerArcher);
  // With no direction and no length the origin comes back as point and centroid, unchanged, which
  // is why exact comparison is used here.
  RaycastHit2D hit = physics().Raycast({1.2f, 0.9f}, {}, 0, kArchers);
  ASSERT_NE(hit.collider, nullptr);
  EXPECT_EQ(hit.point.x, 1.2f);
  EXPECT_EQ(hit.point.y, 0.9f);
  EXPECT_EQ(hit.centroid.x, 1.2f);
  EXPECT_EQ(hit.distance, 0);
  EXPECT_EQ(hit.fraction, 0);
  EXPECT_EQ(physics().Raycast({3, 3}, {}, 0, kArchers).collider, nullptr);
}

TEST_F(PhysicsTest, TriggerEntersOnceThenStaysEachStep) {
  GameObject* arrow = Box("arrow", {0, 0, 0}, {1, 0.2f}, kLayerDefault, true);
  GameObject* goblin = Circle("goblin", {5, 0, 0}, 0.5f);
  Listen(arrow);
  Listen(goblin);

  EXPECT_TRUE(Step().empty());
  // The arrow reaches x 0.5 and the goblin now begins at 0.9 - 0.5 = 0.4, so they overlap. Moving
  // apart later writes nothing, but it ends the pair, and the last meeting is an enter again.
  goblin->SetLocalPosition({0.9f, 0, 0});
  EXPECT_EQ(Step(), (Names{"arrow enter goblin", "goblin enter arrow"}));
  EXPECT_EQ(Step(), (Names{"arrow stay goblin", "goblin stay arrow"}));
  EXPECT_EQ(Step(), (Names{"arrow stay goblin", "goblin stay arrow"}));
  goblin->SetLocalPosition({5, 0, 0});
  EXPECT_TRUE(Step().empty());
  goblin->SetLocalPosition({0, 0, 0});
  EXPECT_EQ(Step(), (Names{"arrow enter goblin", "goblin enter arrow"}));
}

// The step tests only shapes whose extents meet; in a crowd of turned boxes and circles, far
// from the origin where rounding is coarse and many circles just touch, it must still report
// exactly the pairs the shapes' own overlap tests find, in creation order.
TEST_F(PhysicsTest, CrowdGetsEveryOverlappingPairAndNoOther) {
  std::mt19937 random(7);
  std::vector<GameObject*> crowd = Crowd(60, random);
  // Eight circles of radius 0.5 stand 1 apart, from x 1000.5 to 1007.5, so neighbours have their
  // edges at the same place and rounding could tip the answer either way.
  for (int i = 0; i < 8; ++i) {
    const std::string name = "t" + std::to_string(i);
    crowd.push_back(Circle(name, {1000.5f + i, -499, 0}, 0.5f, kLayerEnemy, true));
    Listen(crowd.back());
  }
  std::set<std::pair<std::string, std::string>> last;
  const Names expected = Owed(crowd, last);
  // Guards against an empty comparison: two short lists would agree without testing much.
  EXPECT_GT(expected.size(), 40u) << "a crowd, not a scatter";
  EXPECT_EQ(Step(), expected);
}

// The step keeps the crowd's order along its sweep's axis from one step to the next; as
// members pass one another, leave, come back and join, every step must still report exactly
// the pairs the shapes' own tests find, entering or staying, in creation order. Halfway the
// crowd turns a quarter and spreads along y, so the sweep turns too.
TEST_F(PhysicsTest, CrowdMovingThroughItselfGetsEveryPairAtEveryStep) {
  std::mt19937 random(11);
  std::vector<GameObject*> crowd = Crowd(70, random);
  std::uniform_real_distribution<float> pace(-0.4f, 0.4f);
  std::vector<float> speed;
  for (size_t i = 0; i < crowd.size(); ++i) speed.push_back(pace(random));
  std::set<std::pair<std::string, std::string>> last;
  int laterEnters = 0;
  for (int step = 0; step < 40; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const Names owed = Owed(crowd, last);
    const Names got = Step();
    // Stops at the first difference, since every later step builds on the pairs remembered from
    // this one. All changes to the crowd come after this point, so the model and the engine have
    // looked at the same positions.
    ASSERT_EQ(got, owed);
    // In the first step every pair enters, so those are left out of the count.
    if (step > 0)
      for (const std::string& l : got) laterEnters += l.find(" enter ") != std::string::npos;
    constexpr int kTurn = 20;
    for (size_t i = 0; i < crowd.size(); ++i) {
      Vec3 at = crowd[i]->localPosition();
      // Swaps the distances from the middle at (1003, -499) between the axes: a member at (1005,
      // -498.5) goes to (1003.5, -497). The crowd was up to 6 wide and 2 high, and is now narrow
      // and tall.
      if (step == kTurn) at = {1003 + (at.y + 499), -499 + (at.x - 1003), 0};
      // A reference into the local copy of the position, so the addition below changes x before
      // the turn and y from the turn on.
      float& along = step < kTurn ? at.x : at.y;
      const float middle = step < kTurn ? 1003 : -499;
      along += speed[i];
      crowd[i]->SetLocalPosition(at);
      // Past 3 from the middle a member turns back, which keeps the crowd dense enough to go on
      // meeting.
      if (std::fabs(along - middle) > 3) speed[i] = -speed[i];
    }
    if (step == 5) crowd[4]->SetActive(false);
    if (step == 9) crowd[4]->SetActive(true);
    if (step == 7) crowd[8]->GetComponent<Collider2D>()->enabled = false;
    if (step == 13) crowd[8]->GetComponent<Collider2D>()->enabled = true;
    if (step == 11) {
      // Freed at once, so the next step must not reach for the object through an order or pairs
      // kept from this one. Both lists lose the same index to stay matched, and those before it, 4
      // and 8, still name the same members.
      engine_.world().Destroy(crowd[10]);
      engine_.world().FreeDestroyed();
      crowd.erase(crowd.begin() + 10);
      speed.erase(speed.begin() + 10);
    }
    if (step == 15) {
      // Added at the end of the list because it is the newest; Owed relies on the list being in
      // creation order.
      crowd.push_back(Circle("late", {1003, -499, 0}, 1, kLayerEnemy, true));
      Listen(crowd.back());
      speed.push_back(0.3f);
    }
  }
  EXPECT_GT(laterEnters, 40) << "members met anew as they moved";
}

// The queries find their candidates through a grid kept by the objects' moves; what they
// answer must be what a test of every collider in creation order answers, through moves of
// objects and of their parents, switching off and on, offsets changed (seen at the next step),
// colliders too large for a cell, and queries over more cells than the grid looks at.
TEST_F(PhysicsTest, QueriesThroughTheGridAnswerAsATestOfEveryCollider) {
  std::mt19937 random(27);
  std::uniform_real_distribution<float> field(-40, 40), size(0.1f, 3), turn(0, 360);
  std::vector<GameObject*> holders(6);
  for (GameObject*& h : holders) h = engine_.world().Create("holder");
  std::vector<Collider2D*> all;
  all.reserve(241);
  for (int i = 0; i < 240; ++i) {
    const Vec3 at{field(random), field(random), 0};
    const int layer = i % 3 == 0 ? kLayerArcher : kLayerEnemy;
    GameObject* o = i % 2 ? Circle("c" + std::to_string(i), at, size(random), layer)
                          : Box("b" + std::to_string(i), at, {size(random), size(random)}, layer);
    o->SetRotation(turn(random));
    // Hung with its local position kept, so that moving a holder later shifts this collider
    // without a call on its own object.
    if (i % 5 == 0) o->SetParent(holders[static_cast<size_t>(i) % holders.size()], false);
    if (i % 37 == 0) o->GetComponent<Collider2D>()->offset = {size(random), -size(random)};
    all.push_back(o->GetComponent<Collider2D>());
  }
  all.push_back(Box("wall", {0, 0, 0}, {200, 1})->GetComponent<Collider2D>());
  // The plain answer to compare with: each collider in creation order is tested by its mask bit,
  // by whether it takes part and by its own overlap test, with no grid involved.
  const auto everyCircle = [&](Vec2 centre, float radius, int mask) {
    std::vector<Collider2D*> found;
    for (Collider2D* c : all)
      if (((mask >> c->gameObject()->layer) & 1) && c->takesPart() &&
          c->OverlapCircle(centre, radius))
        found.push_back(c);
    return found;
  };
  const auto everyPoint = [&](Vec2 p, int mask) -> Collider2D* {
    for (Collider2D* c : all)
      if (((mask >> c->gameObject()->layer) & 1) && c->takesPart() && c->OverlapPoint(p)) return c;
    return nullptr;
  };
  std::vector<Collider2D*> found;
  std::uniform_int_distribution<size_t> pick(0, all.size() - 1);
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    for (int k = 0; k < 40; ++k) {
      GameObject* o = all[pick(random)]->gameObject();
      // Each step lies between -1.4 and 1.5 on either axis, so some objects cross into other cells
      // while others move within their own.
      o->SetLocalPosition({o->localPosition().x + size(random) - 1.5f,
                           o->localPosition().y + size(random) - 1.5f, 0});
    }
    holders[static_cast<size_t>(round) % holders.size()]->SetLocalPosition(
        {field(random) / 4, field(random) / 4, 0});
    // Switches on in even rounds and off in odd ones, whatever the object's present state, so some
    // of these calls change nothing.
    all[pick(random)]->gameObject()->SetActive(round % 2 == 0);
    if (round % 7 == 3) {
      // In contrast to a move, an offset given by assignment is taken up by the queries after a
      // physics step, so one is run before they are compared.
      all[pick(random)]->offset = {3, 1};
      PhysicsStep::Run(physics(), engine_.world());
    }
    for (int q = 0; q < 20; ++q) {
      const Vec2 centre{field(random), field(random)};
      // The first query of each round covers the whole field with a radius of 500; the others lie
      // between 0.2 and 6.
      const float radius = q == 0 ? 500 : size(random) * 2;
      const int mask = q % 2 ? kEnemies : kEnemies | kArchers;
      physics().OverlapCircleAll(centre, radius, mask, found);
      // Compares the pointers in order, so a missing collider, a duplicate or a wrong order fails
      // alike.
      ASSERT_EQ(found, everyCircle(centre, radius, mask));
      ASSERT_EQ(physics().OverlapPoint(centre, mask), everyPoint(centre, mask));
    }
  }
}

TEST_F(PhysicsTest, OnlyPairsWithATriggerGetCallbacks) {
  GameObject* a = Circle("a", {0, 0, 0}, 1);
  GameObject* b = Circle("b", {0.5f, 0, 0}, 1);
  Listen(a);
  Listen(b);
  EXPECT_TRUE(Step().empty());
  // One trigger of the two is enough, and both sides hear of it. The circles already overlapped in
  // the step before, but as no trigger was involved this counts as an enter.
  b->GetComponent<Collider2D>()->isTrigger = true;
  EXPECT_EQ(Step(), (Names{"a enter b", "b enter a"}));
}

TEST_F(PhysicsTest, OnlyMeetingLayersGetCallbacksAndANewSceneMeetsAllAgain) {
  engine_.scenes().Register(0, "Next", [] {});
  GameObject* archer = nullptr;
  const auto build = [&] {
    GameObject* arrow = Circle("arrow", {0, 0, 0}, 1, kLayerDefault, true);
    Circle("goblin", {0.5f, 0, 0}, 1, kLayerEnemy, true);
    archer = Circle("archer", {-0.5f, 0, 0}, 1, kLayerArcher, true);
    Listen(arrow);
  };
  build();
  // The pair names the enemy layer first while the arrow on the default layer is the older object,
  // so the order within a pair does not matter. The archer overlaps the arrow too, but its layer
  // is not listed.
  engine_.physics().MeetOnly({{kLayerEnemy, kLayerDefault}});
  EXPECT_EQ(Step(), (Names{"arrow enter goblin"}));
  EXPECT_EQ(CircleNames({0, 0}, 2, LayerMask({kLayerArcher})), (Names{"archer"}))
      << "queries see every layer";
  archer->layer = kLayerEnemy;
  EXPECT_EQ(Step(), (Names{"arrow stay goblin", "arrow enter archer"}))
      << "moved to a meeting layer, it joins";
  // The load does away with both the old objects and the restriction, so the rebuilt archer, back
  // on its own layer, now meets the arrow.
  engine_.LoadSceneNow(0);
  build();
  EXPECT_EQ(Step(), (Names{"arrow enter goblin", "arrow enter archer"}));
}

TEST_F(PhysicsTest, CallbacksGoToEveryEnabledBehaviourInPairOrder) {
  GameObject* castle = Box("castle", {0, 0, 0}, {2, 2}, kLayerDefault, true);
  GameObject* first = Circle("first", {0.5f, 0, 0}, 0.5f);
  GameObject* second = Circle("second", {-0.5f, 0, 0}, 0.5f);
  Listen(castle);
  // The middle one of three listeners is off, hence two castle lines for each pair and not three.
  Listen(castle)->enabled = false;
  Listen(castle);
  Listen(first);
  Listen(second);
  EXPECT_EQ(Step(), (Names{"castle enter first", "castle enter first", "first enter castle",
                           "castle enter second", "castle enter second", "second enter castle"}));
}

TEST_F(PhysicsTest, BehaviourAddedByACallbackHearsTheRestOfTheStep) {
  GameObject* castle = Box("castle", {0, 0, 0}, {2, 2}, kLayerDefault, true);
  Circle("first", {0.5f, 0, 0}, 0.5f);
  Circle("second", {-0.5f, 0, 0}, 0.5f);
  Listen(castle)->react = [this, castle](Collider2D*) {
    // Collider and first listener make two components, so the first callback adds one and the
    // count of three stops any more. The newcomer has no reaction of its own and still hears the
    // very pair during which it was added.
    if (castle->components().size() < 3) Listen(castle);
  };
  EXPECT_EQ(Step(), (Names{"castle enter first", "castle enter first", "castle enter second",
                           "castle enter second"}));
}

TEST_F(PhysicsTest, NoCallbacksWhileGameTimeIsStopped) {
  GameObject* castle = Box("castle", {0, 0, 0}, {2, 2}, kLayerDefault, true);
  Circle("goblin", {0, 0, 0}, 0.5f);
  Listen(castle);
  // Whole frames are run here instead of Step, so the log is not emptied in between. The overlap
  // during the stopped frames must not be remembered as met either: the first running frame
  // reports enter, not stay.
  engine_.time().timeScale = 0;
  engine_.Frame();
  engine_.Frame();
  EXPECT_TRUE(log_.empty());
  engine_.time().timeScale = 1;
  engine_.Frame();
  EXPECT_EQ(log_, (Names{"castle enter goblin"}));
  engine_.Frame();
  EXPECT_EQ(log_, (Names{"castle enter goblin", "castle stay goblin"}));
}

TEST_F(PhysicsTest, CallbackSwitchingTheOtherOffEndsItsPairsSafely) {
  GameObject* arrow = Circle("arrow", {0, 0, 0}, 0.5f, kLayerDefault, true);
  GameObject* goblin = Circle("goblin", {0.2f, 0, 0}, 0.5f);
  GameObject* witch = Circle("witch", {0.4f, 0, 0}, 0.5f, kLayerEnemy, true);
  Listen(arrow)->react = [](Collider2D* other) { other->gameObject()->SetActive(false); };
  Listen(arrow);
  Listen(goblin);
  Listen(witch);
  // The arrow's first behaviour switches the goblin off before the arrow's second behaviour
  // and the goblin hear of it, and the goblin's overlap with the witch is never reported;
  // then the witch goes the same way.
  EXPECT_EQ(Step(), (Names{"arrow enter goblin", "arrow enter witch"}));
  EXPECT_TRUE(Step().empty());
  // The witch stays off, and the goblin enters anew because it was out of play. The first listener
  // switches it off once more before the second hears of it, so there is a single line.
  goblin->SetActive(true);
  EXPECT_EQ(Step(), (Names{"arrow enter goblin"}));
}

TEST_F(PhysicsTest, CallbackDestroyingObjectsIsSafe) {
  GameObject* arrow = Circle("arrow", {0, 0, 0}, 0.5f, kLayerDefault, true);
  GameObject* goblin = Circle("goblin", {0.2f, 0, 0}, 0.5f);
  Circle("boss", {0.3f, 0, 0}, 0.5f);
  // Destroys the other object and also the one whose behaviour is running this very reaction. The
  // goblin's own callback and the arrow's pair with boss must both be dropped within the same
  // step.
  Listen(arrow)->react = [this, arrow](Collider2D* other) {
    engine_.world().Destroy(other->gameObject());
    engine_.world().Destroy(arrow);
  };
  Listen(goblin);
  EXPECT_EQ(Step(), (Names{"arrow enter goblin"}));
  // Frees the memory before the next step, which must hold no colliders or pairs left over from
  // the destroyed objects.
  engine_.world().FreeDestroyed();
  EXPECT_TRUE(Step().empty());
  EXPECT_EQ(CircleNames({0, 0}, 1, kEnemies), (Names{"boss"}));
}

TEST_F(PhysicsTest, CallbackLoadingASceneIsSafe) {
  engine_.scenes().Register(0, "Menu", [] {});
  GameObject* arrow = Circle("arrow", {0, 0, 0}, 0.5f, kLayerDefault, true);
  // The arrow outlives the load while goblin and boss go with the old scene. The pair with boss,
  // still to be reported in this step, must be dropped, and the next step finds the arrow with
  // nothing to meet.
  engine_.world().MarkPersistent(arrow);
  Circle("goblin", {0.2f, 0, 0}, 0.5f);
  Circle("boss", {0.3f, 0, 0}, 0.5f);
  Listen(arrow)->react = [this](Collider2D*) { engine_.LoadSceneNow(0); };
  EXPECT_EQ(Step(), (Names{"arrow enter goblin"}));
  EXPECT_TRUE(Step().empty());
}

TEST_F(PhysicsTest, SwitchedOffAndOnBetweenStepsEntersAgain) {
  GameObject* arrow = Circle("arrow", {0, 0, 0}, 0.5f, kLayerDefault, true);
  GameObject* goblin = Circle("goblin", {0.2f, 0, 0}, 0.5f);
  Listen(arrow);
  Step();
  // No step runs between off and on, so none can see the goblin missing. The switching itself has
  // to end the remembered pair, or this would read as a stay.
  goblin->SetActive(false);
  goblin->SetActive(true);
  EXPECT_EQ(Step(), (Names{"arrow enter goblin"}));
}

TEST_F(PhysicsTest, ObjectsCreatedInACallbackJoinAtTheNextStep) {
  GameObject* castle = Circle("castle", {0, 0, 0}, 1, kLayerDefault, true);
  Circle("goblin", {0, 0, 0}, 0.5f);
  Listen(castle)->react = [this](Collider2D*) {
    // The check by name limits this to one shield, as the reaction runs again for the stay and the
    // new enter in the second step. The first step does not report the shield although it overlaps
    // the castle.
    if (!engine_.world().Find("shield")) Circle("shield", {0, 0, 0}, 0.5f);
  };
  EXPECT_EQ(Step(), (Names{"castle enter goblin"}));
  EXPECT_EQ(Step(), (Names{"castle stay goblin", "castle enter shield"}));
}

TEST_F(PhysicsTest, CopyOfATemplateKeepsItsShape) {
  GameObject* shelf = engine_.world().CreateTemplate("arrow");
  auto* box = shelf->AddComponent<BoxCollider2D>();
  box->size = {0.5f, 0.1f};
  box->isTrigger = true;
  box->offset = {0.2f, 0};
  GameObject* copy = engine_.world().Instantiate(*shelf);
  const Collider2D* copied = copy->GetComponent<Collider2D>();
  EXPECT_EQ(copied->TypeName(), "BoxCollider2D");
  // The expected numbers are written as the same float literals the template was given, so they
  // convert just as the copy's own fields do and compare exactly.
  EXPECT_EQ(copied->Dump(), (nlohmann::json{{"isTrigger", true},
                                            {"enabled", true},
                                            {"offset", {0.2f, 0.0f}},
                                            {"size", {0.5f, 0.1f}}}));
}

}  // namespace
}  // namespace korvane
