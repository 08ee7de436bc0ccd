// Every text of every screen, in every language (the long ones, German and Russian, first), at
// a phone's 844x390: it fits the box it is given (shrunk no further than its floor) and lies
// over no control but its own and over no other text. The widths are the glyph pages' own.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/common/app_options.h"
#include "app/common/content_dirs.h"
#include "battle/battle_moments.h"
#include "battle/game_manager.h"
#include "battle/ui_manager.h"
#include "menu/achievements.h"
#include "menu/achievements_panel.h"
#include "menu/bestiary.h"
#include "menu/challenge.h"
#include "menu/menu.h"
#include "menu/notice.h"
#include "menu/progress_keys.h"
#include "menu/progress_panel.h"
#include "menu/settings_panel.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/languages.h"
#include "platform/settings_store.h"
#include "platform/ui_elements.h"
#include "platform/ui_events.h"
#include "platform/words.h"
#include "platform/world.h"
#include "scenes/battle_scene.h"
#include "scenes/game_scenes.h"
#include "scenes/menu_scene.h"

namespace korvane {
namespace {

// Opens each listed state of the menu and battle in each language and checks where its texts would
// be drawn. Game builds a fresh engine with a forced language, the test loads a scene, a screen's
// open function brings up the state, and a few frames settle it. ExpectTextsFit then walks the
// world once to collect visible controls and texts, and a second time over the collected texts to
// compare them with the screen, the controls, neighbouring icons and each other. The battle test
// also drives the static Menu::level and Challenge::level, which must be set before the load.
struct Box {
  float left, bottom, right, top;
  // Boxes overlap only when they intrude by more than `by` pixels on both axes. With by = 1, spans
  // 0 to 10 and 9 to 20 do not overlap, as 9 + 1 is not below 10, while 0 to 10 and 8 to 20 do.
  // With 0, merely touching edges still do not count.
  bool Overlaps(const Box& o, float by = 1) const {
    return left + by < o.right && o.left + by < right && bottom + by < o.top && o.bottom + by < top;
  }
};

// The object must have a RectTransform, as the pointer is used unchecked.
Box ScreenBox(const GameObject* o) {
  Box b{};
  o->GetComponent<RectTransform>()->ScreenRect(b.left, b.bottom, b.right, b.top);
  return b;
}

// An object counts as within itself, and a null ancestor matches nothing.
bool Within(const GameObject* o, const GameObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

// Hidden behind a panel or a shade: a text there is not read, and need not fit.
bool Covered(Engine& engine, const GameObject* o, Box box) {
  // Only the centre is probed, so a text whose edge alone is under a panel still counts as
  // readable.
  const Vec2 centre{(box.left + box.right) / 2, (box.bottom + box.top) / 2};
  const GameObject* hit = engine.ui().HitTest(centre, engine.world());
  // A hit on the object itself, its ancestor or its descendant means nothing foreign lies on top.
  if (!hit || Within(o, hit) || Within(hit, o)) return false;
  for (const GameObject* p = o->parent(); p; p = p->parent())
    if (Within(hit, p) && p->GetComponent<Image>() && p->GetComponent<Image>()->raycastTarget)
      return false;  // something of its own panel, such as a button beside it
  return true;
}

// The search starts at the parent, so an object that itself carries the ScrollRect is not its own
// content.
bool OnScrolledContent(const GameObject* o) {
  for (const GameObject* p = o->parent(); p; p = p->parent())
    if (p->GetComponent<ScrollRect>()) return true;
  return false;
}

// The drawn box is worked out from the measured width and font size, so it can be narrower or
// wider than the layout box.
struct Shown {
  const GameObject* object;
  std::string text;
  Box drawn;
};

// Checks everything readable in the current frame; `where` names the language and screen in each
// failure. Controls are gathered in full before any text is compared, because a button may come
// later in the world's order than the text it collides with.
void ExpectTextsFit(Engine& engine, const std::string& where) {
  const TextMeasure& measure = engine.assets().textMeasure();
  // Every check below rests on measured widths, so without them the function returns here with a
  // failure.
  ASSERT_TRUE(measure.loaded());
  std::vector<Shown> shown;
  std::vector<const GameObject*> controls;
  const Box screen{0, 0, static_cast<float>(engine.camera().pixelWidth()),
                   static_cast<float>(engine.camera().pixelHeight())};
  for (const GameObject* o : engine.world().objects()) {
    if (!o->activeInHierarchy() || !o->GetComponent<RectTransform>()) continue;
    const Box box = ScreenBox(o);
    if (!box.Overlaps(screen, 0)) continue;  // a slide-in panel waiting out of view
    if (o->GetComponent<Button>() && !Covered(engine, o, box)) controls.push_back(o);
    const Text* text = o->GetComponent<Text>();
    if (!text || !text->enabled || text->text.empty()) continue;
    if (Covered(engine, o, box)) continue;
    // Font size follows the vertical scale, while the box width below follows the horizontal one.
    const float scale = std::fabs(o->lossyScale().y);
    float size = text->fontSize * scale;
    const float natural = measure.Width(text->text, text->bold, size);
    // A boxWidth of 0 sets no width of its own, so the room is the layout box's width and the text
    // is not shrunk.
    const float room =
        text->boxWidth > 0 ? text->boxWidth * std::fabs(o->lossyScale().x) : box.right - box.left;
    // Shrinks in proportion, down to the floor. At scale 1, size 20 with a natural width of 300 in
    // a room of 240 becomes 16; with a floor of 18 it stays at 18, comes out near 270 wide and
    // fails the check below.
    if (text->boxWidth > 0 && natural > room)
      size = std::max(text->minFontSize * scale, size * room / natural);
    // Measured again, since the size may have changed.
    const float wide = measure.Width(text->text, text->bold, size);
    EXPECT_LE(wide, room + 0.5f) << where << ": \"" << text->text << "\" (" << o->name << ") is "
                                 << wide << " px in a box of " << room;
    const float middle = (box.left + box.right) / 2, centreY = (box.bottom + box.top) / 2;
    // Alignment decides which side of the box spare room or overflow falls on, and so which
    // neighbours the text can reach.
    const float left = text->align == Text::Align::Left    ? box.left
                       : text->align == Text::Align::Right ? box.right - wide
                                                           : middle - wide / 2;
    // This stands after the width check, so scrolled texts must still fit their boxes; only the
    // screen edge and overlap checks pass them by.
    if (OnScrolledContent(o)) continue;  // the map's markers pass the screen's edges
    // The drawn height is taken as 0.9 of the font size: at size 20, 9 pixels above and 9 below
    // the centre.
    shown.push_back(
        {o, text->text, {left, centreY - size * 0.45f, left + wide, centreY + size * 0.45f}});
  }
  for (const Shown& s : shown) {
    const float w = static_cast<float>(engine.camera().pixelWidth());
    EXPECT_TRUE(s.drawn.left >= 0 && s.drawn.right <= w)
        << where << ": \"" << s.text << "\" leaves the screen";
    for (const GameObject* c : controls) {
      // A text may lie on the control that holds it, and controls under the text's own parent are
      // left out too.
      if (Within(s.object, c) || Within(c, s.object->parent())) continue;
      // On the 844 pixel wide screen this leaves out controls of about 760 pixels and up.
      if (ScreenBox(c).right - ScreenBox(c).left >= w * 0.9f) continue;  // a whole-screen catcher
      EXPECT_FALSE(s.drawn.Overlaps(ScreenBox(c), 2))
          << where << ": \"" << s.text << "\" lies over " << c->name;
    }
    // An icon beside a text on the same plate (a backdrop that holds the whole text aside).
    for (const GameObject* sibling : s.object->parent()->children()) {
      const Image* icon = sibling->GetComponent<Image>();
      if (sibling == s.object || !icon || !icon->enabled || !sibling->activeInHierarchy()) continue;
      const Box b = ScreenBox(sibling);
      // An image that encloses the whole text is its plate; one that overlaps only part of it goes
      // on to the check.
      if (b.left <= s.drawn.left && b.right >= s.drawn.right && b.bottom <= s.drawn.bottom &&
          b.top >= s.drawn.top)
        continue;
      EXPECT_FALSE(s.drawn.Overlaps(b, 2))
          << where << ": \"" << s.text << "\" lies over " << sibling->name;
    }
    for (const Shown& other : shown) {
      // Comparing addresses within the one vector takes each pair once and never a text with
      // itself. Texts nested in one another are left out.
      if (&other >= &s || Within(s.object, other.object) || Within(other.object, s.object))
        continue;
      EXPECT_FALSE(s.drawn.Overlaps(other.drawn, 2))
          << where << ": \"" << s.text << "\" lies over \"" << other.text << "\"";
    }
  }
}

// The store is filled before the move into the engine, and the language is forced before the
// caller loads a scene, so the scene's texts are set up in that language.
std::unique_ptr<Engine> Game(int language, int tutorial) {
  EngineDef def;
  def.screenWidth = 844;
  def.screenHeight = 390;
  def.assets = LoadGameAssets({DefaultContentDir(), {}});
  def.store = std::make_unique<MemorySettingsStore>();
  def.store->SetInt(progress_keys::kTutorial, tutorial);
  def.store->SetInt(progress_keys::kCoin, 1234567);  // a long balance and long prices
  def.store->SetInt(progress_keys::kLevel, 19);
  auto engine = std::make_unique<Engine>(std::move(def));
  engine->words().forcedLanguage = language;
  RegisterGameScenes(*engine, {DefaultContentDir()});
  return engine;
}

void Frames(Engine& engine, int n) {
  for (int i = 0; i < n; ++i) engine.Frame();
}

// Returns the first match in the world's order. It throws when there is none, so a screen that
// cannot be opened fails the test instead of passing unchecked.
template <class T>
T& Find(Engine& engine) {
  for (GameObject* o : engine.world().objects())
    if (auto* found = o->GetComponent<T>()) return *found;
  throw std::runtime_error("not in the scene");
}

// The long languages first, so their faults come at the top.
std::vector<int> LanguagesLongFirst() {
  // The loop adds each remaining language once. If German were index 2 and Russian 5 of six, the
  // order would be 2, 5, 0, 1, 3, 4.
  std::vector<int> order = {LanguageByTag("de"), LanguageByTag("ru")};
  for (int i = 0; i < kLanguageCount; ++i)
    if (std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
  return order;
}

// The bestiary with every kind and hero met, showing entry `index`.
void OpenBestiaryAt(Engine& engine, Menu& menu, int index) {
  menu.ToLevelSelect();
  Bestiary& bestiary = Find<Bestiary>(engine);
  // The keys are stored before Open; the "a kind not met" screen below opens the bestiary without
  // this step.
  for (const BestiaryEntry& entry : bestiary.entries) engine.store().SetInt(entry.key, 1);
  bestiary.Open();
  bestiary.Select(index);
}

// Every pair of language and screen gets its own engine and store, so coins emptied or stars
// granted by one screen cannot reach the next.
TEST(TextFit, EveryMenuScreenInEveryLanguage) {
  struct Screen {
    const char* name;
    std::function<void(Engine&, Menu&)> open;
  };
  // Looks the panel up when the screen is opened, because the world it lives in does not exist yet
  // while the table is being built.
  const auto loaded = [](Engine& e) {
    for (GameObject* o : e.world().objects())
      if (auto* p = o->GetComponent<ProgressPanel>()) return p;
    throw std::runtime_error("no progress panel");
  };
  const Screen screens[] = {
      {"title", [](Engine&, Menu&) {}},
      {"main buttons", [](Engine&, Menu& m) { m.titleNotice->Complete(); }},
      {"map", [](Engine&, Menu& m) { m.ToLevelSelect(); }},
      {"map with the endless battles open",
       [](Engine& e, Menu& m) {
         // Progress is stored before ToLevelSelect, which opens the map; Game alone leaves the
         // level at 19.
         e.store().SetInt(progress_keys::kLevel, 20);
         e.store().SetInt(progress_keys::kEndlessBest, 1234);
         m.ToLevelSelect();
       }},
      {"briefing",
       [](Engine&, Menu& m) {
         m.ToLevelSelect();
         m.SelectLevel(19);
       }},
      {"briefing with its challenge open",
       [](Engine& e, Menu& m) {
         // Three stars on level 19 are what set this briefing apart from the one above.
         e.store().SetInt(progress_keys::Stars(19), 3);
         m.ToLevelSelect();
         m.SelectLevel(19);
       }},
      {"bestiary, a kind not met",
       [](Engine& e, Menu& m) {
         m.ToLevelSelect();
         Find<Bestiary>(e).Open();
       }},
      // The longest name, the longest enemy's line and the longest hero's line.
      {"bestiary, the shieldman", [](Engine& e, Menu& m) { OpenBestiaryAt(e, m, 1); }},
      {"bestiary, the enemy witch", [](Engine& e, Menu& m) { OpenBestiaryAt(e, m, 2); }},
      {"bestiary, the knight", [](Engine& e, Menu& m) { OpenBestiaryAt(e, m, 4); }},
      {"upgrades and its refusal",
       [](Engine& e, Menu& m) {
         m.ArmyUpgrade();
         // The coins go only after the panel has opened with the long balance, so both the refusal
         // and the long prices are on show.
         e.store().SetInt(progress_keys::kCoin, 0);
         m.Upgrade();
       }},
      {"heroes and its refusal",
       [](Engine& e, Menu& m) {
         m.HeroUpgrade();
         m.SelectHero(3);
         e.store().SetInt(progress_keys::kCoin, 6000);
         m.BuyHero();
       }},
      {"credits", [](Engine&, Menu& m) { m.ToCredit(); }},
      {"export board",
       [&loaded](Engine& e, Menu& m) {
         m.ToCredit();
         loaded(e)->ShowExport();
       }},
      {"import board",
       [&loaded](Engine& e, Menu& m) {
         m.ToCredit();
         loaded(e)->StartImport();
       }},
      {"erase notice", [](Engine& e, Menu&) { e.input().QueueKey("D"); }},
      {"campaign end",
       [](Engine& e, Menu& m) {
         // The end is staged by hand: the shade is switched on and its two texts filled with the
         // largest values, with no campaign played.
         m.ToLevelSelect();
         for (GameObject* o : e.world().objects())
           if (o->name == "CampaignEndShade") o->SetActive(true);
         m.levelsWon->text = e.words().Fill("ending.levels", {{"won", 20}, {"levels", 20}});
         m.coinsHeld->text = e.words().Fill("ending.coins", {{"coins", 1234567}});
       }},
      {"loading", [](Engine&, Menu& m) { m.Loadingscreen->SetActive(true); }},
      {"settings and its erase question",
       [](Engine& e, Menu&) {
         auto& settings = Find<SettingsPanel>(e);
         settings.Open();
         settings.AskErase();
       }},
      {"achievements", [](Engine& e, Menu&) { Find<AchievementsPanel>(e).Open(); }},
  };
  for (int language : LanguagesLongFirst())
    for (const Screen& screen : screens) {
      auto engine = Game(language, 1);
      engine->LoadSceneNow(kMenuSceneIndex);
      Frames(*engine, 2);
      Menu& menu = Find<Menu>(*engine);
      screen.open(*engine, menu);
      Frames(*engine, 60);  // the slide-in panels are in place
      ExpectTextsFit(
          *engine, std::string(kLanguages[static_cast<size_t>(language)].tag) + " " + screen.name);
    }
}

// Stages each battle state directly instead of playing to it. The screens run on level 19 with a
// new engine each time, and the open functions reach the current one through GameManager,
// UIManager and Engine::Get.
TEST(TextFit, EveryBattleScreenInEveryLanguage) {
  struct Screen {
    std::string name;
    int tutorial;
    std::function<void(GameManager&)> open;
    // Defaults to false, so an entry names it only when it wants the challenge.
    bool challenge = false;  // the level's challenge, named on the level plate
  };
  std::vector<Screen> screens = {
      {"tutorial", 0, [](GameManager&) {}},
      {"field", 1, [](GameManager&) {}},
      {"pause", 1, [](GameManager& gm) { gm.Pause(0); }},
      {"pause settings", 1,
       [](GameManager& gm) {
         gm.Pause(0);
         Find<SettingsPanel>(Engine::Get()).Open();
       }},
      {"win notice", 1,
       [](GameManager& gm) {
         // The notice's wording is set first and the notice then shown, without the battle being
         // won.
         UIManager::instance->SetWinNotice();
         gm.finishGameNotice->SetActive(true);
       }},
      {"lose notice", 1,
       [](GameManager& gm) {
         UIManager::instance->SetLoseNotice();
         gm.finishGameNotice->SetActive(true);
       }},
      {"boss bar", 1,
       [](GameManager&) { Find<BattleMoments>(Engine::Get()).bossBar->SetActive(true); }},
      {"challenge field", 1, [](GameManager&) {}, true},
  };
  // The line below the top row and the lost battle's tip, each text of them in turn.
  for (const char* hint : {"moment.bossBanner", "moment.boss", "moment.reserve", "moment.locked"})
    screens.push_back({hint, 1, [hint](GameManager&) {
                         // The lambda runs long after this loop has ended, so it holds its own
                         // copy of the hint key.
                         auto& moments = Find<BattleMoments>(Engine::Get());
                         moments.notice->SetActive(true);
                         moments.noticeText->text = Engine::Get().words().Text(hint);
                       }});
  // The bound goes with the length of moments.tips: at() throws if the table is shorter, and a tip
  // past index 6 is shown only if the bound is raised.
  for (size_t tip = 0; tip < 7; ++tip)
    screens.push_back({"defeat tip " + std::to_string(tip), 1, [tip](GameManager& gm) {
                         auto& moments = Find<BattleMoments>(Engine::Get());
                         UIManager::instance->SetLoseNotice();
                         gm.finishGameNotice->SetActive(true);
                         moments.defeatTip->text = moments.tips.at(tip);
                       }});
  // The same holds for the 12 rows of the achievements table.
  for (size_t achievement = 0; achievement < 12; ++achievement)
    screens.push_back(
        {"achievement toast " + std::to_string(achievement), 1, [achievement](GameManager&) {
           auto& achievements = Find<Achievements>(Engine::Get());
           achievements.toast->SetActive(true);
           achievements.toastText->text = achievements.table.at(achievement).toast;
         }});
  for (int language : LanguagesLongFirst())
    for (const Screen& screen : screens) {
      auto engine = Game(language, screen.tutorial);
      Menu::level = 19;
      // A challenge battle needs both the three stars and Challenge::level on the same level; -1
      // stands for no challenge. Both are written on every pass, so a challenge screen leaves
      // nothing behind for the next one.
      engine->store().SetInt(progress_keys::Stars(19), screen.challenge ? 3 : 0);
      Challenge::level = screen.challenge ? 19 : -1;
      engine->LoadSceneNow(kBattleSceneIndex);
      Frames(*engine, 2);
      // Read after the load, as each pass has a new engine and the earlier scene is gone.
      screen.open(*GameManager::instance);
      Frames(*engine, 2);
      ExpectTextsFit(
          *engine, std::string(kLanguages[static_cast<size_t>(language)].tag) + " " + screen.name);
    }
  // These statics outlive the engines, so later tests in the same program would otherwise start on
  // level 19.
  Menu::level = 0;
  Challenge::level = -1;
}

}  // namespace
}  // namespace korvane
