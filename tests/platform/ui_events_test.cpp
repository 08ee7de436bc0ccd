/*
 * Plays pointer input through the UI event system and checks which objects hear of it, in what
 * order and with what data: presses, drags, drops, button clicks, highlights and scrolling. UiTest
 * owns an Engine with one canvas; its helpers queue pointer events on the engine's input, and
 * Frame then turns them into handler calls. DragProbe, DropProbe and ButtonTarget write what they
 * receive to the shared Heard() list, so one comparison covers the order across several objects.
 * That list and the log outlive a test, so the fixture clears them before it starts, and tests
 * that loop over cases clear the list again for each case.
 */
#include "platform/ui_events.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/behaviour.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/host/draw_list.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "platform/ui_elements.h"
#include "platform/world.h"

namespace korvane {
namespace {

// What the handlers below heard, as "<object name> <event>", in order.
std::vector<std::string>& Heard() {
  static std::vector<std::string> heard;
  return heard;
}

// Filters by the ending with its leading space, so the event must be exactly "drop"; the order of
// the drops is kept.
std::vector<std::string> Drops() {
  std::vector<std::string> drops;
  for (const std::string& h : Heard())
    if (h.ends_with(" drop")) drops.push_back(h);
  return drops;
}

// Notes the stages of a press or drag and keeps a copy of each drag event, so that a test can look
// at the deltas once the gesture is over.
class DragProbe : public Behaviour,
                  public IPointerDownHandler,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IEndDragHandler,
                  public IPointerClickHandler {
  KORVANE_CLASS(DragProbe)
 public:
  // Left empty unless a test sets them, hence the checks before the calls: calling an empty
  // std::function throws.
  std::function<void(DragProbe&, const PointerEventData&)> onBeginDrag, onDrag;
  std::vector<PointerEventData> drags;

  void OnPointerDown(const PointerEventData&) override { Note("down"); }
  void OnBeginDrag(const PointerEventData& e) override {
    Note("begin-drag");
    // The hook comes last, after the note, because a test may have it destroy this very object;
    // nothing here touches the object afterwards.
    if (onBeginDrag) onBeginDrag(*this, e);
  }
  void OnDrag(const PointerEventData& e) override {
    Note("drag");
    drags.push_back(e);
    if (onDrag) onDrag(*this, e);
  }
  void OnEndDrag(const PointerEventData&) override { Note("end-drag"); }
  void OnPointerClick(const PointerEventData&) override { Note("click"); }

 private:
  void Note(const char* what) { Heard().push_back(gameObject()->name + " " + what); }
};
// The table stays empty because these handlers are reached through their interfaces and not by
// name.
KORVANE_DEFINE_CLASS(DragProbe) {}

// Keeps the last drop it received. The event is stored before the hook runs, so the record is
// complete whatever the hook does.
class DropProbe : public Behaviour, public IDropHandler {
  KORVANE_CLASS(DropProbe)
 public:
  std::function<void(const PointerEventData&)> onDrop;
  PointerEventData received;

  void OnDrop(const PointerEventData& e) override {
    Heard().push_back(gameObject()->name + " drop");
    received = e;
    if (onDrop) onDrop(e);
  }
};
KORVANE_DEFINE_CLASS(DropProbe) {}

// The receiving end of Button::onClick, whose bindings hold an object, a method name and a number.
// SelectLevel writes the number down, so a test can see that the right one arrived.
class ButtonTarget : public Behaviour {
  KORVANE_CLASS(ButtonTarget)
 public:
  void SelectLevel(int level) {
    Heard().push_back(gameObject()->name + " SelectLevel " + std::to_string(level));
  }
  void Close() { Heard().push_back(gameObject()->name + " Close"); }
};
// Bindings find a method by the name registered here; a name that is not in the table is logged
// when the button is clicked.
KORVANE_DEFINE_CLASS(ButtonTarget) {
  KORVANE_METHOD(c, SelectLevel);
  KORVANE_METHOD(c, Close);
}

// A canvas on a 1280x720 screen; elements are placed by their centre in screen pixels.
class UiTest : public testing::Test {
 protected:
  // The engine member is already built when this body runs, so a canvas can be created in its
  // world. GoogleTest makes a new fixture for each test, and with it a new engine.
  UiTest() {
    Heard().clear();
    Log::Clear();
    canvas = NewCanvas("Canvas");
  }

  // As a screen-space root the canvas lets its children's local positions be read as screen
  // pixels. A canvas created later lies in front of the earlier ones.
  GameObject* NewCanvas(const std::string& name) {
    GameObject* c = world().Create(name);
    c->SetScreenSpaceRoot(true);
    return c;
  }
  // An image element; under a parent element its centre is relative to the parent's centre.
  GameObject* Element(const std::string& name, Vec2 centre, Vec2 size,
                      GameObject* parent = nullptr) {
    // Without a parent the element goes directly on the canvas. With centre {100, 100} and size
    // {50, 50} it covers 75 to 125 on both axes.
    GameObject* o = world().Create(name, parent ? parent : canvas);
    o->SetLocalPosition({centre.x, centre.y, 0});
    o->AddComponent<RectTransform>()->size = size;
    o->AddComponent<Image>();
    return o;
  }

  // One pointer event per frame, as a backend delivers them.
  void Pointer(PointerEvent::Kind kind, Vec2 p) {
    engine.input().QueuePointer({kind, p});
    engine.Frame();
  }
  void Down(Vec2 p) { Pointer(PointerEvent::Kind::Down, p); }
  void Move(Vec2 p) { Pointer(PointerEvent::Kind::Move, p); }
  void Up(Vec2 p) { Pointer(PointerEvent::Kind::Up, p); }
  // A whole gesture within one frame: press, moves, release at the last point.
  void Gesture(std::vector<Vec2> path) {
    // The path needs at least one point. With a single point the press and release fall on the
    // same spot and no move is sent.
    engine.input().QueuePointer({PointerEvent::Kind::Down, path.front()});
    for (size_t i = 1; i < path.size(); ++i)
      engine.input().QueuePointer({PointerEvent::Kind::Move, path[i]});
    engine.input().QueuePointer({PointerEvent::Kind::Up, path.back()});
    engine.Frame();
  }
  // Asks for the hit directly, without queueing an event, so no handler hears of it.
  GameObject* HitAt(Vec2 p) { return engine.ui().HitTest(p, world()); }
  World& world() { return engine.world(); }

  Engine engine;
  GameObject* canvas = nullptr;
};

TEST_F(UiTest, DragDeliversPressThenBeginDragAfterMovementThenDragsThenDropBeforeEndDrag) {
  GameObject* icon = Element("Icon", {100, 100}, {50, 50});
  auto* probe = icon->AddComponent<DragProbe>();
  GameObject* slot = Element("Slot", {400, 100}, {80, 80});
  auto* drop = slot->AddComponent<DropProbe>();

  Down({100, 100});
  Move({103, 100});  // within the drag threshold: nothing yet
  EXPECT_EQ(Heard(), std::vector<std::string>({"Icon down"}));
  // Now 10 pixels from the press, which is past the threshold: this one move yields both the
  // begin-drag and the first drag.
  Move({110, 100});
  Move({400, 100});
  Up({400, 100});

  EXPECT_EQ(Heard(), std::vector<std::string>({"Icon down", "Icon begin-drag", "Icon drag",
                                               "Icon drag", "Slot drop", "Icon end-drag"}));
  ASSERT_EQ(probe->drags.size(), 2u);
  // A delta is measured from the previous pointer event, not from the press: 110 - 103 = 7, then
  // 400 - 110 = 290.
  EXPECT_FLOAT_EQ(probe->drags[0].delta.x, 7);
  EXPECT_FLOAT_EQ(probe->drags[1].delta.x, 290);
  EXPECT_EQ(drop->received.pointerDrag, icon);
  // The press position stays where the gesture began, while position follows the pointer to the
  // release.
  EXPECT_FLOAT_EQ(drop->received.pressPosition.x, 100);
  EXPECT_FLOAT_EQ(drop->received.position.x, 400);
  EXPECT_FALSE(engine.ui().dragging());
}

TEST_F(UiTest, DropGoesToTheFrontmostHitElementOrItsNearestAncestorWithADropHandler) {
  // Created first, so it lies behind the other elements, and it fills the screen: a drop that
  // passes through an element ends up here.
  Element("Background", {640, 360}, {1280, 720})->AddComponent<DropProbe>();
  GameObject* slot = Element("Slot", {400, 400}, {100, 100});
  slot->AddComponent<DropProbe>();
  // Has no drop handler itself. It covers 370 to 430 of a slot that covers 350 to 450, so a
  // release at 445 meets the slot's rim and one at 400 meets this icon.
  Element("SlotIcon", {0, 0}, {60, 60}, slot);
  // Hit but without a handler, on itself or above. The search climbs through parents and does not
  // go on to elements behind, so the Background hears nothing.
  Element("Panel", {800, 400}, {100, 100});
  Element("Glass", {1000, 400}, {100, 100})->GetComponent<Image>()->raycastTarget = false;
  Element("Icon", {100, 100}, {50, 50})->AddComponent<DragProbe>();

  struct Case {
    const char* where;
    Vec2 release;
    std::vector<std::string> drops;
  } cases[] = {
      {"on the slot's icon", {400, 400}, {"Slot drop"}},
      {"on the slot's rim", {445, 445}, {"Slot drop"}},
      {"on the field", {600, 200}, {"Background drop"}},
      {"on a panel that takes no drops", {800, 400}, {}},
      {"on an element that is not hit-tested", {1000, 400}, {"Background drop"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Heard().clear();
    // The middle point is 20 pixels from the press, enough to start the drag before the pointer
    // jumps to the release. The icon itself stays at 100, so it never covers the release point.
    Gesture({{100, 100}, {120, 100}, c.release});
    EXPECT_EQ(Drops(), c.drops);
    EXPECT_EQ(Heard().back(), "Icon end-drag");
  }
}

TEST_F(UiTest, AGroupThatStopsBlockingLetsTheDropReachTheElementBeneath) {
  Element("Slot", {400, 400}, {100, 100})->AddComponent<DropProbe>();
  GameObject* icon = Element("Icon", {100, 100}, {50, 50});
  // As a child it lies in front of the icon, so the press at 100 lands on it and reaches the
  // icon's handlers through its parent.
  Element("Frame", {0, 0}, {70, 70}, icon);  // a descendant the group covers too
  auto* group = icon->AddComponent<CanvasGroup>();
  auto* probe = icon->AddComponent<DragProbe>();
  // The icon follows the pointer, so it is under the pointer at the release.
  probe->onDrag = [](DragProbe& p, const PointerEventData& e) {
    p.gameObject()->SetLocalPosition({e.position.x, e.position.y, 0});
  };

  for (bool stopsBlocking : {false, true}) {
    SCOPED_TRACE(stopsBlocking ? "group stops blocking" : "group keeps blocking");
    Heard().clear();
    icon->SetLocalPosition({100, 100, 0});
    // Undoes what the previous round left behind; the group has to block again at the start, or
    // the press would not reach the icon.
    group->blocksRaycasts = true;
    // Captures the loop variable by reference, which holds because the hook is set anew in each
    // round before the gesture uses it.
    probe->onBeginDrag = [&](DragProbe&, const PointerEventData&) {
      group->blocksRaycasts = !stopsBlocking;
    };
    Gesture({{100, 100}, {120, 100}, {400, 400}});
    // While the group blocks, the release hits the icon's own subtree, which has no drop handler
    // above it, so the slot beneath gets nothing.
    EXPECT_EQ(Drops(),
              stopsBlocking ? std::vector<std::string>{"Slot drop"} : std::vector<std::string>{});
  }
}

TEST_F(UiTest, HitTestFindsTheFrontmostElementThatIsHitTested) {
  // Covers 100 to 300. The child reaches from 260 to 300 and Front from 150 to 250, which leaves
  // 120 to Back alone.
  GameObject* back = Element("Back", {200, 200}, {200, 200});
  Element("Child", {80, 80}, {40, 40}, back);
  Element("Front", {200, 200}, {100, 100});
  // Covers x from 450 to 750 and so lies behind Glass, Hidden and Disabled, and is found whenever
  // one of those is passed over.
  Element("Floor", {600, 200}, {300, 300});
  Element("Glass", {500, 200}, {60, 60})->GetComponent<Image>()->raycastTarget = false;
  Element("Hidden", {600, 200}, {60, 60})->SetActive(false);
  Element("Disabled", {700, 200}, {60, 60})->GetComponent<Image>()->enabled = false;
  Element("Under", {1000, 200}, {200, 200});
  GameObject* grouped = Element("Grouped", {1000, 200}, {100, 100});
  grouped->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  Element("Inside", {0, 0}, {50, 50}, grouped);
  GameObject* overlay = NewCanvas("Overlay");
  Element("Popup", {1000, 500}, {100, 100}, overlay);
  Element("Late", {1000, 500}, {100, 100});  // created later, but on the canvas behind

  struct Case {
    Vec2 at;
    const char* hit;  // null: nothing
  } cases[] = {
      {{200, 200}, "Front"},  // a later sibling is in front of an earlier one's subtree
      {{280, 280}, "Child"},  // a child is in front of its parent
      {{120, 120}, "Back"},   {{500, 200}, "Floor"},  // raycastTarget off
      {{600, 200}, "Floor"},                          // inactive
      {{700, 200}, "Floor"},                          // image disabled
      {{1000, 200}, "Under"},  // group not blocking: the element and its descendants
      {{1000, 500}, "Popup"},  // a later canvas is in front
      {{1250, 700}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.at.x << "," << c.at.y);
    GameObject* hit = HitAt(c.at);
    // A miss is given a name too, so a null hit is never dereferenced and a failure prints
    // readable names.
    EXPECT_EQ(hit ? hit->name : "nothing", c.hit ? c.hit : "nothing");
  }
}

TEST_F(UiTest, AnIconThatIsNotHitTestedCannotBeDragged) {
  // Lies under the icon and takes the press in its place. It has no drag handler, so no drag
  // starts and there is nothing to drop.
  Element("Slot", {100, 100}, {80, 80})->AddComponent<DropProbe>();
  GameObject* icon = Element("Icon", {100, 100}, {50, 50});
  icon->AddComponent<DragProbe>();
  icon->GetComponent<Image>()->raycastTarget = false;  // blacked out

  Gesture({{100, 100}, {130, 100}, {300, 300}});

  // The message is built only if the check fails, and then the list has a first entry; front() is
  // not called on an empty list.
  EXPECT_TRUE(Heard().empty()) << Heard().front();
}

TEST_F(UiTest, AButtonClickCallsEachBoundHandlerWithItsArgument) {
  GameObject* menu = world().Create("Menu");
  menu->AddComponent<ButtonTarget>();
  auto* button = Element("Level3", {100, 100}, {80, 40})->AddComponent<Button>();
  // Close takes no argument and is called all the same, with the 99 left unused. The last name is
  // not registered: it is logged, and the two bindings before it still run.
  button->onClick = {{menu, "SelectLevel", 3}, {menu, "Close", 99}, {menu, "Clsoe", 0}};

  Down({100, 100});
  Up({100, 100});

  EXPECT_EQ(Heard(), std::vector<std::string>({"Menu SelectLevel 3", "Menu Close"}));
  EXPECT_TRUE(
      Log::Contains("button Level3: no behaviour on \"Menu\" has the method \"Clsoe\" "
                    "registered for calls by name; add it to the class table"));
}

TEST_F(UiTest, AClickNeedsPressAndReleaseOnTheSameInteractableButton) {
  GameObject* menu = world().Create("Menu");
  menu->AddComponent<ButtonTarget>();
  GameObject* element = Element("Play", {100, 100}, {80, 40});
  // Covers 110 to 130 in x, within the button. A release there hits the label, and the click goes
  // to the button above it.
  Element("Label", {20, 0}, {20, 20}, element);
  auto* button = element->AddComponent<Button>();
  button->onClick = {{menu, "SelectLevel", 1}};

  // What counts is where the pointer is pressed and released; leaving the button in between does
  // not lose the click, as nothing here takes a drag.
  struct Case {
    const char* name;
    std::vector<Vec2> path;
    bool interactable;
    bool clicks;
  } cases[] = {
      {"press and release on it", {{100, 100}}, true, true},
      {"a small wobble", {{100, 100}, {103, 102}}, true, true},
      {"released on its label", {{90, 100}, {120, 100}}, true, true},
      {"off and back on", {{100, 100}, {400, 400}, {100, 100}}, true, true},
      {"released elsewhere", {{100, 100}, {400, 400}}, true, false},
      {"pressed elsewhere, released on it", {{400, 400}, {100, 100}}, true, false},
      {"not interactable", {{100, 100}}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Heard().clear();
    // Set for each case, since the button is shared and keeps the last value.
    button->interactable = c.interactable;
    Gesture(c.path);
    EXPECT_EQ(Heard().size(), c.clicks ? 1u : 0u);
  }
}

// A mouse resting on a button highlights it; a finger never rests without a press, so a touch
// leaves no highlight behind.
TEST_F(UiTest, APointerRestingOnAButtonWithoutAPressHighlightsIt) {
  GameObject* element = Element("Play", {100, 100}, {80, 40});
  Element("Label", {20, 0}, {20, 20}, element);
  auto* button = element->AddComponent<Button>();
  Element("Plain", {400, 100}, {80, 40});

  Move({120, 100});
  EXPECT_TRUE(button->highlighted) << "over its label, a child of the button";
  // Play is the first element on the canvas, so its image is the first to be drawn.
  const DrawItem& drawn = engine.drawList().items().front();
  EXPECT_FLOAT_EQ(drawn.width, 80 * Button::kHighlightScale);
  EXPECT_FLOAT_EQ(drawn.x, 100) << "it grows about its centre";
  Move({400, 100});
  EXPECT_FALSE(button->highlighted) << "an element that is no button";
  Move({100, 100});
  Down({100, 100});
  EXPECT_FALSE(button->highlighted) << "a press ends it";
  Up({100, 100});
  EXPECT_FALSE(button->highlighted) << "until the pointer moves again";
  // The gesture ends on the button, but its moves come between press and release and therefore do
  // not count as resting.
  Gesture({{400, 100}, {100, 100}});
  EXPECT_FALSE(button->highlighted) << "a touch moves only while it presses";

  Move({100, 100});
  button->interactable = false;
  // No pointer event is queued here: the highlight has to go because the button changed, not
  // because the pointer did.
  engine.Frame();
  EXPECT_FALSE(button->highlighted);
  Move({101, 100});
  EXPECT_FALSE(button->highlighted) << "a button that takes no press shows none";
  button->interactable = true;
  Move({100, 100});
  element->SetActive(false);
  engine.Frame();
  element->SetActive(true);
  // Checked before another frame runs, so the highlight must have been dropped while the button
  // was off.
  EXPECT_FALSE(button->highlighted) << "switched off under the pointer, it comes back plain";
}

TEST_F(UiTest, CopiesOfATemplateCallAndScrollTheirOwnObjects) {
  GameObject* dialog = world().CreateTemplate("Dialog");
  dialog->SetScreenSpaceRoot(true);
  dialog->AddComponent<ButtonTarget>();
  GameObject* ok = world().Create("OK", dialog);
  ok->SetLocalPosition({100, 100, 0});
  ok->AddComponent<RectTransform>();
  ok->AddComponent<Image>();
  // Binds the button to the template's own root. Instantiate has to redirect this to the copy, and
  // likewise the list's content below.
  ok->AddComponent<Button>()->onClick = {{dialog, "Close", 0}};
  GameObject* list = world().Create("List", dialog);
  list->AddComponent<ScrollRect>()->content = world().Create("Items", list);

  GameObject* copy = world().Instantiate(*dialog);
  Gesture({{100, 100}});

  // A binding still aimed at the template would read "Dialog Close", without the (Clone).
  EXPECT_EQ(Heard(), std::vector<std::string>({"Dialog(Clone) Close"}));
  EXPECT_EQ(copy->FindChild("List")->GetComponent<ScrollRect>()->content,
            copy->FindChild("List")->FindChild("Items"));
}

TEST_F(UiTest, AScrollViewMovesItsContentAlongItsAxesWithinBoundsUnlessDisabled) {
  GameObject* map = Element("Map", {640, 360}, {400, 300});
  auto* scroll = map->AddComponent<ScrollRect>();
  // The content is 1200 wide in a view of 400, so it may shift by (1200 - 400) / 2 = 400 to either
  // side before an edge shows.
  GameObject* content = Element("Content", {0, 0}, {1200, 300}, map);
  scroll->content = content;
  scroll->vertical = false;

  struct Case {
    const char* name;
    bool enabled;
    Vec2 drag;
    float contentX;
  } cases[] = {
      {"follows the pointer", true, {-100, 50}, -100},
      {"stops at its right edge", true, {-1000, 0}, -400},
      {"stops at its left edge", true, {1000, 0}, 400},
      {"disabled", false, {-100, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Back to the centre, because the earlier case left the content shifted and the expected
    // values count from 0.
    content->SetLocalPosition({0, 0, 0});
    scroll->enabled = c.enabled;
    // The halfway point starts the drag and the last one completes it. For -1000 the pointer even
    // leaves the screen at x = -360, and the content still stops at its bound.
    Gesture(
        {{640, 360}, {640 + c.drag.x / 2, 360 + c.drag.y / 2}, {640 + c.drag.x, 360 + c.drag.y}});
    EXPECT_FLOAT_EQ(content->localPosition().x, c.contentX);
    EXPECT_FLOAT_EQ(content->localPosition().y, 0);
  }
}

TEST_F(UiTest, DraggingALevelMarkerScrollsTheMapInsteadOfSelectingTheLevel) {
  GameObject* menu = world().Create("Menu");
  menu->AddComponent<ButtonTarget>();
  GameObject* map = Element("Map", {640, 360}, {400, 300});
  auto* scroll = map->AddComponent<ScrollRect>();
  scroll->content = Element("Content", {0, 0}, {1200, 300}, map);
  // Sits on the content and moves with it. A button takes no drags, so a drag that starts here
  // goes up to the map's scroll view.
  GameObject* marker = Element("Marker5", {0, 0}, {60, 60}, scroll->content);
  marker->AddComponent<Button>()->onClick = {{menu, "SelectLevel", 5}};

  // The marker follows the pointer, so press and release are both on it; what holds the click back
  // is that the gesture became a drag.
  Gesture({{640, 360}, {600, 360}, {540, 360}});
  EXPECT_TRUE(Heard().empty());
  EXPECT_FLOAT_EQ(scroll->content->localPosition().x, -100);

  // The map has shifted by 100, so the marker's centre is now at 540 and a plain press there
  // selects the level.
  Gesture({{540, 360}});
  EXPECT_EQ(Heard(), std::vector<std::string>({"Menu SelectLevel 5"}));
}

TEST_F(UiTest, HandlersOnObjectsSwitchedOffOrDestroyedDuringAGestureAreNotCalled) {
  struct Case {
    const char* name;
    // Sets hooks that switch off or destroy an object in the middle of the gesture. The hooks run
    // after arrange has returned, so they copy the object pointers.
    std::function<void(GameObject* icon, GameObject* slot, World& world)> arrange;
    std::vector<std::string> heard;
  } cases[] = {
      {"the drop switches the dragged icon off",
       [](GameObject* icon, GameObject* slot, World&) {
         slot->GetComponent<DropProbe>()->onDrop = [icon](const PointerEventData&) {
           icon->SetActive(false);
         };
       },
       {"Icon down", "Icon begin-drag", "Icon drag", "Slot drop"}},
      {"the drag destroys the icon",
       [](GameObject* icon, GameObject*, World& world) {
         // Destroyed at the begin-drag, the icon misses the drag that the same move would have
         // brought, and the release produces neither drop nor end-drag.
         icon->GetComponent<DragProbe>()->onBeginDrag =
             [&world](DragProbe& p, const PointerEventData&) { world.Destroy(p.gameObject()); };
       },
       {"Icon down", "Icon begin-drag"}},
      {"the slot is switched off before the release",
       [](GameObject* icon, GameObject* slot, World&) {
         // With the slot off, the release finds the Background behind it, and the drag ends in the
         // usual way.
         icon->GetComponent<DragProbe>()->onBeginDrag =
             [slot](DragProbe&, const PointerEventData&) { slot->SetActive(false); };
       },
       {"Icon down", "Icon begin-drag", "Icon drag", "Background drop", "Icon end-drag"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Heard().clear();
    // Holds the elements of one case, so that a single Destroy removes them and no leftover
    // Background or hook reaches the next case.
    GameObject* scene = world().Create("Case", canvas);
    Element("Background", {640, 360}, {1280, 720}, scene)->AddComponent<DropProbe>();
    GameObject* slot = Element("Slot", {400, 400}, {100, 100}, scene);
    slot->AddComponent<DropProbe>();
    GameObject* icon = Element("Icon", {100, 100}, {50, 50}, scene);
    icon->AddComponent<DragProbe>();
    c.arrange(icon, slot, world());

    Down({100, 100});
    // One long move crosses the threshold and gives begin-drag and drag together.
    Move({400, 400});
    Up({400, 400});

    EXPECT_EQ(Heard(), c.heard);
    world().Destroy(scene);
    engine.Frame();
  }
}

}  // namespace
}  // namespace korvane
