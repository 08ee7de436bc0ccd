#include "scenes/save_notice.h"

#include <nlohmann/json.hpp>

#include "menu/save_notice.h"
#include "platform/assets.h"
#include "platform/game_object.h"
#include "scenes/menu_scene.h"

namespace korvane {

namespace {
constexpr Color32 kPlate{52, 32, 20, 200};   // the coin plate's brown, a little darker
constexpr Color32 kInk{255, 244, 214, 255};  // the menu's cream
}  // namespace

// The plate is built of the white picture and texts, which need no sizes from a table.
void BuildSaveNotice(Engine& engine) {
  static const nlohmann::json kNoSizes = nlohmann::json::object();
  static const std::string kFile = "save notice";
  UiBuilder ui(engine, ContentReader(kNoSizes, kFile));
  GameObject* canvas = ui.Canvas("SaveNoticeCanvas");
  GameObject* holder = ui.AddElement(canvas, "SaveNotice", {640, 360}, {0, 0});
  GameObject* plate = ui.AddElement(holder, "SaveNoticePlate", {0, 360 - 44}, {640, 68});
  auto* back = plate->AddComponent<Image>();
  back->sprite = engine.assets().GetPicture("ui_white");
  back->color = kPlate;
  back->raycastTarget = false;  // presses go through to the game beneath
  ui.AddLabel(plate, "SaveNoticeText", "Progress cannot be saved", {0, 12}, 26, kInk);
  ui.AddLabel(plate, "SaveNoticeDetail", "It is kept while the game runs and saved once it can be",
              {0, -16}, 18, kInk);
  plate->SetActive(false);
  holder->AddComponent<SaveNotice>()->plate = plate;
}

}  // namespace korvane
