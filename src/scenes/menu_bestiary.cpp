// The bestiary's panel, opened from the map: its words from content/menu/bestiary.json, the
// heroes' names and portraits from the hero panel's table, and every figure of health, damage
// and speed from the battle's own constants, so the two can never disagree.
#include <algorithm>
#include <string>

#include "menu/bestiary.h"
#include "menu/escape_key.h"
#include "menu/level_map_view.h"
#include "menu/menu.h"
#include "platform/game_object.h"
#include "platform/world.h"
#include "scenes/menu_builder.h"
#include "units/enemy_controller.h"
#include "units/player_controller.h"

namespace korvane {

namespace {

constexpr float kFramesPerSecond = 60;  // enemies march a fixed step each frame

// What the battle gives each kind: a boss's health and blow, every other kind's, at the march.
BestiaryEntry EnemyFigures(int index) {
  const bool boss = index == EnemyController::kBoss;
  BestiaryEntry e;
  e.key = progress_keys::MetEnemy(index);
  e.health = boss ? EnemyController::kBossHealth : EnemyController::kHealth;
  e.damage = boss ? EnemyController::kBossBlow : EnemyController::kBlow;
  e.speed = EnemyController::kMarchStep * kFramesPerSecond;
  return e;
}

// Every hero has the same health and blow, and walks at the units' approach.
BestiaryEntry HeroFigures(int index) {
  BestiaryEntry e;
  e.key = progress_keys::MetHero(index);
  e.health = PlayerController::kHeroHealth;
  e.damage = PlayerController::kHeroBlow;
  e.speed = PlayerController::kApproachSpeed;
  return e;
}

}  // namespace

void MenuBuilder::BuildBestiary() {
  const ContentReader words = t_.bestiary.root();
  auto* bestiary = menu_->roadMap->AddComponent<Bestiary>();
  const ContentReader enemies = words.Array("enemies", progress_keys::kEnemyKindCount);
  for (int i = 0; i < progress_keys::kEnemyKindCount; ++i) {
    const ContentReader w = enemies.At(static_cast<size_t>(i));
    BestiaryEntry e = EnemyFigures(i);
    e.name = Say(w.String("name", 1));
    e.line = Say(w.String("line", 1));
    e.figure = ui_.Art(w.String("figure", 1));
    bestiary->entries.push_back(std::move(e));
  }
  const ContentReader heroes = words.Array("heroes", kHeroes);
  for (int i = 0; i < kHeroes; ++i) {
    BestiaryEntry e = HeroFigures(i);
    e.name = menu_->names[static_cast<size_t>(i)];
    e.line = Say(heroes.At(static_cast<size_t>(i)).String("line", 1));
    e.figure = menu_->heroSprite[static_cast<size_t>(i)];
    bestiary->entries.push_back(std::move(e));
  }

  // Over a shade of its own, like the credits.
  Image* shade = ui_.AddImage(canvas_, "BestiaryShade", "ui_white", {640, 360});
  shade->gameObject()->GetComponent<RectTransform>()->size = ui_.ScreenSize();
  shade->color = kShade;
  GameObject* p =
      ui_.AddImage(shade->gameObject(), "BestiaryPanel", "panel_upgrade", {0, 0})->gameObject();
  GameObject* map = menu_->roadMap;
  ui_.AddLabel(p, "BestiaryTitle", Say("bestiary.title"), At("bestiary", "title"), 40, kCream);
  ui_.AddTextButton(p, "BestiaryClose", "btn_close", At("bestiary", "close"), Scale("small"), "",
                    {{map, "Close", 0}});

  // A picture's scale that fits it inside a box, whatever its shape.
  const auto fit = [this](const Picture* picture, Vec2 box) {
    const Vec2 size = ui_.SizeOf(picture->name);
    return std::min(box.x / size.x, box.y / size.y);
  };
  const Vec2 rowBox = At("bestiary", "rowBox");
  const float rowY = Number("bestiary", "rowY");
  for (size_t i = 0; i < bestiary->entries.size(); ++i) {
    const Picture* figure = bestiary->entries[i].figure;
    const Vec2 at{
        Number("bestiary", "rowX") + Number("bestiary", "rowStep") * static_cast<float>(i), rowY};
    const std::string n = std::to_string(i);
    // A clear button of the box's size takes the press, whatever the figure's shape.
    GameObject* entry = ui_.AddPictureButton(p, "BestiaryEntry" + n, "ui_white", at, 1,
                                             {{map, "Select", static_cast<int>(i)}});
    entry->GetComponent<RectTransform>()->size = {rowBox.y, rowBox.y};
    entry->GetComponent<Image>()->color = kClear;
    Image* frame = ui_.AddImage(entry, "BestiaryFrame" + n, "hero_frame", {0, 0},
                                fit(ui_.Art("hero_frame"), {rowBox.y, rowBox.y}));
    frame->raycastTarget = false;
    bestiary->frames.push_back(frame);
    Image* shown =
        ui_.AddImage(entry, "BestiaryFigure" + n, figure->name, {0, 0}, fit(figure, rowBox));
    shown->raycastTarget = false;
    bestiary->row.push_back(shown);
    bestiary->marks.push_back(
        ui_.AddLabel(p, "BestiaryUnmet" + n, Say("bestiary.unknown"), at, 48, kCream)
            ->gameObject());
  }

  // The page's figure takes each entry's own size as it is chosen, so no figure is stretched.
  const Vec2 pageBox = At("bestiary", "figureBox");
  for (BestiaryEntry& e : bestiary->entries) {
    const Vec2 size = ui_.SizeOf(e.figure->name);
    const float scale = fit(e.figure, pageBox);
    e.figureSize = {size.x * scale, size.y * scale};
  }
  bestiary->figure = ui_.AddImage(p, "BestiaryFigure", bestiary->entries.front().figure->name,
                                  At("bestiary", "figure"));
  bestiary->figure->raycastTarget = false;
  bestiary->name = ui_.AddLabel(p, "BestiaryName", "", At("bestiary", "name"), 36, kBrown);
  bestiary->line = ui_.AddLabel(p, "BestiaryLine", "", At("bestiary", "line"), 24, kBrown);
  const ContentReader rows = layout_.Object("bestiary").Array("statRows", 3);
  const float labelX = Number("bestiary", "labelX"), valueX = Number("bestiary", "valueX");
  const char* labels[3] = {"Health", "Damage", "Speed"};
  const char* labelKeys[3] = {"bestiary.health", "bestiary.damage", "bestiary.speed"};
  Text** values[3] = {&bestiary->health, &bestiary->damage, &bestiary->speed};
  for (size_t r = 0; r < 3; ++r) {
    const float y = rows.At(r).AsFloat();
    ui_.AddLabel(p, std::string("Bestiary") + labels[r] + "Label", Say(labelKeys[r]), {labelX, y},
                 28, kBrown, Text::Align::Left);
    *values[r] = ui_.AddLabel(p, std::string("Bestiary") + labels[r], "", {valueX, y}, 28, kBrown,
                              Text::Align::Left);
  }
  bestiary->panel = shade->gameObject();
  shade->gameObject()->SetActive(false);

  const Vec2 button = At("map", "bestiary");
  ui_.AddTextButton(map, "BestiaryButton", "btn_wide", {button.x - 640, button.y - 360}, 1,
                    Say("bestiary.open"), {{map, "Open", 0}}, 26)
      ->GetComponent<RectTransform>()
      ->size = At("map", "bestiarySize");
  menu_->mapView->over = bestiary->panel;
  menuObject_->GetComponent<EscapeKey>()->bestiary = bestiary;
}

}  // namespace korvane
