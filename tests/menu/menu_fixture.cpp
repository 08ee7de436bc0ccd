/*
 * Builds an engine on a recording store and plays its menu scene with queued input and counted
 * frames. Start writes saved values and Rebuild loads scene 0 over them; Tap and Key queue input
 * and run the frame that takes it. The scene moves on only when a frame is run, so a test must run
 * enough of them before it checks what slides or loads.
 */
#include "menu_fixture.h"

#include "app/common/content_dirs.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/ui_elements.h"
#include "platform/world.h"
#include "scenes/game_scenes.h"

using korvane::GameObject;

korvane::EngineDef MenuTest::Def(RecordingStore*& store, int width, int height) {
  // The engine will own the store; the plain pointer handed back is taken before the move and is
  // good only while the engine lives.
  auto owned = std::make_unique<RecordingStore>();
  store = owned.get();
  korvane::EngineDef def;
  def.screenWidth = width;
  def.screenHeight = height;
  def.store = std::move(owned);
  return def;
}

// Def fills store_ while engine_ is being initialised, so store_ must stay declared before
// engine_: the other way round, its nullptr initialiser would run later and wipe the pointer.
MenuTest::MenuTest(int width, int height) : engine_(Def(store_, width, height)) {
  korvane::Log::Clear();
  korvane::Menu::level = 0;
  korvane::RegisterGameScenes(engine_, {korvane::DefaultContentDir()});
}

void MenuTest::Start(const Saved& saved) {
  // Adds to what the store already holds; a test that starts several times calls DeleteAll for a
  // clean one.
  for (const auto& [key, value] : saved) store().SetInt(key, value);
  Rebuild();
}

void MenuTest::StartAt(std::string_view mainButton, const Saved& saved) {
  Start(saved);
  if (Shown("TitleNotice")) Tap("TitleNotice");  // at the first start only
  Tap(mainButton);
  Frames(30);
}

void MenuTest::Rebuild() {
  engine_.LoadSceneNow(0);
  // Cleared after the load, so writes holds neither the saved values nor anything written while
  // the scene was built.
  store().writes.clear();
}

korvane::Menu& MenuTest::menu() {
  GameObject* o = engine_.world().Find("Menu");
  EXPECT_NE(o, nullptr) << "the menu scene has no Menu object";
  return *o->GetComponent<korvane::Menu>();
}

GameObject* MenuTest::Named(std::string_view name) const {
  for (GameObject* o : const_cast<korvane::Engine&>(engine_).world().objects())
    if (o->name == name && !o->isTemplate()) return o;
  ADD_FAILURE() << "no object named " << name;
  static GameObject* const none = nullptr;
  return none;
}

std::string MenuTest::TextOf(std::string_view name) const {
  return Named(name)->GetComponent<korvane::Text>()->text;
}

std::string MenuTest::PictureOf(std::string_view name) const {
  const korvane::Picture* p = Named(name)->GetComponent<korvane::Image>()->sprite;
  return p ? p->name : "";
}

void MenuTest::Tap(std::string_view name) {
  const auto* rect = Named(name)->GetComponent<korvane::RectTransform>();
  float l, b, r, t;
  rect->ScreenRect(l, b, r, t);
  const korvane::Vec2 centre{(l + r) / 2, (b + t) / 2};
  const GameObject* hit = engine_.ui().HitTest(centre, engine_.world());
  // A covered or off-screen element fails here and no press is queued.
  ASSERT_TRUE(hit && hit->name == name) << name << " is not the frontmost element at its centre";
  engine_.input().QueuePointer({korvane::PointerEvent::Kind::Down, centre});
  engine_.input().QueuePointer({korvane::PointerEvent::Kind::Up, centre});
  engine_.Frame();
}

void MenuTest::Key(std::string key) {
  engine_.input().QueueKey(std::move(key));
  engine_.Frame();
}

void MenuTest::Frames(int n) {
  for (int i = 0; i < n; ++i) engine_.Frame();
}
