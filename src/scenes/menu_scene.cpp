/*
 * Builds the menu scene in code: camera, sound object, canvases, map, panels and the buttons that
 * join them. RegisterMenuScene checks the content and registers a callback, which reads the
 * tables, picks the language, runs MenuBuilder::Build and then checks the calls bound by name. The
 * build methods share canvas_, mainButtons_, roadMap_ and above all menu_, whose pointers and
 * lists some of them fill and others read back, so their order in Build is part of the design.
 * Positions come from the layout tables and are measured from the bottom left of a 1280 by 720
 * screen, or from the parent's centre for children.
 */
#include "scenes/menu_scene.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "menu/achievements.h"
#include "menu/achievements_panel.h"
#include "menu/escape_key.h"
#include "menu/level_map_view.h"
#include "menu/loading_bar.h"
#include "menu/loading_routine.h"
#include "menu/menu.h"
#include "menu/notice.h"
#include "menu/progress_keys.h"
#include "menu/progress_panel.h"
#include "menu/scroll_lock.h"
#include "menu/settings_panel.h"
#include "menu/tutorial.h"
#include "platform/animator.h"
#include "platform/class_builder.h"
#include "platform/game_object.h"
#include "platform/named_calls.h"
#include "platform/scene_manager.h"
#include "platform/ui_elements.h"
#include "platform/ui_events.h"
#include "platform/world.h"
#include "presentation/button_click.h"
#include "presentation/scale_background.h"
#include "scenes/audio_object.h"
#include "scenes/key_focus_frames.h"
#include "scenes/language_choice.h"
#include "scenes/menu_builder.h"
#include "scenes/progress_buttons.h"
#include "scenes/save_notice.h"
#include "scenes/settings_builder.h"

namespace korvane {

// Runs the build methods from back to front: pieces made later lie in front of earlier ones.
// Several methods also use pointers that an earlier one stored, so moving a call can change both
// what covers what and what is still null.
void MenuBuilder::Build() {
  Camera& camera = engine_.camera();
  camera.position = {0, 0, 0};
  camera.orthographicSize = kMenuOrthographicSize;

  BuildAudioObject(engine_.world());
  menuObject_ = engine_.world().Create("Menu");
  menu_ = menuObject_->AddComponent<Menu>();
  // The number of rewards also serves as the number of levels: it bounds the map's markers and
  // their level numbers, and gives the achievements their scope.
  menu_->reward = t_.reward;
  // The component starts with its menu alone; BuildSettings and BuildAchievements later fetch it
  // from this object and hand it their panels.
  menuObject_->AddComponent<EscapeKey>()->menu = menu_;
  canvas_ = ui_.Canvas("Canvas");

  BuildMainScreen();
  BuildMap();
  BuildSmallPanel();
  // Hangs its panel on menu_->roadMap, which is null until BuildMap has run; BuildCampaignEnd
  // takes the same pointer for its notice.
  BuildEndlessPanel();
  BuildBriefing();
  BuildBlockingPanel();
  BuildUpgradePanel();
  BuildHeroPanel();
  // Passes on the sizes of menu_->towerLevel and menu_->hero as the counts of levels and heroes,
  // so the map and the hero panel come first; before them both would count 0.
  BuildCredits();
  BuildCampaignEnd();
  BuildBestiary();
  // Makes a canvas of its own and leaves canvas_ as it was.
  BuildCoins();
  // The loading screen, the title notice and the erase notice lie in front of the coins as well.
  canvas_ = ui_.Canvas("FrontCanvas");
  // From here canvas_ is the front canvas, so whatever the remaining methods add to it lies over
  // the panels and the coins.
  BuildLoadingScreen();
  BuildTitleNotice();
  // The height counts from the bottom: 720 - 36 = 684, which is 36 below the top of the 720-high
  // layout.
  BuildSaveNotice(ui_, {250, 720 - 36});  // the sky left of the coins
  // Dereferences both menu_->creditPanel and menu_->titleNotice to bind its button, so
  // BuildCredits and BuildTitleNotice must have run.
  BuildEraseNotice();
  BuildSettings();
  BuildAchievements();
  BuildKeyFocus(engine_.world(), engine_.assets(), false);
}

void MenuBuilder::BuildMainScreen() {
  Image* backdrop = ui_.AddImage(canvas_, "Backdrop", "menu_bg", {640, 360});
  ui_.Cover(backdrop);
  backdrop->gameObject()->AddComponent<ScaleBackground>();
  // The title belongs to the canvas and not to the button group, so it shows while the buttons are
  // still switched off.
  ui_.AddImage(canvas_, "Title", "menu_title", At("screen", "title"));
  mainButtons_ = ui_.AddElement(canvas_, "MainButtons", {640, 360}, {1280, 720});
  const Vec2 centre{640, 360};
  // Turns a place measured from the screen's bottom left into one measured from the group's
  // centre: (640, 200) in the layout becomes (0, -160) here.
  auto from = [&](std::string_view key) {
    const Vec2 p = At("screen", key);
    return Vec2{p.x - centre.x, p.y - centre.y};
  };
  ui_.AddTextButton(mainButtons_, "PlayButton", "btn_wide_green", from("play"), 1, Say("main.play"),
                    {Call("ToLevelSelect")});
  ui_.AddTextButton(mainButtons_, "ContinueButton", "btn_wide_blue", from("continue"), 1,
                    Say("main.continue"), {Call("Continue")});
  ui_.AddTextButton(mainButtons_, "UpgradesButton", "btn_wide", from("upgrades"), 1,
                    Say("main.upgrades"), {Call("ArmyUpgrade")});
  ui_.AddTextButton(mainButtons_, "HeroesButton", "btn_wide", from("heroes"), 1, Say("main.heroes"),
                    {Call("HeroUpgrade")});
  ui_.AddTextButton(mainButtons_, "CreditsButton", "btn_round", from("credits"), 1,
                    Say("main.credits"), {Call("ToCredit")});
  // The title notice holds this group as what it gives way to, so the buttons wait for the first
  // press.
  mainButtons_->SetActive(false);
}

constexpr Color32 kMapSea{0x5a, 0xa0, 0xd0, 255};     // the sea of content/art/menu/map.svg
constexpr Color32 kLockedMarker{150, 150, 160, 120};  // faded: not yet open
constexpr Color32 kLockedCaption{0xe8, 0xe8, 0xe8, 255};

// The map scrolls sideways in a full-screen view; each marker stands on its stepping stone
// (content/art/map_markers.json, map pixels from the top left) and starts switched off.
void MenuBuilder::BuildMap() {
  GameObject* roadMap = ui_.AddElement(canvas_, "RoadMap", {640, 360}, {1280, 720});
  // The map's own sea, to the edges of a screen of any shape.
  GameObject* sea = ui_.AddElement(roadMap, "Sea", {0, 0}, ui_.ScreenSize());
  auto* seaImage = sea->AddComponent<Image>();
  seaImage->color = kMapSea;
  seaImage->raycastTarget = false;
  GameObject* view = ui_.AddElement(roadMap, "MapView", {0, 0}, {1280, 720});
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->vertical = false;
  const Vec2 mapSize = ui_.SizeOf("map");
  Image* map = ui_.AddImage(view, "MapContent", "map", {-640, 0});
  // The pivot at the middle of the left edge puts the map's left side at x = -640, the left edge
  // of the 1280-wide view; a centred pivot would leave half the picture off to the left. The
  // markers' places count from this same point.
  map->gameObject()->GetComponent<RectTransform>()->pivot = {0, 0.5f};
  scroll->content = map->gameObject();
  auto* lock = view->AddComponent<ScrollLock>();
  lock->scroll = scroll;

  auto* looks = roadMap->AddComponent<LevelMapView>();
  menu_->mapView = looks;
  looks->menu = menu_;
  looks->scroll = scroll;
  looks->openMarker = ui_.Art("map_marker");
  looks->currentMarker = ui_.Art("map_marker_current");
  const ContentReader markers = t_.markers.root().Array("map_markers", 1);
  // The table may list fewer markers than there are levels, but not more.
  if (markers.size() > t_.reward.size())
    markers.Fail("at most one marker a level (" + std::to_string(t_.reward.size()) + ")");
  for (size_t i = 0; i < markers.size(); ++i) {
    const ContentReader m = markers.At(i);
    // Counts from 0 and is held within the reward table, so it can index the levels; the number
    // shown is one higher, as level 0 reads "1".
    const int index = m.Int("level", 0, static_cast<int>(t_.reward.size()) - 1);
    // Map pixels run down from the top, the scene's heights run up from the map's middle. On a map
    // 720 high, a stone at y = 100 lands at 360 - 100 = 260 above the middle.
    const Vec2 stone{m.Float("x"), mapSize.y / 2 - m.Float("y")};
    const std::string number = std::to_string(index + 1);
    // The marker's picture, faded, behind the marker, which covers it once the level is open.
    Image* locked = ui_.AddImage(map->gameObject(), "Locked" + std::to_string(index), "map_marker",
                                 stone, Scale("marker"));
    // The anchor is just above the picture's foot, 4 units up on one 100 high, so the marker
    // stands on the stone. The open marker below has the same pivot and scale; if they differ, it
    // no longer covers this one.
    locked->gameObject()->GetComponent<RectTransform>()->pivot = {0.5f, 0.04f};
    locked->color = kLockedMarker;
    locked->raycastTarget = false;
    ui_.AddLabel(locked->gameObject(), "Caption", number, {0, 0}, 36, kLockedCaption);
    // Grows in step with menu_->towerLevel, one entry for each row of the marker table, so the
    // same position in both lists is the same stone.
    looks->lockedStones.push_back(locked->gameObject());
    GameObject* marker =
        ui_.AddTextButton(map->gameObject(), "Marker" + std::to_string(index), "map_marker", stone,
                          Scale("marker"), number, {Call("SelectLevel", index), {view, "Lock", 0}});
    marker->GetComponent<RectTransform>()->pivot = {0.5f, 0.04f};
    marker->SetActive(false);
    menu_->towerLevel.push_back(marker);
  }
  const Vec2 back = At("map", "back");  // from the screen's bottom left, as the map is centred
  ui_.AddPictureButton(roadMap, "MapBack", "btn_back", {back.x - 640, back.y - 360}, Scale("back"),
                       {Call("LeaveMap")});
  BuildMapStars(roadMap);
  roadMap->SetActive(false);
  menu_->roadMap = roadMap;
  // The same object is kept twice: menu_ carries it for the menu's components, while roadMap_
  // serves the later build methods that add buttons to the map.
  roadMap_ = roadMap;
  menu_->bgScroll = scroll;
}

constexpr float kSmallCaption = 26;

// Wide enough for the upgrade panel's own name, "Upgrades".
void MenuBuilder::BuildSmallPanel() {
  Image* panel = ui_.AddImage(canvas_, "SmallPanel", "panel_small", At("screen", "smallPanel"));
  const struct {
    const char* name;
    const char* key;
    const char* caption;
    const char* method;
  } buttons[] = {{"SmallUpgradesButton", "upgrades", "main.upgrades", "ArmyUpgrade"},
                 {"SmallHeroesButton", "heroes", "main.heroes", "HeroUpgrade"}};
  // The method is bound by its name as text, so a misspelt one compiles and is caught only by the
  // check after the scene is built. The size set last replaces the one the button got from its
  // picture.
  for (const auto& b : buttons)
    ui_.AddTextButton(panel->gameObject(), b.name, "btn_wide", At("smallPanel", b.key), 1,
                      Say(b.caption), {Call(b.method)}, kSmallCaption)
        ->GetComponent<RectTransform>()
        ->size = At("smallPanel", "buttonSize");
  panel->gameObject()->SetActive(false);
  menu_->smallPanel = panel->gameObject();
}

// The balance on a plate at the top of the screen, on a root of its own in front of every
// panel and its shade, so it stays in view while shopping; it keeps to the screen's top edge
// on a screen of any shape.
void MenuBuilder::BuildCoins() {
  GameObject* coins = ui_.Canvas("CoinCanvas");
  const Vec2 screen = ui_.ScreenSize();
  // The layout's y is the distance down from the top edge. With y = 40, a screen 720 high gives
  // 360 + 360 - 40 = 680, and one 800 high gives 360 + 400 - 40 = 720, still 40 under its top edge
  // at 760.
  const Vec2 at = At("screen", "coins");
  Image* plate = ui_.AddImage(coins, "CoinPlate", "ui_white",
                              {at.x, UiBuilder::kReferenceHeight / 2 + screen.y / 2 - at.y});
  plate->gameObject()->GetComponent<RectTransform>()->size = At("coins", "plate");
  plate->color = kCoinPlate;
  // The plate lies in front of the panels, so it must let presses through to what is under it.
  plate->raycastTarget = false;
  GameObject* p = plate->gameObject();
  ui_.AddImage(p, "CoinIcon", "coin", At("coins", "icon"), Scale("coin"))->raycastTarget = false;
  menu_->coinsText =
      ui_.AddLabel(p, "CoinsText", "0", At("coins", "text"), 36, kCream, Text::Align::Left);
}

void MenuBuilder::BuildBriefing() {
  Image* panel = ui_.AddImage(canvas_, "BattleInfo", "panel_briefing", {640, 360});
  GameObject* p = panel->gameObject();
  menu_->levelText = ui_.AddLabel(p, "LevelText", "", At("briefing", "title"), 34, kCream);
  menu_->mapAvatar = ui_.AddImage(p, "MapAvatar", "map_avatar0", At("briefing", "avatar"),
                                  Scale("briefingAvatar"));
  menu_->coinReward = ui_.AddLabel(p, "CoinReward", "", At("briefing", "reward"), 30, kBrown);
  // A hero not yet bought shows as "?"; the caption says what the row is.
  ui_.AddLabel(p, "HeroRowCaption", Say("briefing.heroRow"), At("briefing", "heroCaption"), 22,
               kBrown);
  const ContentReader row = layout_.Object("briefing").Array("heroRow", kHeroes);
  // Filled in hero order, so the position in the list is the hero's number.
  for (int i = 0; i < kHeroes; ++i)
    menu_->heroCanEquip.push_back(ui_.AddImage(p, "HeroCanEquip" + std::to_string(i), "hero_locked",
                                               UiBuilder::Point(row.At(i)), Scale("briefingHero")));
  // Either button first tells the briefing which battle to build: the level or its challenge.
  ui_.AddTextButton(p, "BattleButton", "btn_wide_green", At("briefing", "play"), Scale("buy"),
                    Say("briefing.battle"), {{p, "Choose", 0}, Call("PlayGame")});
  BuildBriefingStars(p);
  // The number given to Exit names the panel to close: 0 for upgrades, 1 for heroes, 3 here, 4 for
  // the credits. ScrollAgain follows because the marker that opens the briefing also calls Lock on
  // the map's view.
  ui_.AddTextButton(p, "BriefingClose", "btn_close", At("briefing", "close"), Scale("small"), "",
                    {Call("Exit", 3), Call("ScrollAgain")});
  // Loaded in order, so position n holds the picture map_avatar followed by n.
  for (int band = 0; band < 4; ++band)
    menu_->MapAvatarSpr.push_back(ui_.Art("map_avatar" + std::to_string(band)));
  p->SetActive(false);
  menu_->battleInfo = p;
}

// The gear opens the panel from the main screen's bottom left and from beside the map's back
// button.
void MenuBuilder::BuildSettings() {
  SettingsPanel* panel = BuildSettingsPanel(engine_, t_.settings.root(), menuObject_);
  menuObject_->GetComponent<EscapeKey>()->settings = panel;
  // One binding serves both gears. They hang on groups centred on the screen, hence the 640 and
  // 360 taken off their places below.
  const Button::Binding open{panel->gameObject(), "Open", 0};
  const Vec2 main = At("screen", "settings"), map = At("map", "settings");
  ui_.AddPictureButton(mainButtons_, "SettingsButton", "btn_settings", {main.x - 640, main.y - 360},
                       1, {open});
  ui_.AddPictureButton(roadMap_, "MapSettings", "btn_settings", {map.x - 640, map.y - 360},
                       Scale("back"), {open});
}

// The toast lies below the coins, in front of every panel, and takes no press; the panel has a
// canvas and a shade of its own, two columns of rows on the parchment.
void MenuBuilder::BuildAchievements() {
  auto* achievements = engine_.world().Create("Achievements")->AddComponent<Achievements>();
  achievements->table = ReadAchievements(t_.achievements.root());
  // The rows below show each title and description straight from the table, without Say, so this
  // has to come before they are built.
  TellAchievements(achievements->table, engine_.words());
  achievements->scope = ScopeOf(static_cast<int>(t_.reward.size()), kHeroes);
  // A purchase is the menu's one change towards an achievement (heroes, upgrades); wins are
  // the battle's.
  const Button::Binding check{achievements->gameObject(), "Check", 0};
  // A copy, so that the two buttons added next do not end up in menu_->rowBuyBtn, which holds one
  // button for each hero.
  std::vector<GameObject*> buying = menu_->rowBuyBtn;
  buying.push_back(menu_->upgradeButton);
  buying.push_back(menu_->buyHeroBtn);
  // Appended behind the bindings the buttons already have, so the check comes after the purchase:
  // SelectHero, BuyHero, then Check on a row's button.
  for (GameObject* b : buying) b->GetComponent<Button>()->onClick.push_back(check);
  const ContentReader a = layout_.Object("achievements");
  const auto at = [&a](std::string_view key) { return UiBuilder::Point(a.Member(key)); };
  Image* plate = ui_.AddImage(canvas_, "AchievementToast", "ui_white", at("toast"));
  plate->gameObject()->GetComponent<RectTransform>()->size = at("toastSize");
  plate->color = kCoinPlate;
  plate->raycastTarget = false;
  achievements->toast = plate->gameObject();
  achievements->toastText =
      ui_.AddLabel(plate->gameObject(), "AchievementToastText", "", {0, 0}, 26, kCream);

  GameObject* canvas = ui_.Canvas("AchievementsCanvas");
  Image* shade = ui_.AddImage(canvas, "AchievementsShade", "ui_white", {640, 360});
  shade->gameObject()->GetComponent<RectTransform>()->size = ui_.ScreenSize();
  shade->color = kShade;
  GameObject* s = shade->gameObject();
  // The component sits on the canvas, which stays switched on, and not on the shade: a binding to
  // an object switched off is skipped, so Open could never reach it there.
  auto* panel = canvas->AddComponent<AchievementsPanel>();
  panel->board = s;
  panel->achievements = achievements;
  menuObject_->GetComponent<EscapeKey>()->achievements = panel;
  // The marks borrow the upgrade bars' full and empty pips, and the board borrows the upgrade
  // panel's picture and its places for title and close button. Changing those for the upgrade
  // panel changes this one too.
  panel->earned = ui_.Art("pip_full");
  panel->open = ui_.Art("pip_empty");
  GameObject* board = ui_.AddImage(s, "AchievementsBoard", "panel_upgrade", {0, 0})->gameObject();
  ui_.AddLabel(board, "AchievementsTitle", Say("achievements.title"), At("upgrade", "title"), 40,
               kCream);
  ui_.AddTextButton(board, "AchievementsClose", "btn_close", At("upgrade", "close"), Scale("small"),
                    "", {{canvas, "Close", 0}});
  const ContentReader columns = a.Array("columns", 1);
  // At least 1, as the row arithmetic below divides by it.
  const int perColumn = a.Int("rowsPerColumn", 1);
  const float top = a.Float("firstRow"), step = a.Float("rowStep", 0);
  const Vec2 mark = at("mark"), title = at("title"), what = at("what"), figure = at("progress");
  const size_t count = achievements->table.size();
  // Two columns of 6 rows hold 12 achievements; a thirteenth would ask for columns.At(2), past the
  // end, so the layout is refused here with a message that names the number needed.
  if (count > columns.size() * static_cast<size_t>(perColumn))
    a.Member("columns").Fail("room for every achievement (" + std::to_string(count) + ")");
  for (size_t i = 0; i < count; ++i) {
    const AchievementDef& def = achievements->table[i];
    // Fills one column from top to bottom before starting the next. With 6 rows to a column, i = 7
    // gives column 1, row 1; with the first row at 200 and a step of 50, that row lies at 150.
    const float x = columns.At(i / static_cast<size_t>(perColumn)).AsFloat();
    const float y = top - step * static_cast<float>(i % static_cast<size_t>(perColumn));
    const std::string n = std::to_string(i);
    // The marks and the progress labels each get one entry per achievement in table order, so
    // position i in either list belongs to table[i].
    panel->marks.push_back(ui_.AddImage(board, "AchievementMark" + n, "pip_empty",
                                        {x + mark.x, y + mark.y}, Scale("pip")));
    ui_.AddLabel(board, "AchievementTitle" + n, def.title, {x + title.x, y + title.y}, 24, kBrown,
                 Text::Align::Left);
    ui_.AddLabel(board, "AchievementWhat" + n, def.what, {x + what.x, y + what.y}, 19, kBrown,
                 Text::Align::Left);
    panel->progress.push_back(ui_.AddLabel(board, "AchievementProgress" + n, "",
                                           {x + figure.x, y + figure.y}, 24, kBrown,
                                           Text::Align::Right));
  }
  s->SetActive(false);

  const Button::Binding open{canvas, "Open", 0};
  const Vec2 main = At("screen", "achievements"), map = At("map", "achievements");
  ui_.AddPictureButton(mainButtons_, "AchievementsButton", "btn_trophy",
                       {main.x - 640, main.y - 360}, 1, {open});
  ui_.AddPictureButton(roadMap_, "MapAchievements", "btn_trophy", {map.x - 640, map.y - 360},
                       Scale("back"), {open});
}

// Reads the tables afresh for this build; tables and t are locals that outlive the builder, a
// temporary gone at the end of its statement.
void BuildMenuScene(Engine& engine, const AssetsDef& content, MenuHost host) {
  const Assets tables(content);
  const MenuTables t = ReadMenuTables(tables);
  // Comes before the build because the texts are put into the labels as they are made.
  UseChosenLanguage(engine, tables);
  MenuBuilder(engine, t, host).Build();
  // Runs after the build, when the objects it looks through exist.
  engine.animations().CheckParts(engine.world());
}

// Called once the engine exists, and before the menu scene is asked for. The callback keeps a
// reference to the engine, which must therefore outlive the registration, but owns its copy of the
// content.
void RegisterMenuScene(Engine& engine, AssetsDef content, MenuHost host) {
  // Refused content stops the game before its first scene, not in the middle of a run.
  ReadMenuTables(Assets(content));
  // The content is moved into the callback, so the check above has to use it first. The callback
  // passes it on by const reference and never uses it up, so the scene can be built again from the
  // same content.
  engine.scenes().Register(
      kMenuSceneIndex, std::string(kMenuSceneName), [&engine, content = std::move(content), host] {
        BuildMenuScene(engine, content, host);
        CheckCallsByName(engine.world());  // a misspelt name stops the game, as bad content does
      });
}

}  // namespace korvane
