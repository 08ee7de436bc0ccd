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

namespace {

constexpr int kUpgradeTypes = progress_keys::kUpgradeKinds;
constexpr int kPipsPerBar = 9;
constexpr int kHeroes = 4;
constexpr Vec3 kHiddenPanel{0, -10.3f, 90};  // where the slide-in panels wait out of view

const Color32 kCream{255, 244, 214, 255};
const Color32 kBrown{74, 50, 34, 255};
const Color32 kShade{0, 0, 0, 160};
const Color32 kClear{255, 255, 255, 0};
const Color32 kCaption{255, 255, 255, 255};
const Color32 kCoinPlate{52, 32, 20, 170};
const Color32 kEquipped{62, 128, 58, 255};

// Light texts get a dark outline, so they read on sky, grass, stone and bright buttons alike.
bool IsLight(Color32 c) {
  return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b > 128;
}

}  // namespace

Vec2 UiBuilder::Point(const ContentReader& r) {
  r.AsArray(2);
  return {r.At(0).AsFloat(), r.At(1).AsFloat()};
}

Vec2 UiBuilder::SizeOf(std::string_view picture) const {
  const ContentReader size = sizes_.Member(picture);
  if (!size.exists()) sizes_.Fail("a size for the picture \"" + std::string(picture) + "\"");
  return Point(size);
}

const Picture* UiBuilder::Art(std::string_view picture) const {
  return engine_.assets().GetPicture(picture);
}

GameObject* UiBuilder::Canvas(std::string name) {
  GameObject* canvas = engine_.world().Create(std::move(name));
  canvas->SetScreenSpaceRoot(true);
  const Vec2 screen = PixelSize();
  const float scale = FitScale();
  canvas->localScale = {scale, scale, 1};
  canvas->localPosition = {(screen.x - kReferenceWidth * scale) / 2,
                           (screen.y - kReferenceHeight * scale) / 2, 0};
  return canvas;
}

Vec2 UiBuilder::PixelSize() const {
  const Camera& camera = engine_.camera();
  return {static_cast<float>(camera.pixelWidth()), static_cast<float>(camera.pixelHeight())};
}

float ReferenceFitScale(const Camera& camera) {
  return std::min(static_cast<float>(camera.pixelHeight()) / UiBuilder::kReferenceHeight,
                  static_cast<float>(camera.pixelWidth()) / UiBuilder::kReferenceWidth);
}

float UiBuilder::FitScale() const {
  return ReferenceFitScale(engine_.camera());
}

Vec2 UiBuilder::ScreenSize() const {
  const Vec2 screen = PixelSize();
  return {screen.x / FitScale(), screen.y / FitScale()};
}

void UiBuilder::Cover(Image* picture) const {
  const Vec2 screen = ScreenSize();
  const float k = std::max(screen.x / kReferenceWidth, screen.y / kReferenceHeight);
  picture->gameObject()->localScale = {k, k, 1};
}

GameObject* UiBuilder::AddElement(GameObject* parent, std::string name, Vec2 at, Vec2 size) {
  GameObject* o = engine_.world().Create(std::move(name), parent);
  o->localPosition = {at.x, at.y, 0};
  o->AddComponent<RectTransform>()->size = size;
  return o;
}

Image* UiBuilder::AddImage(GameObject* parent, std::string name, std::string_view picture, Vec2 at,
                           float scale) {
  GameObject* o = AddElement(parent, std::move(name), at, SizeOf(picture));
  o->localScale = {scale, scale, 1};
  auto* image = o->AddComponent<Image>();
  image->sprite = Art(picture);
  return image;
}

// Texts are never hit-tested; the rectangle only places them.
Text* UiBuilder::AddLabel(GameObject* parent, std::string name, std::string text, Vec2 at,
                          float fontSize, Color32 color, Text::Align align) {
  const float width = fontSize * 0.6f * static_cast<float>(text.size() + 1);
  GameObject* o = AddElement(parent, std::move(name), at, {width, fontSize * 1.2f});
  if (align == Text::Align::Left) o->GetComponent<RectTransform>()->pivot = {0, 0.5f};
  if (align == Text::Align::Right) o->GetComponent<RectTransform>()->pivot = {1, 0.5f};
  auto* label = o->AddComponent<Text>();
  label->text = std::move(text);
  label->fontSize = fontSize;
  label->color = color;
  label->align = align;
  label->bold = true;
  if (IsLight(color)) label->outline = kTextOutline;
  return label;
}

GameObject* UiBuilder::AddPictureButton(GameObject* parent, std::string name,
                                        std::string_view picture, Vec2 at, float scale,
                                        std::vector<Button::Binding> onClick) {
  GameObject* o = AddImage(parent, std::move(name), picture, at, scale)->gameObject();
  onClick.insert(onClick.begin(), ClickBinding(engine_));
  o->AddComponent<Button>()->onClick = std::move(onClick);
  return o;
}

GameObject* UiBuilder::AddTextButton(GameObject* parent, std::string name, std::string_view picture,
                                     Vec2 at, float scale, std::string caption,
                                     std::vector<Button::Binding> onClick, float captionSize) {
  GameObject* o = AddPictureButton(parent, std::move(name), picture, at, scale, std::move(onClick));
  AddLabel(o, "Caption", std::move(caption), {0, 0}, captionSize, kCaption);
  return o;
}

namespace {

constexpr std::string_view kBattleRewardsFile =
    "battle/tables.json";  // holds the battle's coinReward

// The menu's tables, read and checked before anything is built.
struct MenuTables {
  ContentDocument layout, upgrades, heroes, credits, briefing, markers;
  std::vector<int> reward;
  ContentDocument progress = {};  // the credits panel's progress buttons
};

// The briefing promises what a win pays, so both tables must agree entry for entry.
std::vector<int> CheckedRewards(const ContentDocument& briefing, const ContentDocument& battle) {
  const ContentReader shown = briefing.root().Array("reward", 1);
  const ContentReader paid = battle.root().Array("coinReward", 1);
  std::vector<int> reward;
  for (size_t i = 0; i < shown.size(); ++i) reward.push_back(shown.At(i).AsInt(0));
  bool same = paid.size() == reward.size();
  for (size_t i = 0; same && i < reward.size(); ++i) same = paid.At(i).AsInt(0) == reward[i];
  if (!same)
    throw ContentError(briefing.file + ": /reward: expected the same rewards as " + battle.file +
                       ": /coinReward, so the briefing shows what a win pays");
  return reward;
}

MenuTables ReadTables(const Assets& tables) {
  MenuTables t{tables.Open("menu/layout.json"),
               tables.Open("menu/upgrades.json"),
               tables.Open("menu/heroes.json"),
               tables.Open("menu/credits.json"),
               tables.Open("menu/briefing.json"),
               tables.Open("art/map_markers.json"),
               {}};
  t.reward = CheckedRewards(t.briefing, tables.Open(kBattleRewardsFile));
  t.progress = tables.Open("menu/progress.json");
  t.upgrades.root().Array("types", kUpgradeTypes);
  t.heroes.root().Array("heroes", kHeroes);
  return t;
}

class MenuBuilder {
 public:
  MenuBuilder(Engine& engine, const MenuTables& tables)
      : engine_(engine),
        t_(tables),
        layout_(tables.layout.root()),
        ui_(engine, layout_.Object("sizes")) {}

  void Build();

 private:
  Vec2 At(std::string_view section, std::string_view key) const {
    return UiBuilder::Point(layout_.Object(section).Member(key));
  }
  float Number(std::string_view section, std::string_view key) const {
    return layout_.Object(section).Float(key);
  }
  float Scale(std::string_view key) const { return layout_.Object("scales").Float(key, 0); }
  Button::Binding Call(std::string method, int arg = 0) const {
    return {menuObject_, std::move(method), arg};
  }

  void BuildMainScreen();
  void BuildMap();
  void BuildSmallPanel();
  void BuildCoins();
  void BuildBriefing();
  void BuildBlockingPanel();
  GameObject* SlideInPanel(std::string name, std::string_view picture, std::string_view section,
                           const std::string& prefix, std::string title, int exitIndex);
  void BuildUpgradePanel();
  void BuildHeroPanel();
  void BuildCredits();
  void BuildLoadingScreen();
  void BuildTitleNotice();

  Engine& engine_;
  const MenuTables& t_;
  ContentReader layout_;
  UiBuilder ui_;
  GameObject* canvas_ = nullptr;
  GameObject* menuObject_ = nullptr;
  Menu* menu_ = nullptr;
  GameObject* mainButtons_ = nullptr;
};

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

// Full-screen and hit-tested, so nothing behind an open slide-in panel takes a press.
void MenuBuilder::BuildBlockingPanel() {
  Image* shade = ui_.AddImage(canvas_, "TransparentPanel", "ui_white", {640, 360});
  shade->gameObject()->GetComponent<RectTransform>()->size = ui_.ScreenSize();
  shade->color = kShade;
  shade->gameObject()->SetActive(false);
  menu_->transparentPanel = shade->gameObject();
}

// A slide-in panel's board, title and close button; it waits out of view until it is opened.
GameObject* MenuBuilder::SlideInPanel(std::string name, std::string_view picture,
                                      std::string_view section, const std::string& prefix,
                                      std::string title, int exitIndex) {
  GameObject* p = ui_.AddImage(canvas_, std::move(name), picture, {640, 360})->gameObject();
  ui_.AddLabel(p, prefix + "Title", std::move(title), At(section, "title"), 40, kCream);
  ui_.AddTextButton(p, prefix + "Close", "btn_close", At(section, "close"), Scale("small"), "",
                    {Call("Exit", exitIndex)});
  p->SetPosition(kHiddenPanel);
  return p;
}

void MenuBuilder::BuildUpgradePanel() {
  GameObject* p = SlideInPanel("UpdatePanel", "panel_upgrade", "upgrade", "Upgrade", "Upgrades", 0);
  const ContentReader types = t_.upgrades.root().Array("types", kUpgradeTypes);
  const ContentReader slots = layout_.Object("upgrade").Array("types", kUpgradeTypes);
  std::vector<Image*>* bars[kUpgradeTypes] = {&menu_->castleHpLevel, &menu_->armySizeLevel,
                                              &menu_->manaLevel,     &menu_->swordLevel,
                                              &menu_->archerLevel,   &menu_->witchLevel};
  std::vector<int>* prices[kUpgradeTypes] = {&menu_->castleCost, &menu_->armysizeCost,
                                             &menu_->manaCost,   &menu_->swordCost,
                                             &menu_->archerCost, &menu_->witchCost};
  const float pipTop = Number("upgrade", "pipTop"), pipStep = Number("upgrade", "pipStep");
  for (int type = 0; type < kUpgradeTypes; ++type) {
    const ContentReader entry = types.At(type);
    if (entry.String("key") != progress_keys::kUpgrade[type])
      entry.Member("key").Fail("\"" + std::string(progress_keys::kUpgrade[type]) +
                               "\" at this place");
    const Vec2 slot = UiBuilder::Point(slots.At(type));
    const std::string n = std::to_string(type);
    menu_->upgradeBorderLight.push_back(
        ui_.AddImage(p, "UpgradeHighlight" + n, "upgrade_highlight", slot));
    menu_->upgradeBorderLight.back()->raycastTarget = false;
    ui_.AddPictureButton(p, "UpgradeType" + n, entry.String("icon", 1), slot, 1,
                         {Call("UpgradeInfo", type)});
    // Index 0 at the top: the bar fills from its end, so it rises from the bottom.
    for (int pip = 0; pip < kPipsPerBar; ++pip)
      bars[type]->push_back(ui_.AddImage(p, "Pip" + n + "_" + std::to_string(pip), "pip_empty",
                                         {slot.x, pipTop - pipStep * static_cast<float>(pip)},
                                         Scale("pip")));
    const ContentReader price = entry.Array("prices", kPipsPerBar);
    for (size_t i = 0; i < price.size(); ++i) prices[type]->push_back(price.At(i).AsInt(0));
    menu_->textInfor.push_back(entry.String("description"));
  }
  menu_->upgraded = ui_.Art("pip_full");
  menu_->upgradeInfo = ui_.AddLabel(p, "UpgradeInfo", "", At("upgrade", "description"), 26, kBrown);
  ui_.AddImage(p, "UpgradeCoin", "coin", At("upgrade", "coin"), Scale("small"));
  menu_->costUpgrade =
      ui_.AddLabel(p, "CostUpgrade", "", At("upgrade", "price"), 32, kBrown, Text::Align::Left);
  menu_->upgradeButton =
      ui_.AddTextButton(p, "UpgradeButton", "btn_wide_green", At("upgrade", "buy"), Scale("small"),
                        "Upgrade", {Call("Upgrade")});
  menu_->updatePanel = p;
}

void MenuBuilder::BuildHeroPanel() {
  GameObject* p = SlideInPanel("HeroPanel", "panel_hero", "hero", "Hero", "Heroes", 1);
  const ContentReader heroes = t_.heroes.root().Array("heroes", kHeroes);
  for (int i = 0; i < kHeroes; ++i) {
    const ContentReader h = heroes.At(i);
    menu_->hero.push_back({h.Float("health"), h.Float("attack"), h.Float("armor"), h.Float("speed"),
                           h.Int("price", 0)});
    menu_->names.push_back(h.String("name", 1));
    menu_->heroSprite.push_back(ui_.Art(h.String("portrait", 1)));
  }
  menu_->_heroAvatar =
      ui_.AddImage(p, "HeroAvatar", "hero0_portrait", At("hero", "avatar"), Scale("heroAvatar"));
  menu_->heroName = ui_.AddLabel(p, "HeroName", "", At("hero", "name"), 34, kBrown);

  const ContentReader rows = layout_.Object("hero").Array("figureRows", 4);
  const float labelX = Number("hero", "figureLabels"), valueX = Number("hero", "figureValues");
  const char* labels[4] = {"Health", "Attack", "Armor", "Speed"};
  Text** figures[4] = {&menu_->health, &menu_->attack, &menu_->armor, &menu_->speed};
  for (int r = 0; r < 4; ++r) {
    const float y = rows.At(r).AsFloat();
    ui_.AddLabel(p, std::string(labels[r]) + "Label", labels[r], {labelX, y}, 28, kBrown,
                 Text::Align::Left);
    *figures[r] = ui_.AddLabel(p, labels[r], "", {valueX, y}, 28, kBrown, Text::Align::Left);
  }
  ui_.AddImage(p, "HeroCoin", "coin", At("hero", "coin"), Scale("small"));
  menu_->heroCost =
      ui_.AddLabel(p, "HeroCost", "", At("hero", "price"), 30, kBrown, Text::Align::Left);
  menu_->buyHeroBtn = ui_.AddTextButton(p, "BuyHeroButton", "btn_wide_green", At("hero", "buy"),
                                        Scale("buy"), "Buy", {Call("BuyHero")});

  const ContentReader row = layout_.Object("hero").Array("row", kHeroes);
  const float equipY = Number("hero", "equipY");
  for (int i = 0; i < kHeroes; ++i) {
    const Vec2 at = UiBuilder::Point(row.At(i));
    const std::string n = std::to_string(i);
    ui_.AddPictureButton(p, "SelectHero" + n, menu_->heroSprite[i]->name, at, Scale("heroRow"),
                         {Call("SelectHero", i)});
    Image* frame = ui_.AddImage(p, "HeroBorder" + n, "hero_frame", at, Scale("heroRow"));
    frame->raycastTarget = false;
    menu_->heroBorder.push_back(frame);
    // Under the Equip button, which the equipped hero's row hides: that hero shows it is in use.
    Image* badge = ui_.AddImage(p, "EquippedBadge" + n, "ui_white", {at.x, equipY});
    badge->gameObject()->GetComponent<RectTransform>()->size = At("hero", "equippedSize");
    badge->color = kEquipped;
    badge->raycastTarget = false;
    ui_.AddLabel(badge->gameObject(), "EquippedText", "Equipped", {0, 0}, 28, kCream);
    // Narrower than the picture, so four fit a row with a finger's gap between them.
    GameObject* equip = ui_.AddTextButton(p, "EquipButton" + n, "btn_wide_blue", {at.x, equipY}, 1,
                                          "Equip", {Call("EquipHero", i)}, 30);
    equip->GetComponent<RectTransform>()->size = At("hero", "equipSize");
    menu_->equipBtn.push_back(equip);
  }
  menu_->heroPanel = p;
}

// The credits lie over a shade of their own that dims the screen and takes every press, as
// the slide-in panels' does.
void MenuBuilder::BuildCredits() {
  Image* shade = ui_.AddImage(canvas_, "CreditShade", "ui_white", {640, 360});
  shade->gameObject()->GetComponent<RectTransform>()->size = ui_.ScreenSize();
  shade->color = kShade;
  GameObject* p =
      ui_.AddImage(shade->gameObject(), "CreditPanel", "panel_credits", {0, 0})->gameObject();
  const ContentReader credits = t_.credits.root();
  ui_.AddLabel(p, "CreditsTitle", credits.String("title"), At("credits", "title"), 40, kCream);
  const ContentReader lines = credits.Array("lines", 1);
  const float first = Number("credits", "firstLine"), step = Number("credits", "lineStep");
  for (size_t i = 0; i < lines.size(); ++i)
    ui_.AddLabel(p, "CreditLine" + std::to_string(i), lines.At(i).AsString(),
                 {0, first - step * static_cast<float>(i)}, 28, kBrown);
  ui_.AddTextButton(p, "CreditsClose", "btn_close", At("credits", "close"), Scale("small"), "",
                    {Call("Exit", 4)});
  BuildProgressButtons(ui_, p, t_.progress.root(), static_cast<int>(menu_->towerLevel.size()));
  shade->gameObject()->SetActive(false);
  menu_->creditPanel = shade->gameObject();
}

void MenuBuilder::BuildLoadingScreen() {
  // A clear root over the whole screen takes every press; its picture covers the screen.
  Image* screen = ui_.AddImage(canvas_, "Loadingscreen", "ui_white", {640, 360});
  screen->color = kClear;
  GameObject* s = screen->gameObject();
  s->GetComponent<RectTransform>()->size = ui_.ScreenSize();
  ui_.Cover(ui_.AddImage(s, "LoadingPicture", "loading_screen", {0, 0}));
  const Vec2 bar = At("loading", "bar");
  GameObject* frame =
      ui_.AddImage(s, "LoadingBarFrame", "loading_bar_frame", {bar.x - 640, bar.y - 360})
          ->gameObject();
  Image* fill = ui_.AddImage(frame, "LoadingBarFill", "loading_bar_fill", {0, 0});
  fill->fillMethod = Image::Fill::Horizontal;
  fill->fillAmount = 0;
  auto* filling = s->AddComponent<LoadingBar>();
  filling->fill = fill;
  filling->menu = menu_;
  const Vec2 text = At("loading", "text");
  ui_.AddLabel(s, "LoadingText", "Loading...", {text.x - 640, text.y - 360}, 36, kCream);
  s->SetActive(false);
  menu_->Loadingscreen = s;
}

// The title screen waits for a press before the menu's buttons appear.
void MenuBuilder::BuildTitleNotice() {
  Image* cover = ui_.AddImage(canvas_, "TitleNotice", "ui_white", {640, 360});
  GameObject* c = cover->gameObject();
  c->GetComponent<RectTransform>()->size = ui_.ScreenSize();
  cover->color = kClear;
  auto* notice = c->AddComponent<Notice>();
  notice->noticeComplete = mainButtons_;
  c->AddComponent<Button>()->onClick.push_back({c, "Complete", 0});
  const Vec2 hint = At("screen", "splashHint");
  ui_.AddLabel(c, "TapToStart", "Tap to start", {hint.x - 640, hint.y - 360}, 36, kCream);
}

}  // namespace

void BuildMenuScene(Engine& engine, const AssetsDef& content) {
  const Assets tables(content);
  const MenuTables t = ReadTables(tables);
  MenuBuilder(engine, t).Build();
  engine.animations().CheckParts(engine.world());
}

void RegisterMenuScene(Engine& engine, AssetsDef content) {
  // Refused content stops the game before its first scene, not in the middle of a run.
  ReadTables(Assets(content));
  engine.scenes().Register(kMenuSceneIndex, "Menu", [&engine, content = std::move(content)] {
    BuildMenuScene(engine, content);
    CheckCallsByName(engine.world());  // a misspelt name stops the game, as bad content does
  });
}

}  // namespace korvane
