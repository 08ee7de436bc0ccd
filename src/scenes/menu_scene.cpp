#include "scenes/menu_scene.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "menu/loading_routine.h"
#include "menu/menu.h"
#include "menu/notice.h"
#include "menu/progress_keys.h"
#include "menu/progress_panel.h"
#include "menu/tutorial.h"
#include "platform/animator.h"
#include "platform/game_object.h"
#include "platform/named_calls.h"
#include "platform/scene_manager.h"
#include "platform/ui_elements.h"
#include "platform/ui_events.h"
#include "platform/world.h"
#include "presentation/scale_background.h"
#include "scenes/audio_object.h"
#include "scenes/button_click.h"
#include "scenes/escape_key.h"
#include "scenes/key_focus_frames.h"
#include "scenes/menu_builder.h"
#include "scenes/progress_buttons.h"

namespace korvane {

KORVANE_DEFINE_CLASS(ScrollLock) {
  c.Method("Lock", &ScrollLock::Lock);
  c.Field("scroll", &ScrollLock::scroll);
}

void ScrollLock::Lock() {
  scroll->enabled = false;
}

KORVANE_DEFINE_CLASS(LoadingBar) {
  c.Field("fill", &LoadingBar::fill);
}

void LoadingBar::OnFrame() {
  const AsyncLoad* load = menu->battleLoad();
  const float progress = load ? load->progress() / LoadingRoutine::kHeldProgress : 0;
  fill->fillAmount = std::clamp(progress, 0.0f, 1.0f);
}

void MenuBuilder::Build() {
  Camera& camera = engine_.camera();
  camera.position = {0, 0, 0};
  camera.orthographicSize = kMenuOrthographicSize;

  BuildAudioObject(engine_.world());
  menuObject_ = engine_.world().Create("Menu");
  menu_ = menuObject_->AddComponent<Menu>();
  menu_->reward = t_.reward;
  menuObject_->AddComponent<EscapeKey>()->menu = menu_;
  canvas_ = ui_.Canvas("Canvas");

  BuildMainScreen();
  BuildMap();
  BuildSmallPanel();
  BuildBriefing();
  BuildBlockingPanel();
  BuildUpgradePanel();
  BuildHeroPanel();
  BuildCredits();
  BuildCoins();
  // The loading screen and the title notice lie in front of the coins as well.
  canvas_ = ui_.Canvas("FrontCanvas");
  BuildLoadingScreen();
  BuildTitleNotice();
  BuildKeyFocus(engine_.world(), engine_.assets(), false);
}

void MenuBuilder::BuildMainScreen() {
  Image* backdrop = ui_.AddImage(canvas_, "Backdrop", "menu_bg", {640, 360});
  ui_.Cover(backdrop);
  backdrop->gameObject()->AddComponent<ScaleBackground>();
  ui_.AddImage(canvas_, "Title", "menu_title", At("screen", "title"));
  mainButtons_ = ui_.AddElement(canvas_, "MainButtons", {640, 360}, {1280, 720});
  const Vec2 centre{640, 360};
  auto from = [&](std::string_view key) {
    const Vec2 p = At("screen", key);
    return Vec2{p.x - centre.x, p.y - centre.y};
  };
  ui_.AddTextButton(mainButtons_, "PlayButton", "btn_wide_green", from("play"), 1, "Play",
                    {Call("ToLevelSelect")});
  ui_.AddTextButton(mainButtons_, "ContinueButton", "btn_wide_blue", from("continue"), 1,
                    "Continue", {Call("Selectlevel")});
  ui_.AddTextButton(mainButtons_, "UpgradesButton", "btn_wide", from("upgrades"), 1, "Upgrades",
                    {Call("ArmyUpgrade")});
  ui_.AddTextButton(mainButtons_, "HeroesButton", "btn_wide", from("heroes"), 1, "Heroes",
                    {Call("HeroUpgrade")});
  ui_.AddTextButton(mainButtons_, "CreditsButton", "btn_round", from("credits"), 1, "i",
                    {Call("ToCredit")});
  mainButtons_->SetActive(false);
}

constexpr Color32 kMapSea{0x5a, 0xa0, 0xd0, 255};  // the sea of content/art/menu/map.svg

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
  map->gameObject()->GetComponent<RectTransform>()->pivot = {0, 0.5f};
  scroll->content = map->gameObject();
  auto* lock = view->AddComponent<ScrollLock>();
  lock->scroll = scroll;

  const ContentReader markers = t_.markers.root().Array("map_markers", 1);
  for (size_t i = 0; i < markers.size(); ++i) {
    const ContentReader m = markers.At(i);
    const int index = m.Int("level", 0, static_cast<int>(t_.reward.size()) - 1);
    const Vec2 stone{m.Float("x"), mapSize.y / 2 - m.Float("y")};
    GameObject* marker = ui_.AddTextButton(
        map->gameObject(), "Marker" + std::to_string(index), "map_marker", stone, Scale("marker"),
        std::to_string(index + 1), {Call("SelectLevel", index), {view, "Lock", 0}});
    marker->GetComponent<RectTransform>()->pivot = {0.5f, 0.04f};
    marker->SetActive(false);
    menu_->towerLevel.push_back(marker);
  }
  roadMap->SetActive(false);
  menu_->roadMap = roadMap;
  menu_->bgScroll = scroll;
}

// Small enough for the longest caption to stay inside the round button.
constexpr float kRoundCaption = 26;

void MenuBuilder::BuildSmallPanel() {
  Image* panel = ui_.AddImage(canvas_, "SmallPanel", "panel_small", At("screen", "smallPanel"));
  ui_.AddTextButton(panel->gameObject(), "SmallUpgradesButton", "btn_round",
                    At("smallPanel", "upgrades"), 1, "Army", {Call("ArmyUpgrade")}, kRoundCaption);
  ui_.AddTextButton(panel->gameObject(), "SmallHeroesButton", "btn_round",
                    At("smallPanel", "heroes"), 1, "Heroes", {Call("HeroUpgrade")}, kRoundCaption);
  panel->gameObject()->SetActive(false);
  menu_->smallPanel = panel->gameObject();
}

// The balance on a plate at the top of the screen, on a root of its own in front of every
// panel and its shade, so it stays in view while shopping; it keeps to the screen's top edge
// on a screen of any shape.
void MenuBuilder::BuildCoins() {
  GameObject* coins = ui_.Canvas("CoinCanvas");
  const Vec2 screen = ui_.ScreenSize();
  const Vec2 at = At("screen", "coins");
  Image* plate = ui_.AddImage(coins, "CoinPlate", "ui_white",
                              {at.x, UiBuilder::kReferenceHeight / 2 + screen.y / 2 - at.y});
  plate->gameObject()->GetComponent<RectTransform>()->size = At("coins", "plate");
  plate->color = kCoinPlate;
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
  const ContentReader row = layout_.Object("briefing").Array("heroRow", kHeroes);
  for (int i = 0; i < kHeroes; ++i)
    menu_->heroCanEquip.push_back(ui_.AddImage(p, "HeroCanEquip" + std::to_string(i), "hero_locked",
                                               UiBuilder::Point(row.At(i)), Scale("briefingHero")));
  ui_.AddTextButton(p, "BattleButton", "btn_wide_green", At("briefing", "play"), Scale("buy"),
                    "Battle", {Call("PlayGame")});
  ui_.AddTextButton(p, "BriefingClose", "btn_close", At("briefing", "close"), Scale("small"), "",
                    {Call("Exit", 3), Call("ScrollAgain")});
  for (int band = 0; band < 4; ++band)
    menu_->MapAvatarSpr.push_back(ui_.Art("map_avatar" + std::to_string(band)));
  p->SetActive(false);
  menu_->battleInfo = p;
}

void BuildMenuScene(Engine& engine, const AssetsDef& content) {
  const Assets tables(content);
  const MenuTables t = ReadMenuTables(tables);
  MenuBuilder(engine, t).Build();
  engine.animations().CheckParts(engine.world());
}

void RegisterMenuScene(Engine& engine, AssetsDef content) {
  // Refused content stops the game before its first scene, not in the middle of a run.
  ReadMenuTables(Assets(content));
  engine.scenes().Register(kMenuSceneIndex, "Menu", [&engine, content = std::move(content)] {
    BuildMenuScene(engine, content);
    CheckCallsByName(engine.world());  // a misspelt name stops the game, as bad content does
  });
}

}  // namespace korvane
