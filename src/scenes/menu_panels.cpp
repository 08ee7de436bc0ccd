// The menu's panels: the blocking shade, the slide-in upgrade and hero panels, the credits,
// the campaign's end, the loading screen, the title notice and the erase notice.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "menu/loading_bar.h"
#include "menu/loading_routine.h"
#include "menu/menu.h"
#include "menu/notice.h"
#include "menu/progress_keys.h"
#include "menu/progress_panel.h"
#include "menu/shop_note.h"
#include "menu/tutorial.h"
#include "platform/animator.h"
#include "platform/game_object.h"
#include "platform/named_calls.h"
#include "platform/scene_manager.h"
#include "platform/ui_elements.h"
#include "platform/ui_events.h"
#include "presentation/button_click.h"
#include "presentation/scale_background.h"
#include "scenes/audio_object.h"
#include "scenes/menu_builder.h"
#include "scenes/progress_buttons.h"

namespace korvane {

// Full-screen and hit-tested, so nothing behind an open slide-in panel takes a press.
void MenuBuilder::BuildBlockingPanel() {
  // The point {640, 360} is the middle of the canvas, so the shade stays centred when the next
  // line replaces its picture's own size with the screen's.
  Image* shade = ui_.AddImage(canvas_, "TransparentPanel", "ui_white", {640, 360});
  shade->gameObject()->GetComponent<RectTransform>()->size = ui_.ScreenSize();
  shade->color = kShade;
  // Off until a panel opens. EscapeKey also reads this object's state to tell that a panel lies
  // over the map, so it must be on for as long as one is open.
  shade->gameObject()->SetActive(false);
  menu_->transparentPanel = shade->gameObject();
}

// A slide-in panel's board, title and close button; it waits out of view until it is opened.
GameObject* MenuBuilder::SlideInPanel(std::string name, std::string_view picture,
                                      std::string_view section, const std::string& prefix,
                                      std::string title, int exitIndex) {
  // The title and the close button are children of the board, so they travel with it when it
  // slides.
  GameObject* p = ui_.AddImage(canvas_, std::move(name), picture, {640, 360})->gameObject();
  ui_.AddLabel(p, prefix + "Title", std::move(title), At(section, "title"), 40, kCream);
  // The index tells the menu's Exit which panel to close: 0 for the upgrades, 1 for the heroes;
  // the credits use 4.
  ui_.AddTextButton(p, prefix + "Close", "btn_close", At(section, "close"), Scale("small"), "",
                    {Call("Exit", exitIndex)});
  // The panel stays switched on and is hidden by its position alone.
  p->SetPosition(kHiddenPanel);
  return p;
}

// A refusal's note lies over the panel, above the buy button, and lets presses through.
ShopNote* MenuBuilder::AddShopNote(GameObject* panel, const std::string& name,
                                   std::string_view section) {
  Image* plate = ui_.AddImage(panel, name, "note_plate", At(section, "note"));
  plate->raycastTarget = false;
  auto* note = plate->gameObject()->AddComponent<ShopNote>();
  note->text = ui_.AddLabel(plate->gameObject(), name + "Text", "", {0, 0}, 24, kCream);
  plate->gameObject()->SetActive(false);
  return note;
}

void MenuBuilder::BuildUpgradePanel() {
  GameObject* p =
      SlideInPanel("UpdatePanel", "panel_upgrade", "upgrade", "Upgrade", Say("upgrade.title"), 0);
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
    menu_->textInfor.push_back(Say(entry.String("description")));
  }
  menu_->upgraded = ui_.Art("pip_full");
  menu_->upgradeInfo = ui_.AddLabel(p, "UpgradeInfo", "", At("upgrade", "description"), 26, kBrown);
  ui_.AddImage(p, "UpgradeCoin", "coin", At("upgrade", "coin"), Scale("small"));
  menu_->costUpgrade =
      ui_.AddLabel(p, "CostUpgrade", "", At("upgrade", "price"), 32, kBrown, Text::Align::Left);
  menu_->upgradeButton =
      ui_.AddTextButton(p, "UpgradeButton", "btn_wide_green", At("upgrade", "buy"), Scale("small"),
                        Say("upgrade.buy"), {Call("Upgrade")});
  menu_->upgradeNote = AddShopNote(p, "UpgradeNote", "upgrade");
  menu_->updatePanel = p;
}

void MenuBuilder::BuildHeroPanel() {
  GameObject* p = SlideInPanel("HeroPanel", "panel_hero", "hero", "Hero", Say("hero.title"), 1);
  const ContentReader heroes = t_.heroes.root().Array("heroes", kHeroes);
  for (int i = 0; i < kHeroes; ++i) {
    const ContentReader h = heroes.At(i);
    menu_->hero.push_back({h.Float("health"), h.Float("attack"), h.Float("armor"), h.Float("speed"),
                           h.Int("price", 0)});
    menu_->names.push_back(Say(h.String("name", 1)));
    menu_->heroSprite.push_back(ui_.Art(h.String("portrait", 1)));
  }
  menu_->_heroAvatar =
      ui_.AddImage(p, "HeroAvatar", "hero0_portrait", At("hero", "avatar"), Scale("heroAvatar"));
  menu_->heroName = ui_.AddLabel(p, "HeroName", "", At("hero", "name"), 34, kBrown);

  const ContentReader rows = layout_.Object("hero").Array("figureRows", 4);
  const float labelX = Number("hero", "figureLabels"), valueX = Number("hero", "figureValues");
  const char* labels[4] = {"Health", "Attack", "Armor", "Speed"};
  const char* labelKeys[4] = {"hero.health", "hero.attack", "hero.armor", "hero.speed"};
  Text** figures[4] = {&menu_->health, &menu_->attack, &menu_->armor, &menu_->speed};
  for (int r = 0; r < 4; ++r) {
    const float y = rows.At(r).AsFloat();
    ui_.AddLabel(p, std::string(labels[r]) + "Label", Say(labelKeys[r]), {labelX, y}, 28, kBrown,
                 Text::Align::Left);
    *figures[r] = ui_.AddLabel(p, labels[r], "", {valueX, y}, 28, kBrown, Text::Align::Left);
  }
  ui_.AddImage(p, "HeroCoin", "coin", At("hero", "coin"), Scale("small"));
  menu_->heroCost =
      ui_.AddLabel(p, "HeroCost", "", At("hero", "price"), 30, kBrown, Text::Align::Left);
  menu_->buyHeroBtn = ui_.AddTextButton(p, "BuyHeroButton", "btn_wide_green", At("hero", "buy"),
                                        Scale("buy"), Say("hero.buy"), {Call("BuyHero")});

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
    // One of the three shows in the row's place: Buy for a hero not owned, Equip for one owned,
    // the badge for the one equipped.
    Image* badge = ui_.AddImage(p, "EquippedBadge" + n, "badge_equipped", {at.x, equipY});
    badge->raycastTarget = false;
    ui_.AddLabel(badge->gameObject(), "EquippedText", Say("hero.equipped"), {0, 0}, 28, kCream);
    menu_->equippedBadge.push_back(badge->gameObject());
    // Narrower than the picture, so four fit a row with a finger's gap between them.
    const Vec2 rowButton = At("hero", "equipSize");
    GameObject* buy =
        ui_.AddTextButton(p, "RowBuyButton" + n, "btn_wide_green", {at.x, equipY}, 1,
                          Say("hero.buy"), {Call("SelectHero", i), Call("BuyHero")}, 30);
    buy->GetComponent<RectTransform>()->size = rowButton;
    menu_->rowBuyBtn.push_back(buy);
    GameObject* equip = ui_.AddTextButton(p, "EquipButton" + n, "btn_wide_blue", {at.x, equipY}, 1,
                                          Say("hero.equip"), {Call("EquipHero", i)}, 30);
    equip->GetComponent<RectTransform>()->size = rowButton;
    menu_->equipBtn.push_back(equip);
  }
  menu_->heroNote = AddShopNote(p, "HeroNote", "hero");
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
  ui_.AddLabel(p, "CreditsTitle", Say(credits.String("title")), At("credits", "title"), 40, kCream);
  const ContentReader lines = credits.Array("lines", 1);
  constexpr size_t kMostLines = 100;  // each is a label of its own
  if (lines.size() > kMostLines) lines.Fail("at most " + std::to_string(kMostLines) + " lines");
  const float first = Number("credits", "firstLine"), step = Number("credits", "lineStep");
  for (size_t i = 0; i < lines.size(); ++i)
    ui_.AddLabel(p, "CreditLine" + std::to_string(i), Say(lines.At(i).AsString()),
                 {0, first - step * static_cast<float>(i)}, 28, kBrown);
  ui_.AddTextButton(p, "CreditsClose", "btn_close", At("credits", "close"), Scale("small"), "",
                    {Call("Exit", 4)});
  BuildProgressButtons(
      ui_, p, t_.progress.root(),
      {static_cast<int>(menu_->towerLevel.size()), static_cast<int>(menu_->hero.size())});
  shade->gameObject()->SetActive(false);
  menu_->creditPanel = shade->gameObject();
}

// Over a shade of its own, like the credits; its button leaves the map in view behind it.
void MenuBuilder::BuildCampaignEnd() {
  Image* shade = ui_.AddImage(canvas_, "CampaignEndShade", "ui_white", {640, 360});
  shade->gameObject()->GetComponent<RectTransform>()->size = ui_.ScreenSize();
  shade->color = kShade;
  GameObject* s = shade->gameObject();
  GameObject* p = ui_.AddImage(s, "CampaignEndBoard", "panel_credits", {0, 0})->gameObject();
  ui_.AddLabel(p, "CampaignEndTitle", Say("ending.title"), At("ending", "title"), 40, kCream);
  ui_.AddLabel(p, "CampaignEndLine", Say("ending.line"), At("ending", "line"), 28, kBrown);
  menu_->levelsWon = ui_.AddLabel(p, "LevelsWon", "", At("ending", "levels"), 34, kBrown);
  menu_->coinsHeld = ui_.AddLabel(p, "CoinsHeld", "", At("ending", "coins"), 34, kBrown);
  s->AddComponent<Notice>()->noticeComplete = menu_->roadMap;
  ui_.AddTextButton(p, "CampaignEndClose", "btn_wide_green", At("ending", "close"), Scale("small"),
                    Say("ending.close"), {{s, "Complete", 0}}, 32);
  s->SetActive(false);
  menu_->campaignEnd = s;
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
  ui_.AddLabel(s, "LoadingText", Say("loading.text"), {text.x - 640, text.y - 360}, 36, kCream);
  s->SetActive(false);
  menu_->Loadingscreen = s;
}

// The title screen waits for a press before the menu's buttons appear.
void MenuBuilder::BuildTitleNotice() {
  Image* cover = ui_.AddImage(canvas_, "TitleNotice", "ui_white", {640, 360});
  GameObject* c = cover->gameObject();
  c->GetComponent<RectTransform>()->size = ui_.ScreenSize();
  cover->color = kClear;
  menu_->titleNotice = c->AddComponent<Notice>();
  menu_->titleNotice->noticeComplete = mainButtons_;
  c->AddComponent<Button>()->onClick.push_back({c, "Complete", 0});
  const Vec2 hint = At("screen", "splashHint");
  ui_.AddLabel(c, "TapToStart", Say(host_.mouse ? "title.click" : "title.tap"),
               {hint.x - 640, hint.y - 360}, 36, kCream);
}

constexpr Color32 kNoticePlate{52, 32, 20, 235};

// A plate near the top, in front of every panel, that goes by itself (a notice that gives way to
// nothing); no shade, so the screen behind it still takes presses. Its Restore opens the
// credits' own restore, which asks before it brings the copy back; pressed over the title, it
// first lets the title give way (a binding to an object switched off is skipped).
void MenuBuilder::BuildEraseNotice() {
  const ContentReader n = layout_.Object("eraseNotice");
  const auto at = [&n](std::string_view key) { return UiBuilder::Point(n.Member(key)); };
  Image* plate = ui_.AddImage(canvas_, "EraseNotice", "ui_white", at("at"));
  plate->gameObject()->GetComponent<RectTransform>()->size = at("size");
  plate->color = kNoticePlate;
  GameObject* p = plate->gameObject();
  auto* notice = p->AddComponent<Notice>();
  notice->noticeComplete = p;
  ui_.AddLabel(p, "EraseMessage", Say("erase.message"), at("message"), 30, kCream);
  GameObject* credits = menu_->creditPanel->FindChild("CreditPanel");
  ui_.AddTextButton(p, "EraseRestore", "btn_wide_blue", at("restore"), 1, Say("erase.restore"),
                    {{menu_->titleNotice->gameObject(), "Complete", 0},
                     Call("ToCredit"),
                     {credits, "Restore", 0},
                     {p, "Complete", 0}},
                    30)
      ->GetComponent<RectTransform>()
      ->size = at("restoreSize");
  p->SetActive(false);
  menu_->eraseNotice = notice;
}

}  // namespace korvane
