// Objects: world transforms through the parents, active in the hierarchy, reparenting, names
// and the layer table.
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "platform/layers.h"
#include "platform/world.h"
#include "probe.h"

using korvane::GameObject;
using korvane::Vec3;

namespace {

using GameObjectTest = EngineTest;

// Allows 1e-5 on each axis, since the turned cases go through sines and cosines whose results need
// not be round floats.
void ExpectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Works a world position out from the object upwards: take the local position, then for each
// parent multiply by its scale, turn by its rotation and add its position. In the last case (1, 1)
// is stretched to (1, 3), turned by -90 to (3, -1) and moved to (3, 0); the root then makes it (6,
// 0), turns it to (0, 6) and moves it to (5, 6). Scaling after turning would give another result.
TEST_F(GameObjectTest, WorldPositionAppliesEachParentsScaleRotationAndPositionInTurn) {
  struct Level {
    Vec3 position, scale;
    float rotation;
  };
  struct Case {
    const char* what;
    std::vector<Level> chain;  // root first; the last is the object itself
    Vec3 world;
  };
  const Case cases[] = {
      {"scaled parent", {{{1, 2, 0}, {2, 2, 1}, 0}, {{1, 0, 0}, {1, 1, 1}, 0}}, {3, 2, 0}},
      {"turned parent", {{{1, 2, 0}, {1, 1, 1}, 90}, {{1, 0, 0}, {1, 1, 1}, 0}}, {1, 3, 0}},
      {"depth adds up unscaled",
       {{{0, 0, 1}, {0.3f, 0.3f, 0}, 0}, {{0, 0, 2}, {1, 1, 1}, 0}},
       {0, 0, 3}},
      // A unit facing left by its scale, whose arm is turned a quarter: the hand stays on the
      // arm's far end, above the unit's left side.
      {"hand on the turned arm of a mirrored unit",
       {{{0, 0, 0}, {-0.3f, 0.3f, 0}, 0}, {{1, 0, 0}, {1, 1, 1}, 90}, {{1, 0, 0}, {1, 1, 1}, 0}},
       {-0.3f, 0.3f, 0}},
      {"stretched and turned twice",
       {{{5, 0, 0}, {2, 1, 1}, 90}, {{0, 1, 0}, {1, 3, 1}, -90}, {{1, 1, 0}, {1, 1, 1}, 0}},
       {5, 6, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* obj = nullptr;
    for (const Level& l : c.chain) {
      // Each new part hangs under the one before. The first gets a null parent and so becomes the
      // root, and after the loop obj is the last of the chain.
      obj = world().Create("part", obj);
      obj->SetLocalPosition(l.position);
      obj->SetLocalScale(l.scale);
      obj->SetRotation(l.rotation);
    }
    ExpectNear(obj->position(), c.world);

    // SetPosition is the exact inverse, wherever the object hangs.
    obj->SetPosition({-1.5f, 2.25f, 0.5f});
    // Two of the chains have a parent whose z scale is 0, so a depth of 0.5 can be reached only
    // because depth is added and never scaled; an inverse that divided by that scale would fail
    // here.
    ExpectNear(obj->position(), {-1.5f, 2.25f, 0.5f});
    world().Destroy(obj->root());
  }
}

// Each object keeps the cosine and sine of its last angle: turning it again must move its parts.
TEST_F(GameObjectTest, TurningAgainMovesThePartsAgain) {
  GameObject* arm = world().Create("arm");
  GameObject* hand = world().Create("hand", arm);
  hand->SetLocalPosition({1, 0, 0});
  // Between 180 and 0 just the cosine changes, and between -90 and 90 just the sine, so leaving
  // either one stale puts the hand in the wrong place.
  for (float degrees : {90.0f, 180.0f, 0.0f, -90.0f, 90.0f}) {
    arm->SetRotation(degrees);
    const double r = degrees * std::numbers::pi / 180.0;
    ExpectNear(hand->position(),
               {static_cast<float>(std::cos(r)), static_cast<float>(std::sin(r)), 0});
  }
}

// One negative axis in the parent's scale reverses the direction of the child's own turn: 10 + 30
// = 40 becomes 10 - 30 = -20. The parent's own 10 keeps its sign.
TEST_F(GameObjectTest, MirroringParentTurnsItsChildrenTheOtherWay) {
  GameObject* unit = world().Create("unit");
  GameObject* arm = world().Create("arm", unit);
  arm->SetRotation(30);
  unit->SetRotation(10);
  EXPECT_FLOAT_EQ(arm->worldRotation(), 40);
  unit->SetLocalScale({-0.3f, 0.3f, 0});
  EXPECT_FLOAT_EQ(arm->worldRotation(), -20);
  // Unlike the depth of a position, the z scale is multiplied down the chain, so the parent's 0
  // reaches the arm.
  EXPECT_EQ(arm->lossyScale(), (Vec3{-0.3f, 0.3f, 0}));
}

// An object's own switch and its state in the hierarchy are separate: under the inactive shelf p
// still counts as active itself, which is why it comes back on when it leaves. Callbacks reach the
// parent before the child in both directions.
TEST_F(GameObjectTest, ReparentingUnderAnInactiveParentSwitchesTheSubtreeOff) {
  GameObject* shelf = world().Create("shelf");
  shelf->SetActive(false);
  Probe* p = AddProbe(world(), "p");
  AddProbe(world(), "q", p->gameObject());
  p->gameObject()->SetLocalPosition({2, 0, 0});
  // Drops whatever building the two probes noted, so that the journal holds just the effects of
  // reparenting.
  Journal().clear();

  p->gameObject()->SetParent(shelf);
  EXPECT_FALSE(p->gameObject()->activeInHierarchy());
  EXPECT_TRUE(p->gameObject()->activeSelf());
  p->gameObject()->SetParent(nullptr);
  EXPECT_EQ(Journal(), (Lines{"p.deactivate", "q.deactivate", "p.activate", "q.activate"}));
  EXPECT_EQ(p->gameObject()->position(), (Vec3{2, 0, 0})) << "the world position stays";

  // Child 0 is q, so this would close a loop of parents. The call has to leave p where it was, at
  // the root.
  p->gameObject()->SetParent(p->gameObject()->child(0));
  EXPECT_EQ(p->gameObject()->parent(), nullptr) << "an object cannot hang below itself";
}

// The flags that depend on the ancestors are kept between questions: every change above a
// grandchild must reach it at once, whichever object it is asked of first.
TEST_F(GameObjectTest, FlagsFromTheAncestorsFollowEveryChangeAtOnce) {
  GameObject* root = world().Create("root");
  GameObject* mid = world().Create("mid", root);
  GameObject* leaf = world().Create("leaf", mid);
  GameObject* other = world().Create("other");
  // The leaf is asked before mid, so its answer cannot depend on a question to mid having
  // refreshed the flags in between.
  const auto expect = [&](const char* after, bool active, bool screen) {
    SCOPED_TRACE(after);
    EXPECT_EQ(leaf->activeInHierarchy(), active);
    EXPECT_EQ(leaf->inScreenSpace(), screen);
    EXPECT_EQ(mid->activeInHierarchy(), active);
  };
  expect("built", true, false);
  root->SetActive(false);
  expect("root off", false, false);
  root->SetActive(true);
  expect("root on", true, false);
  other->SetScreenSpaceRoot(true);
  mid->SetParent(other);
  expect("moved under a screen-space root", true, true);
  other->SetActive(false);
  // The two flags are independent: switching the new root off leaves the leaf in screen space.
  expect("new root off", false, true);
  mid->SetParent(root);
  expect("moved back", true, false);
  root->SetScreenSpaceRoot(true);
  expect("root made screen-space", true, true);
  // The copy takes the screen-space setting with it and has its own chain, so destroying the
  // original below must not switch the copy off.
  GameObject* copy = world().Instantiate(*root);
  EXPECT_TRUE(copy->child(0)->child(0)->inScreenSpace());
  world().Destroy(root);
  // The leaf is still read after its root was destroyed: it then reports inactive but keeps its
  // screen-space flag.
  expect("destroyed", false, true);
  EXPECT_TRUE(copy->child(0)->child(0)->activeInHierarchy());
}

// Poses are kept between questions: a pose asked before a change above it (or of it) must
// come out, to the bit, as that of a twin never asked until after the change.
TEST_F(GameObjectTest, KeptPosesFollowEveryChangeAboveThem) {
  // A line of three objects, plus a separate root that some changes hang mid under.
  struct Chain {
    GameObject *root, *mid, *leaf, *elsewhere;
  };
  struct Case {
    const char* what;
    std::function<void(const Chain&)> change;
  };
  const Case cases[] = {
      {"root moved",
       [](const Chain& c) {
         c.root->SetLocalPosition({3.1f, -0.7f, 2});
       }},
      {"middle scaled",
       [](const Chain& c) {
         c.mid->SetLocalScale({-0.3f, 0.7f, 1});
       }},
      {"root turned", [](const Chain& c) { c.root->SetRotation(33.3f); }},
      {"leaf turned and placed",
       [](const Chain& c) {
         c.leaf->SetRotation(-12);
         c.leaf->SetPosition({0.25f, 9, 1});
       }},
      {"middle hung elsewhere", [](const Chain& c) { c.mid->SetParent(c.elsewhere, false); }},
      {"middle hung elsewhere, staying put", [](const Chain& c) { c.mid->SetParent(c.elsewhere); }},
      {"root moved twice",
       [](const Chain& c) {
         c.root->SetLocalPosition({1, 1, 0});
         // Asking between the two moves makes the object keep a pose from the first one, which the
         // second move has to discard again.
         c.leaf->position();
         c.root->SetLocalPosition({-1, 2, 0});
       }},
      {"under a screen-space root", [](const Chain& c) { c.root->SetScreenSpaceRoot(true); }},
  };
  // Gives the same chain on every call, so two chains differ only in what was asked of them and
  // when.
  const auto build = [&] {
    Chain c{world().Create("root"), nullptr, nullptr, world().Create("elsewhere")};
    c.mid = world().Create("mid", c.root);
    c.leaf = world().Create("leaf", c.mid);
    c.root->SetLocalPosition({1.3f, 0.2f, 0});
    c.root->SetRotation(10);
    c.mid->SetLocalPosition({0.7f, -2.9f, 1});
    c.mid->SetLocalScale({1.5f, 0.5f, 1});
    c.leaf->SetLocalPosition({0.1f, 0.3f, 0});
    c.elsewhere->SetLocalPosition({-4, 7, 0});
    c.elsewhere->SetRotation(71);
    return c;
  };
  for (const Case& c : cases) {
    // Runs each change twice, once after asking just for the leaf's position and once after asking
    // for whole poses, because a pose may have been kept in part or in full.
    for (const bool askedAll : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (askedAll ? ", whole pose asked" : ", position asked"));
      const Chain kept = build();
      if (askedAll) {
        kept.leaf->worldPose();
        kept.elsewhere->worldPose();
      } else {
        kept.leaf->position();
      }
      c.change(kept);
      const Chain twin = build();
      c.change(twin);
      // Compares with equality and no tolerance: both chains went through the same steps, so any
      // difference comes from a value kept too long.
      EXPECT_EQ(kept.leaf->position(), twin.leaf->position());
      EXPECT_EQ(kept.leaf->screenPosition(), twin.leaf->screenPosition());
      EXPECT_EQ(kept.leaf->lossyScale(), twin.leaf->lossyScale());
      EXPECT_EQ(kept.leaf->worldRotation(), twin.leaf->worldRotation());
      EXPECT_EQ(kept.mid->position(), twin.mid->position());
      // Clears both chains before the next round builds its own; the pointers in kept and twin
      // must not be used after this.
      world().ClearScene();
    }
  }
}

// Three objects that must be passed over share the name: an inactive one, a template, and an
// active one created after the match. A name nobody has gives null.
TEST_F(GameObjectTest, FindReturnsTheFirstActiveSceneObjectOfThatName) {
  GameObject* off = world().Create("Gate");
  off->SetActive(false);
  world().CreateTemplate("Gate");
  GameObject* on = world().Create("Gate");
  world().Create("Gate");
  EXPECT_EQ(world().Find("Gate"), on);
  EXPECT_EQ(world().Find("Tower"), nullptr);
}

// Names are matched by exact case, so "enemy" is 10 while "Enemy" and the empty name give -1. A
// mask has one bit for each layer number: 9 and 10 give 512 + 1024 = 1536, and no layers give 0.
TEST(LayersTest, LayerTableByNameAndMasksByNumber) {
  struct Case {
    const char* name;
    int layer;
  };
  const Case cases[] = {{"Default", 0}, {"Archer", 9}, {"enemy", 10}, {"Enemy", -1}, {"", -1}};
  for (const Case& c : cases) EXPECT_EQ(korvane::NameToLayer(c.name), c.layer) << c.name;
  EXPECT_EQ(korvane::LayerMask({korvane::kLayerArcher, korvane::kLayerEnemy}),
            (1 << 9) | (1 << 10));
  EXPECT_EQ(korvane::LayerMask({}), 0);
}

}  // namespace
