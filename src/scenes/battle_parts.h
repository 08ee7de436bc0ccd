#pragma once
// The pieces BuildBattleScene assembles, one file each: battle_tables.cpp reads and checks the
// tables, battle_hud.cpp lays out the canvas, battle_world.cpp the background and the castle,
// battle_scenery.cpp the field's still figures, enemy_figures.cpp the enemies' templates. Only
// the battle scene's files include this.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "battle/game_manager.h"
#include "platform/content_reader.h"
#include "platform/game_object.h"
#include "platform/ui_elements.h"
#include "platform/world.h"
#include "presentation/button_click.h"
#include "scenes/battle_scene.h"
#include "scenes/menu_scene.h"

namespace korvane {

// ---- tables ------------------------------------------------------------------------------

// The world's layout numbers from content/battle/layout.json.
struct EnemyLayout {
  Vec2 collider;    // the trigger box, standing on the figure's feet
  float barHeight;  // the health bar above the feet
};
struct BattleLayout {
  float fieldLeft, fieldBottom, fieldTop;  // fractions of the canvas
  int behindOrder, midOrder, infrontOrder;
  float castleScale;
  int castleOrder;
  Vec2 castleCollider;
  float enemyScale, barX;
  Vec2 barFillScale;
  int barFillOrder;
  EnemyLayout goblin, enemyWitch, sheildman, boss;
};
BattleLayout ReadBattleLayout(const ContentReader& root);

std::vector<Level> ReadLevels(const ContentReader& root);
// The per-upgrade tables and the coin rewards (one per level of gm.levels, read first).
void ReadTables(GameManager& gm, const ContentReader& root);
// A challenge's waves and rewards (content/battle/challenges.json) in place of the levels' and
// theirs, read after them: one challenge for each level.
void ReadChallenges(GameManager& gm, const ContentReader& root);
// The pairs of layers whose colliders meet, by name.
std::vector<std::pair<int, int>> ReadMeetingLayers(const ContentReader& physics);
void LoadClips(Engine& engine, const Assets& content, std::string_view file);
std::vector<const Picture*> Pictures(Assets& pictures,
                                     std::initializer_list<std::string_view> names);

// The endless battle (battle_endless.cpp), when the map chose one: the daily battle's seed, set
// before anything draws from the generator; its level record and win reward in the chosen
// level's place, giving back the coins its waves pay; and its score keeper, once the end notice
// is built.
struct EndlessRecipe;
EndlessRecipe ReadEndlessRecipe(const ContentReader& root);
void SeedEndlessBattle(Engine& engine);
std::vector<int> PlaceEndlessLevel(GameManager& gm, const Assets& content);

// ---- progress kept beside the battle (battle_progress.cpp) ---------------------------------

// The end notice keeps the level's best stars (the challenge's in a challenge), and the level
// plate names a challenge.
void BuildProgressMarks(BattleScene& s, GameManager& gm, UIManager& ui, bool challenge);
// The bestiary's mark on a figure: its first switching on in a battle writes `key` (MetMark).
void MarkMet(GameObject* figure, std::string key);

// ---- HUD ---------------------------------------------------------------------------------

class Hud {
 public:
  Hud(World& world, Assets& pictures, const ContentReader& layout)
      : world_(world), pictures_(pictures), layout_(layout) {}

  // An element placed by its layout entry relative to its parent's rectangle.
  GameObject* Element(std::string_view name, GameObject* parent) {
    const ContentReader entry = layout_.Object(name);
    GameObject* obj = world_.Create(std::string(name), parent);
    auto* rect = obj->AddComponent<RectTransform>();
    rect->size = Pair(entry, "size");
    if (entry.Has("pivot")) rect->pivot = Pair(entry, "pivot");
    const Vec2 anchor = Pair(entry, "anchor");
    const Vec2 at = Pair(entry, "at");
    const RectTransform& outer = *parent->GetComponent<RectTransform>();
    obj->SetLocalPosition({(anchor.x - outer.pivot.x) * outer.size.x + at.x,
                           (anchor.y - outer.pivot.y) * outer.size.y + at.y, 0});
    return obj;
  }

  Image* ImageElement(std::string_view name, GameObject* parent) {
    GameObject* obj = Element(name, parent);
    auto* image = obj->AddComponent<Image>();
    image->sprite = pictures_.PictureNamedBy(layout_.Object(name).Member("picture"));
    return image;
  }

  Text* TextElement(std::string_view name, GameObject* parent) {
    GameObject* obj = Element(name, parent);
    auto* text = obj->AddComponent<Text>();
    text->fontSize = layout_.Object(name).Float("fontSize", 1);
    // A longer word than English's shrinks to the element's width, down to its floor.
    const ContentReader entry = layout_.Object(name);
    text->boxWidth =
        entry.Has("room") ? entry.Float("room", 1) : obj->GetComponent<RectTransform>()->size.x;
    text->minFontSize = text->fontSize * UiBuilder::kSmallestShare;
    text->bold = true;
    text->outline = kTextOutline;
    return text;
  }

  // A plate with its text and, when `icon` is named, an icon that lets presses through to it.
  Text* PlateText(std::string_view plate, std::string_view text, std::string_view icon,
                  GameObject* parent) {
    GameObject* backing = ImageElement(plate, parent)->gameObject();
    Text* label = TextElement(text, backing);
    if (!icon.empty()) ImageElement(icon, backing)->raycastTarget = false;
    return label;
  }

  Image* ButtonElement(std::string_view name, GameObject* parent, GameObject* target,
                       const char* method, int arg) {
    Image* image = ImageElement(name, parent);
    auto* button = image->gameObject()->AddComponent<Button>();
    button->onClick = {ClickBinding(Engine::Get()), {target, method, arg}};
    return image;
  }

  const ContentReader& layout() const { return layout_; }

 private:
  static Vec2 Pair(const ContentReader& entry, std::string_view key) {
    const ContentReader v = entry.Array(key, 2);
    return {v.At(0).AsFloat(), v.At(1).AsFloat()};
  }

  World& world_;
  Assets& pictures_;
  const ContentReader& layout_;
};

void BuildHud(BattleScene& s, GameManager& gm, UIManager& ui, Hud& hud, Assets& pictures,
              const BattleLayout& layout);
void BuildSlotRow(BattleScene& s, UIManager& ui, Hud& hud, Assets& pictures);
void BuildHudOverlays(BattleScene& s, GameManager& gm, UIManager& ui, Hud& hud, Assets& pictures);
void BuildEndlessRun(BattleScene& s, GameManager& gm, Hud& hud, std::vector<int> waveCoins);
// The line below the top row for boss banners, the bosses' bar and hints, and the end notice's
// tip, from content/battle/hints.json (battle_hints.cpp).
void BuildBattleMoments(BattleScene& s, Hud& hud, const ContentReader& hints);
// The achievements' toast on that line, shown at the end notice, and the watch that marks what
// the battle sees happen (battle_hints.cpp).
void BuildBattleAchievements(BattleScene& s, Hud& hud, const ContentReader& achievements);
// The settings panel in front of the HUD, opened from the pause panel (battle_hud.cpp).
void BuildBattleSettings(BattleScene& s, Hud& hud, const ContentReader& settings);
// The field's look while a card is held, the cards' costs and the refusal notice, in front of
// the slot row and behind the overlays (battle_hints.cpp).
void BuildDropHints(BattleScene& s, Hud& hud, Assets& pictures);

// The colour-blind mark at the left end of a health bar's back plate, switched off until
// BattleLooks shows it (battle_world.cpp).
void AddBarMark(World& world, Assets& pictures, GameObject* back, const char* picture);
// Dresses the battle by the settings panel's choices of looks (battle_world.cpp).
void BuildBattleLooks(BattleScene& s);

// ---- world -------------------------------------------------------------------------------

// The three screen-wide background layers, behind and in front of everything, on ui.
void BuildBackdrop(World& world, const Camera& camera, UIManager& ui, Assets& pictures,
                   const BattleLayout& layout);
void BuildCastle(BattleScene& s, GameManager& gm, Assets& pictures, const ContentReader& effects,
                 const BattleLayout& layout);
void BuildSpellEffects(BattleScene& s, GameManager& gm, Assets& pictures,
                       const ContentReader& effects);
void BuildHeroes(BattleScene& s, GameManager& gm);
GameObject* PlayerTemplate(World& world, const char* name);
// The field's still figures from the layout's "scenery" (battle_scenery.cpp).
void BuildScenery(BattleScene& s, Assets& pictures, const ContentReader& rigs,
                  const ContentReader& layoutRoot, const BattleLayout& layout);

// ---- enemies -----------------------------------------------------------------------------

// The enemies' templates, and the copies of the bosses the chosen level sends.
void BuildEnemyTemplates(BattleScene& s, GameManager& gm, Assets& pictures,
                         const ContentReader& rigs, const ContentReader& tables,
                         const BattleLayout& layout);

}  // namespace korvane
