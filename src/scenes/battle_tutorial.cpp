// The tutorial overlay of the battle scene: a shade over the whole screen that takes every
// press, page 1 with its next button and page 2 with the button that closes it for good. It
// freezes game time at its start, so the first battle waits for it.
#include "menu/tutorial.h"
#include "platform/game_object.h"
#include "scenes/battle_scene.h"
#include "scenes/menu_scene.h"
#include "scenes/save_notice.h"

namespace korvane {

void BuildTutorial(BattleScene& scene) {
  const ContentDocument doc = scene.content->Open("menu/tutorial.json");
  const ContentReader layout = doc.root();
  UiBuilder ui(*scene.engine, layout.Object("sizes"));
  // A root of its own, built after the battle's canvas, stands in front of the whole HUD.
  GameObject* canvas = ui.Canvas("TutorialCanvas");
  Image* shade = ui.AddImage(canvas, "Tutorial", "ui_white", {640, 360});
  shade->gameObject()->GetComponent<RectTransform>()->size = ui.ScreenSize();
  shade->color = {0, 0, 0, 140};
  GameObject* overlay = shade->gameObject();
  auto* tutorial = overlay->AddComponent<Tutorial>();

  const Vec2 page = UiBuilder::Point(layout.Member("page"));
  const Vec2 centre{640, 360};
  auto inOverlay = [&](Vec2 p) { return Vec2{p.x - centre.x, p.y - centre.y}; };
  tutorial->tut1 =
      ui.AddImage(overlay, "TutorialPage1", "tutorial_page1", inOverlay(page))->gameObject();
  tutorial->tut2 =
      ui.AddImage(overlay, "TutorialPage2", "tutorial_page2", inOverlay(page))->gameObject();
  tutorial->next = ui.AddPictureButton(overlay, "TutorialNext", "btn_next",
                                       inOverlay(UiBuilder::Point(layout.Member("next"))), 1,
                                       {{overlay, "Next", 0}});
  tutorial->skip = ui.AddTextButton(
      overlay, "TutorialSkip", "btn_wide_green", inOverlay(UiBuilder::Point(layout.Member("skip"))),
      layout.Float("skipScale", 0), ui.Say("tutorial.start"), {{overlay, "Skip", 0}});
  // A save that fails is told in front of the tutorial too, below the HUD's top row.
  BuildSaveNotice(ui, {640, 720 - 118});
}

}  // namespace korvane
