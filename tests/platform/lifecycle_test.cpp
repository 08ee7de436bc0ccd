// The lifecycle order of objects and behaviours: scene build, activation, play-time creation,
// copies of templates and Destroy.
#include <algorithm>

#include "platform/host/timed_calls.h"
#include "platform/physics2d.h"
#include "platform/scene_manager.h"
#include "platform/world.h"
#include "probe.h"

using korvane::GameObject;

namespace {

using LifecycleTest = EngineTest;

// Creation and activation run as a pair for one object at a time, and no start runs until the last
// object has had its pair. C is switched off while the scene is still being built, so it appears
// in neither list.
TEST_F(LifecycleTest, SceneBuildCreatesInObjectOrderThenStartsBeforeTheFirstFrame) {
  StartScene([&] {
    auto* a = AddProbe(world(), "A");
    AddProbe(world(), "B", a->gameObject());
    AddProbe(world(), "C")->gameObject()->SetActive(false);
    AddProbe(world(), "D");
    EXPECT_TRUE(Journal().empty()) << "adding objects to a scene being built runs no hooks";
  });
  EXPECT_EQ(Journal(), (Lines{"A.create", "A.activate", "B.create", "B.activate", "D.create",
                              "D.activate", "A.start", "B.start", "D.start"}));
  Journal().clear();
  engine.Frame();
  EXPECT_EQ(Journal(), (Lines{"A.frame", "B.frame", "D.frame"}));
}

TEST_F(LifecycleTest, ObjectBuiltInactiveIsCreatedJustBeforeItsFirstActivation) {
  GameObject* c = nullptr;
  StartScene([&] {
    AddProbe(world(), "A")->quiet = true;
    c = AddProbe(world(), "C")->gameObject();
    c->SetActive(false);
  });
  Journal().clear();
  Frames(3);
  EXPECT_TRUE(Journal().empty());

  c->SetActive(true);
  // Both hooks have run by the time SetActive returns, with no frame in between; the start is left
  // for the next frame.
  EXPECT_EQ(Journal(), (Lines{"C.create", "C.activate"}));
  engine.Frame();
  // Once created and started, the object gets just the deactivate and activate hooks for being
  // switched off and on.
  c->SetActive(false);
  c->SetActive(true);
  EXPECT_EQ(Journal(),
            (Lines{"C.create", "C.activate", "C.start", "C.frame", "C.deactivate", "C.activate"}));
}

TEST_F(LifecycleTest, ObjectActivatedDuringAnothersCreationStepIsCreatedInsideIt) {
  StartScene([&] {
    GameObject* early = AddProbe(world(), "Early")->gameObject();
    early->SetActive(false);
    auto* a = AddProbe(world(), "A");
    GameObject* late = AddProbe(world(), "Late")->gameObject();
    late->SetActive(false);
    GameObject* off = AddProbe(world(), "Off")->gameObject();
    // The pointers are captured by value because this reaction runs after the building lambda has
    // returned and its locals are gone. Each SetActive(true) runs a whole create and activate pair
    // inside A's creation step, which is why A.activate comes after both pairs.
    a->onCreate = [=](Probe&) {
      late->SetActive(true);
      early->SetActive(true);
      off->SetActive(false);
    };
  });
  // Starts keep object order ("Early" first) although "Early" was created second; "Off" was
  // switched off before its turn, so it never ran a hook.
  EXPECT_EQ(Journal(),
            (Lines{"A.create", "Late.create", "Late.activate", "Early.create", "Early.activate",
                   "A.activate", "Early.start", "A.start", "Late.start"}));
}

TEST_F(LifecycleTest, DeactivatingAParentRunsItsChildrensHooksParentFirst) {
  GameObject *parent = nullptr, *child = nullptr, *offChild = nullptr;
  StartScene([&] {
    parent = AddProbe(world(), "P")->gameObject();
    child = AddProbe(world(), "Q", parent)->gameObject();
    offChild = AddProbe(world(), "R", parent)->gameObject();
    offChild->SetActive(false);
  });
  Journal().clear();

  parent->SetActive(false);
  EXPECT_EQ(Journal(), (Lines{"P.deactivate", "Q.deactivate"}));
  // The child's own switch stays on while its parent is off; activeInHierarchy takes the parent
  // into account as well. That kept switch is what brings Q back when P is switched on.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  engine.Frame();
  parent->SetActive(true);
  EXPECT_EQ(Journal(), (Lines{"P.deactivate", "Q.deactivate", "P.activate", "Q.activate"}));
  // R was off by its own switch from the start, so the parent's return does not reach it and even
  // its creation is still to come.
  EXPECT_FALSE(offChild->GetComponent<Probe>()->created());
}

TEST_F(LifecycleTest, BehaviourCreatedDuringPlayStartsInTheNextFrameBeforeItsFirstFrameStep) {
  StartScene([&] {
    auto* a = AddProbe(world(), "A");
    a->quiet = true;
    a->onFrame = [&](Probe&) {
      // The condition holds in the second Frame call below, so N is made in the middle of that
      // frame's pass. It comes after A in object order, yet its first frame step must wait until
      // it has been started.
      if (engine.time().frame() == 1) AddProbe(world(), "N");
    };
  });
  engine.Frame();
  Journal().clear();
  engine.Frame();
  EXPECT_EQ(Journal(), (Lines{"N.create", "N.activate"}));
  Journal().clear();
  engine.Frame();
  EXPECT_EQ(Journal(), (Lines{"N.start", "N.frame"}));
}

TEST_F(LifecycleTest, ABehaviourAddedToAnOlderObjectMidPassLeavesTheRestOfThePassInOrder) {
  GameObject* plain = nullptr;
  StartScene([&] {
    AddProbe(world(), "A");
    plain = world().Create("plain");
    AddProbe(world(), "C")->onFrame = [&](Probe&) {
      if (engine.time().frame() != 1) return;
      // The label is set before AddComponent takes the probe, because plain is already in play and
      // the create and activate hooks write the label as the probe joins.
      auto late = std::make_unique<Probe>();
      late->label = "L";
      // plain stands before C in object order, so L lands ahead of the point the pass has reached.
      // A pass that counted positions would find C shifted into the next place and run it twice;
      // the expected list has C and D once each, and L first steps in the next frame, between A
      // and C.
      plain->AddComponent(std::move(late));
      AddProbe(world(), "N");
    };
    AddProbe(world(), "D");
  });
  engine.Frame();
  Journal().clear();
  engine.Frame();
  EXPECT_EQ(Journal(), (Lines{"A.frame", "C.frame", "L.create", "L.activate", "N.create",
                              "N.activate", "D.frame"}));
  Journal().clear();
  engine.Frame();
  EXPECT_EQ(Journal(),
            (Lines{"L.start", "N.start", "A.frame", "L.frame", "C.frame", "D.frame", "N.frame"}));
}

TEST_F(LifecycleTest, HooksStayPairedWhenACreationStepChangesItsOwnObject) {
  struct Case {
    const char* what;
    std::function<void(Probe&)> firstCreate;
    std::vector<std::string> expected;  // from SetActive(true) of the object built inactive
  };
  // In the first case the object is off again when one's creation step returns, so one is not
  // activated and two is not even created. In the second, extra is created and activated inside
  // one's creation step, ahead of two, although two was added to the object earlier.
  const Case cases[] = {
      {"switches its own object off",
       [](Probe& p) { p.gameObject()->SetActive(false); },
       {"one.create"}},
      {"adds a component to its object",
       [](Probe& p) {
         auto extra = std::make_unique<Probe>();
         extra->label = "extra";
         p.gameObject()->AddComponent(std::move(extra));
       },
       {"one.create", "extra.create", "extra.activate", "one.activate", "two.create",
        "two.activate"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* obj = world().Create("obj");
    obj->SetActive(false);
    auto one = std::make_unique<Probe>();
    one->label = "one";
    one->onCreate = c.firstCreate;
    obj->AddComponent(std::move(one));
    obj->AddComponent<Probe>()->label = "two";
    Journal().clear();

    obj->SetActive(true);
    EXPECT_EQ(Journal(), c.expected);
    // Every activation is matched by exactly one deactivation.
    const auto activations =
        std::count_if(Journal().begin(), Journal().end(),
                      [](const std::string& l) { return l.ends_with(".activate"); });
    Journal().clear();
    obj->SetActive(false);
    // The first case counted no activation, so switching off an object that is already off must
    // write nothing; the second counted three (extra, one, two) and must now write three lines.
    EXPECT_EQ(static_cast<std::ptrdiff_t>(Journal().size()), activations);
    world().Destroy(obj);
  }
}

TEST_F(LifecycleTest, InstantiateCopiesATemplateWithReferencesRepointedToTheCopy) {
  GameObject *tmpl = nullptr, *bar = nullptr, *outside = nullptr;
  StartScene([&] {
    outside = world().Create("Castle");
    tmpl = world().CreateTemplate("Goblin");
    tmpl->tag = "enemy";
    tmpl->layer = 10;
    bar = world().Create("Bar", tmpl);
    bar->SetLocalPosition({0, 1, 0});
    auto* p = tmpl->AddComponent<Probe>();
    p->label = "Goblin";
    p->target = bar;
    auto* q = bar->AddComponent<Probe>();
    q->label = "Bar";
    q->target = outside;
  });
  Frames(2);
  EXPECT_TRUE(Journal().empty()) << "templates never run hooks";
  EXPECT_EQ(world().Find("Goblin"), nullptr) << "templates take no part in queries";

  GameObject* copy = world().Instantiate(*tmpl, {3, 0, 0}, 0);
  EXPECT_EQ(copy->name, "Goblin(Clone)");
  EXPECT_EQ(copy->tag, "enemy");
  EXPECT_EQ(copy->layer, 10);
  EXPECT_EQ(copy->parent(), nullptr);
  GameObject* copiedBar = copy->FindChild("Bar");
  ASSERT_NE(copiedBar, nullptr);
  EXPECT_NE(copiedBar, bar);
  // The copy is placed at (3, 0, 0) and its Bar keeps the local (0, 1, 0), which gives (3, 1, 0).
  EXPECT_EQ(copiedBar->position(), (korvane::Vec3{3, 1, 0}));
  EXPECT_EQ(copy->GetComponent<Probe>()->target, copiedBar) << "a reference inside the template";
  EXPECT_EQ(copiedBar->GetComponent<Probe>()->target, outside) << "a reference outside it";
  EXPECT_EQ(tmpl->GetComponent<Probe>()->target, bar);
  EXPECT_EQ(Journal(), (Lines{"Goblin.create", "Goblin.activate", "Bar.create", "Bar.activate"}));

  Journal().clear();
  engine.Frame();
  EXPECT_EQ(Journal(), (Lines{"Goblin.start", "Bar.start", "Goblin.frame", "Bar.frame"}));
}

TEST_F(LifecycleTest, CopyOfARunningObjectHasItsOwnStartAndPlacementBeforeItsHooks) {
  Probe* running = nullptr;
  StartScene([&] { running = AddProbe(world(), "Archer"); });
  running->quiet = true;
  engine.Frame();
  korvane::Vec3 seenAtCreation;
  // The reaction is set after this probe's own creation step, so it first runs in the copy, which
  // takes it along with the other fields. The copy is quiet too, so its frame step leaves no entry
  // below.
  running->onCreate = [&](Probe& p) { seenAtCreation = p.gameObject()->position(); };
  Journal().clear();

  GameObject* copy = world().Instantiate(*running->gameObject(), {-2, 4, 0}, 30);
  engine.Frame();
  EXPECT_EQ(seenAtCreation, (korvane::Vec3{-2, 4, 0}));
  EXPECT_EQ(copy->rotation(), 30);
  EXPECT_EQ(Journal(), (Lines{"Archer.create", "Archer.activate", "Archer.start"}));
}

TEST_F(LifecycleTest, DestroyedObjectTakesNoFurtherPartAtOnce) {
  GameObject* victim = nullptr;
  StartScene([&] {
    AddProbe(world(), "Killer")->onFrame = [&](Probe&) {
      // After the kill the pointer is null, so the ten later frames do not reach for an object
      // that has been freed.
      if (!victim) return;
      world().Destroy(victim);
      EXPECT_TRUE(victim->destroyed());
      // A timed call asked of an already destroyed behaviour must not stay queued either; the
      // pending count of 0 checks it together with the repeating call.
      victim->GetComponent<Probe>()->Invoke(KORVANE_METHOD_NAME(Probe::Tick), 0);
      victim = nullptr;
    };
    victim = AddProbe(world(), "Victim")->gameObject();
    AddProbe(world(), "Child", victim);
    // With a delay of 0 the call falls due in the very frame in which Killer strikes, so a Tick
    // would show if Destroy left it queued. Killer is older, so its frame step comes before the
    // victim's.
    victim->GetComponent<Probe>()->InvokeRepeating(KORVANE_METHOD_NAME(Probe::Tick), 0, 0.1f);
  });
  Journal().clear();
  engine.Frame();
  EXPECT_EQ(Journal(), (Lines{"Killer.frame", "Victim.deactivate", "Child.deactivate"}))
      << "no per-frame step nor timed call of the destroyed objects in the same frame";
  EXPECT_EQ(engine.timedCalls().pendingCount(), 0u);
  EXPECT_EQ(world().Find("Victim"), nullptr);

  Frames(10);  // the objects are freed; nothing of theirs may run now
  for (const GameObject* o : world().objects()) EXPECT_NE(o->name, "Child");
}

}  // namespace

namespace {
// A template (a probe with a circle collider, and a probed part) copied in the middle of play
// after other objects came; with `prepared`, its copy was made as the scene was built. What
// can be seen of the copy: the journal, the objects in order with their ids' order, a query's
// order and the copy's references.
Lines CopyInPlay(bool prepared) {
  korvane::Engine engine;
  Journal().clear();
  GameObject* tmpl = nullptr;
  engine.scenes().Register(0, "Test", [&] {
    tmpl = engine.world().CreateTemplate("Boss");
    tmpl->AddComponent<korvane::CircleCollider2D>();
    auto* p = tmpl->AddComponent<Probe>();
    p->label = "Boss";
    p->target = AddProbe(engine.world(), "Crown", tmpl)->gameObject();
    engine.world().Create("Before")->AddComponent<korvane::CircleCollider2D>();
    // Two copies are prepared and one is handed out, so the spare must stay out of the object list
    // and the query as well, or the two runs would differ.
    if (prepared) engine.world().PrepareCopies(*tmpl, 2);
  });
  engine.LoadSceneNow(0);
  engine.Frame();
  // This object comes after the preparation but before the handing out. A prepared copy that kept
  // its early place or id would be listed ahead of it, or print BEFORE.
  engine.world().Create("After")->AddComponent<korvane::CircleCollider2D>();
  Note("before the copy");
  GameObject* copy = engine.world().Instantiate(*tmpl, {0.5f, 0, 0}, 0);
  engine.Frame();
  Lines seen = Journal();
  std::uint64_t lastId = 0;
  for (const GameObject* o : engine.world().objects()) {
    if (o->isTemplate()) continue;
    seen.push_back(o->name + (o->id() > lastId ? " after" : " BEFORE") + " the last");
    lastId = o->id();
  }
  std::vector<korvane::Collider2D*> found;
  engine.physics().OverlapCircleAll({0, 0}, 1, ~0, found);
  for (const korvane::Collider2D* c : found) seen.push_back("found " + c->gameObject()->name);
  seen.push_back(copy->GetComponent<Probe>()->target == copy->FindChild("Crown")
                     ? "refers to its own crown"
                     : "refers elsewhere");
  return seen;
}
}  // namespace

// A copy prepared as the scene is built is in nothing until it is handed out, and then it is
// just what a copy made at that moment would be.
TEST(PreparedCopyTest, HandedOutItIsTheCopyThatWouldHaveBeenMadeThen) {
  const Lines fresh = CopyInPlay(false);
  EXPECT_EQ(CopyInPlay(true), fresh);
  EXPECT_EQ(fresh, (Lines{"before the copy", "Boss.create", "Boss.activate", "Crown.create",
                          "Crown.activate", "Boss.start", "Crown.start", "Boss.frame",
                          "Crown.frame", "Before after the last", "After after the last",
                          "Boss(Clone) after the last", "Crown after the last", "found Before",
                          "found After", "found Boss(Clone)", "refers to its own crown"}));
}
