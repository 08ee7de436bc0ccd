#include "scenes/save_notice.h"

#include "menu/save_notice.h"
#include "platform/game_object.h"
#include "scenes/menu_scene.h"

namespace korvane {

namespace {
constexpr Color32 kPlate{52, 32, 20, 235};   // the coin plate's brown, a little darker
constexpr Color32 kInk{255, 244, 214, 255};  // the menu's cream
}  // namespace

void BuildSaveNotice(UiBuilder& ui, Vec2 at) {
  GameObject* canvas = ui.Canvas("SaveNoticeCanvas");
  GameObject* holder = ui.AddElement(canvas, "SaveNotice", {640, 360}, {0, 0});
  GameObject* plate = ui.AddElement(holder, "SaveNoticePlate", {at.x - 640, at.y - 360}, {460, 48});
  auto* back = plate->AddComponent<Image>();
  back->sprite = ui.Art("ui_white");
  back->color = kPlate;
  back->raycastTarget = false;  // presses go through to the game beneath
  ui.AddLabel(plate, "SaveNoticeText", ui.Say("save.failed"), {0, 0}, 26, kInk);
  plate->SetActive(false);
  holder->AddComponent<SaveNotice>();
}

}  // namespace korvane
