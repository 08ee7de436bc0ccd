// The stars the menu shows: under the map's markers, their sum on the map, and the briefing's
// stars and challenge.
#include <string>

#include "menu/briefing_stars.h"
#include "menu/map_stars.h"
#include "menu/menu.h"
#include "platform/game_object.h"
#include "scenes/menu_builder.h"

namespace korvane {

namespace {

constexpr Color32 kStarsPlate{52, 32, 20, 170};  // as the coins' plate

StarRow Row(UiBuilder& ui, GameObject* parent, const std::string& name, Vec2 at, float step,
            float scale) {
  StarRow row{{}, ui.Art("map_star_full"), ui.Art("map_star_empty")};
  for (int i = 0; i < progress_keys::kTopStars; ++i) {
    Image* star = ui.AddImage(parent, name + std::to_string(i), "map_star_empty",
                              {at.x + step * static_cast<float>(i - 1), at.y}, scale);
    star->raycastTarget = false;
    row.stars.push_back(star);
  }
  return row;
}

}  // namespace

// Each marker carries its row, so it shows with the marker; the sum lies at the bottom beside
// the bestiary's button, below every stone, on the map's own root.
void MenuBuilder::BuildMapStars(GameObject* roadMap) {
  auto* stars = roadMap->AddComponent<MapStars>();
  const Vec2 under = At("map", "markerStars");
  for (size_t i = 0; i < menu_->towerLevel.size(); ++i)
    stars->levels.push_back(Row(ui_, menu_->towerLevel[i], "MarkerStar" + std::to_string(i) + "_",
                                under, Number("map", "markerStarStep"), Scale("markerStar")));
  const Vec2 at = At("map", "stars");
  Image* plate = ui_.AddImage(roadMap, "MapStarsPlate", "ui_white", {at.x - 640, at.y - 360});
  plate->gameObject()->GetComponent<RectTransform>()->size = At("map", "starsPlate");
  plate->color = kStarsPlate;
  plate->raycastTarget = false;
  GameObject* p = plate->gameObject();
  ui_.AddImage(p, "MapStarsIcon", "map_star_full", At("map", "starsIcon"), Scale("mapStar"))
      ->raycastTarget = false;
  stars->total =
      ui_.AddLabel(p, "MapStarsTotal", "", At("map", "starsText"), 34, kCream, Text::Align::Left);
}

void MenuBuilder::BuildBriefingStars(GameObject* briefing) {
  auto* stars = briefing->AddComponent<BriefingStars>();
  stars->level = Row(ui_, briefing, "BriefingStar", At("briefing", "stars"),
                     Number("briefing", "starStep"), Scale("briefingStar"));
  stars->challengeLine =
      ui_.AddLabel(briefing, "ChallengeLine", "", At("briefing", "challengeLine"), 22, kBrown);
  stars->challenge = Row(ui_, briefing, "ChallengeStar", At("briefing", "challengeStars"),
                         Number("briefing", "challengeStarStep"), Scale("challengeStar"));
  stars->challengeButton = ui_.AddTextButton(
      briefing, "ChallengeButton", "btn_wide_blue", At("briefing", "challenge"), Scale("buy"),
      Say("briefing.challenge"), {{briefing, "Choose", 1}, Call("PlayGame")});
  stars->challengeReward = t_.challengeReward;
}

}  // namespace korvane
