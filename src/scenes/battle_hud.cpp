// The battle's HUD canvas: field, texts, bars, slot row, switches, countdown, panels.
#include <string>

#include "battle/game_manager.h"
#include "battle/slot.h"
#include "battle/ui_manager.h"
#include "battle/unit_manager.h"
#include "menu/escape_key.h"
#include "menu/settings_panel.h"
#include "platform/animator.h"
#include "platform/languages.h"
#include "platform/named_calls.h"
#include "platform/ui_elements.h"
#include "platform/ui_events.h"
#include "platform/words.h"
#include "presentation/button_click.h"
#include "presentation/fade_in.h"
#include "scenes/battle_parts.h"
#include "scenes/menu_scene.h"
#include "scenes/settings_builder.h"

namespace korvane {

namespace {

constexpr Color32 kNoticeInk{74, 50, 34, 255};    // dark brown on the notice's cream board
constexpr Color32 kWordOutline{42, 27, 18, 255};  // the stroke of the words drawn in pictures

// An animator on a HUD text that idles until a deployment refusal plays its state, and goes
// back to idle when that ends, so the next refusal plays it again.
Animator* RefusalAnimator(GameObject* obj, const char* state) {
  auto* anim = obj->AddComponent<Animator>();
  anim->AddState("hud_idle");
  anim->AddState(state, {}, "hud_idle");
  return anim;
}

// A dim shade over the whole canvas that takes every press, so nothing on the field or in the
// slot row answers while a panel shows, as the tutorial's shade does.
GameObject* Shade(World& world, Assets& pictures, GameObject* canvas, const char* name) {
  GameObject* shade = world.Create(name, canvas);
  auto* rect = shade->AddComponent<RectTransform>();
  rect->size = canvas->GetComponent<RectTransform>()->size;
  rect->pivot = {0, 0};
  auto* image = shade->AddComponent<Image>();
  image->sprite = pictures.GetPicture("ui_white");
  image->color = {0, 0, 0, 140};
  return shade;
}

// More slots than a screen's width holds would be a slip in the file, not a row.
constexpr int kMostSlots = 32;

}  // namespace

void BuildHud(BattleScene& s, GameManager& gm, UIManager& ui, Hud& hud, Assets& pictures,
              const BattleLayout& layout) {
  World& world = *s.world;
  // The canvas spans the whole screen in reference pixels, scaled as the menu's is, so the
  // HUD keeps its proportions to the screen's short side and its corners to the screen's.
  const Camera& camera = s.engine->camera();
  const float scale = ReferenceFitScale(camera);
  const float width = static_cast<float>(camera.pixelWidth()) / scale;
  const float height = static_cast<float>(camera.pixelHeight()) / scale;

  s.canvas = world.Create("Canvas");
  s.canvas->SetScreenSpaceRoot(true);
  s.canvas->SetLocalScale({scale, scale, 1});
  auto* canvasRect = s.canvas->AddComponent<RectTransform>();
  canvasRect->size = {width, height};
  canvasRect->pivot = {0, 0};

  // The deployment field: from its left fraction of the width to the right edge, between its
  // bottom and top fractions of the height.
  s.field = world.Create(std::string(Slot::kFieldName), s.canvas);
  auto* fieldRect = s.field->AddComponent<RectTransform>();
  fieldRect->pivot = {0, 0};
  fieldRect->size = {width * (1 - layout.fieldLeft),
                     height * (layout.fieldTop - layout.fieldBottom)};
  s.field->SetLocalPosition({layout.fieldLeft * width, layout.fieldBottom * height, 0});
  auto* fieldImage = s.field->AddComponent<Image>();
  fieldImage->sprite = pictures.PictureNamedBy(hud.layout().Object("field").Member("picture"));
  fieldImage->color = {255, 255, 255, 0};

  ui.wave = hud.PlateText("wavePlate", "wave", "waveIcon", s.canvas);
  ui.unitInBattle = hud.PlateText("unitPlate", "unitInBattle", "unitIcon", s.canvas);
  gm.waveAnim = RefusalAnimator(ui.unitInBattle->gameObject(), "unitlimit");
  ui.levelText = hud.PlateText("levelPlate", "levelText", "", s.canvas);
  ui.totalUnit = hud.PlateText("totalPlate", "totalUnit", "totalIcon", s.canvas);
  hud.TextElement("reserveLabel", ui.totalUnit->gameObject()->parent())->text =
      s.engine->words().Text("hud.reserve");
  gm.totalAnim = RefusalAnimator(ui.totalUnit->gameObject(), "totallimit");

  GameObject* castleBar = hud.ImageElement("castleBar", s.canvas)->gameObject();
  ui.castleHealthBar = hud.ImageElement("castleHealthBar", castleBar);
  ui.castleHealthBar->fillMethod = Image::Fill::Horizontal;
  ui.castleHealthBar->gameObject()->GetComponent<RectTransform>()->pivot = {0, 0.5f};
  GameObject* manaBar = hud.ImageElement("manaBar", s.canvas)->gameObject();
  ui.manaStatus = hud.ImageElement("manaStatus", manaBar);
  ui.manaStatus->fillMethod = Image::Fill::Horizontal;
  ui.manaStatus->gameObject()->GetComponent<RectTransform>()->pivot = {0, 0.5f};
  // The mark stands where the fill lights the cards up.
  GameObject* mark = hud.ImageElement("manaMark", manaBar)->gameObject();
  const ContentReader fill = hud.layout().Object("manaStatus");
  Vec3 markAt = mark->localPosition();
  markAt.x += fill.Array("at", 2).At(0).AsFloat() +
              UIManager::kManaToDrag * fill.Array("size", 2).At(0).AsFloat();
  mark->SetLocalPosition(markAt);

  hud.ButtonElement("pause", s.canvas, s.manager, "Pause", 0);

  Image* countDownDisc = hud.ImageElement("countDownDisc", s.canvas);
  // The countdown is only shown: a drop on it must reach the field beneath.
  countDownDisc->raycastTarget = false;
  gm.coutDownObj = countDownDisc->gameObject();
  ui.countDown = hud.TextElement("countDown", gm.coutDownObj);
  ui.countDown->text = std::string("3");

  ui.winNotice = Pictures(
      pictures, {"notice_win_board", "notice_win_ribbon", "notice_win_wings", "notice_win_text"});
  ui.loseNotice = Pictures(pictures, {"notice_lose_board", "notice_lose_ribbon",
                                      "notice_lose_wings", "notice_lose_text"});
  gm.musicSpr = Pictures(pictures, {"music_off", "music_on"});
  gm.soundSpr = Pictures(pictures, {"sound_off", "sound_on"});
}

// The pause panel and the end notice over their shades, then the music and sound switches in
// front of both, so they stay within reach. Built after the player's side has added the slot
// holders to the canvas, since a later sibling lies in front.
void BuildHudOverlays(BattleScene& s, GameManager& gm, UIManager& ui, Hud& hud, Assets& pictures) {
  World& world = *s.world;
  gm.pausePanel = Shade(world, pictures, s.canvas, "PauseShade");
  Image* panel = hud.ImageElement("pausePanel", gm.pausePanel);
  GameObject* pausePanel = panel->gameObject();
  // The pictures' words are English: another language writes its own over word-free ones.
  const Words& words = s.engine->words();
  const bool english = words.language() == kEnglish;
  if (!english) {
    panel->sprite = pictures.GetPicture("pause_panel_blank");
    Text* title = hud.TextElement("pauseTitle", pausePanel);
    title->text = words.Text("pause.title");
    title->outline = kWordOutline;
  }
  hud.ButtonElement("resume", pausePanel, s.manager, "Pause", 2);
  hud.ButtonElement("retry", pausePanel, s.manager, "Pause", 1);
  hud.ButtonElement("home", pausePanel, s.manager, "Pause", 3);
  gm.pausePanel->SetActive(false);

  gm.finishGameNotice = Shade(world, pictures, s.canvas, "FinishGameNotice");
  ui.doiCanh = hud.ImageElement("doiCanh", gm.finishGameNotice);
  ui.noticeBoard = hud.ImageElement("noticeBoard", gm.finishGameNotice);
  ui.arrow = hud.ImageElement("arrow", gm.finishGameNotice);
  ui.noticeText = hud.ImageElement("noticeText", gm.finishGameNotice);
  if (!english) {
    ui.noticeText->enabled = false;
    ui.noticeWord = hud.TextElement("noticeWord", ui.noticeText->gameObject());
    ui.noticeWord->outline = kWordOutline;
    ui.noticeWord->text.reserve(32);
  }
  GameObject* retryOrNext =
      hud.ButtonElement("retryOrNext", gm.finishGameNotice, s.manager, "RetryNext", 0)
          ->gameObject();
  ui.retryOrNextLevel = hud.TextElement("retryOrNextLevel", retryOrNext);
  ui.coinsEarned = hud.TextElement("coinsEarned", gm.finishGameNotice);
  ui.coinsEarned->color = kNoticeInk;
  ui.coinsEarned->outline = {};
  // Room for the notice's texts in any language, so the battle's last frame allocates nothing.
  ui.coinsEarned->text.reserve(96);
  ui.retryOrNextLevel->text.reserve(96);
  const ContentReader star = hud.layout().Object("star");
  for (int i = 0; i < 3; ++i) {
    Image* image = hud.ImageElement("star", gm.finishGameNotice);
    image->gameObject()->name = "star" + std::to_string(i);
    GameObject* o = image->gameObject();
    Vec3 at = o->localPosition();
    at.x += star.Float("spacing") * static_cast<float>(i - 1);
    o->SetLocalPosition(at);
    image->raycastTarget = false;
    ui.stars.push_back(image);
  }
  ui.starFull = pictures.GetPicture("star_full");
  ui.starEmpty = pictures.GetPicture(star.String("picture", 1));
  GameObject* toMenu =
      hud.ButtonElement("toMenu", gm.finishGameNotice, s.manager, "ToMenu", 0)->gameObject();
  hud.TextElement("toMenuText", toMenu)->text = words.Text("notice.menu");
  gm.finishGameNotice->AddComponent<FadeIn>();
  gm.finishGameNotice->SetActive(false);

  ui.music = hud.ButtonElement("music", s.canvas, s.manager, "MusicAndSound", 0);
  ui.sound = hud.ButtonElement("sound", s.canvas, s.manager, "MusicAndSound", 1);
}

// The settings the pause panel opens: its choices of volume show on the HUD's switches, and the
// game speed on the 1x/2x switch.
void BuildBattleSettings(BattleScene& s, Hud& hud, const ContentReader& settings) {
  SettingsPanel* panel = BuildSettingsPanel(*s.engine, settings, nullptr);
  s.manager->GetComponent<EscapeKey>()->settings = panel;
  GameObject* pausePanel = s.gameManager->pausePanel->FindChild("pausePanel");
  hud.ButtonElement("settings", pausePanel, panel->gameObject(), "Open", 0);
  panel->musicSwitch = s.uiManager->music;
  panel->soundSwitch = s.uiManager->sound;
  panel->musicSpr = s.gameManager->musicSpr;
  panel->soundSpr = s.gameManager->soundSpr;
  if (GameObject* speed = s.canvas->FindChild("speedSwitch")) panel->onChange.push_back(speed);
  panel->onChange.push_back(s.world->Find("BattleLooks"));
}

// The slot row: the first entries are fixed pictures, the rest unit icons. Their creation
// steps come before the display's, which draws the row.
void BuildSlotRow(BattleScene& s, UIManager& ui, Hud& hud, Assets& pictures) {
  const ContentReader row = hud.layout().Object("slotRow");
  const int count = row.Int("count", 1, kMostSlots);
  const float spacing = row.Float("spacing", 0);
  ui.slotLock = pictures.GetPicture("slotLock");
  ui.slotUnlock = pictures.GetPicture("slotUnlock");
  const auto archer = Pictures(pictures, {"icon_archer0", "icon_archer1", "icon_archer2"});
  const auto sword = Pictures(pictures, {"icon_sword0", "icon_sword1", "icon_sword2"});
  const auto witch = Pictures(pictures, {"icon_witch0", "icon_witch1", "icon_witch2"});
  for (int i = 0; i < count; ++i) {
    GameObject* slot = hud.Element("slotRow", s.canvas);
    slot->name = "slot" + std::to_string(i);
    Vec3 at = slot->localPosition();
    at.x += spacing * static_cast<float>(i);
    slot->SetLocalPosition(at);
    auto* image = slot->AddComponent<Image>();
    image->sprite = ui.slotLock;
    auto* icon = slot->AddComponent<UnitManager>();
    icon->unitSprite = {archer[0], sword[0], witch[0]};
    icon->archerSprite = archer;
    icon->swordSprite = sword;
    icon->witchSprite = witch;
    ui.slots.push_back(image);
    s.slots.push_back(slot);
    if (i >= 3) s.icons.push_back(icon);
  }
}

}  // namespace korvane
