// What the battle shows beside the rules of a drop (battle/drop_hint.h): the field's veil and
// edges while a card is held, each card's mana cost, and the refusal notice.
#include <algorithm>
#include <string>

#include "battle/achievement_watch.h"
#include "battle/battle_moments.h"
#include "battle/drop_hint.h"
#include "battle/game_manager.h"
#include "battle/ui_manager.h"
#include "battle/unit_manager.h"
#include "menu/achievements.h"
#include "menu/endless_choice.h"
#include "menu/progress_keys.h"
#include "platform/words.h"
#include "scenes/battle_parts.h"

namespace korvane {

namespace {

// Builds the helpers that explain a battle to the player and hands each the HUD elements it
// drives. The builders rely on a scene others have partly filled: the drop hints need the field
// and the slot icons, the moments need the slot row and the end notice, and the achievements look
// up the moments by name, so they come after them. Pictures laid over the battle have
// raycastTarget off, so presses and drops reach what lies beneath.
constexpr Color32 kEdgeColour{255, 255, 255, 220};

// The field's four edges, inside its rectangle, taking no touch.
GameObject* FieldOutline(World& world, Assets& pictures, GameObject* field, float edge) {
  GameObject* outline = world.Create("fieldOutline", field);
  outline->AddComponent<RectTransform>()->size = {0, 0};
  const Vec2 size = field->GetComponent<RectTransform>()->size;
  // Each side is a centre and a size, measured from the field's bottom left. For a field of 800 by
  // 400 and an edge of 4, the bottom strip is centred at (400, 2) and the top one at (400, 398),
  // both 800 by 4.
  const struct {
    Vec2 at, size;
  } sides[] = {{{size.x / 2, edge / 2}, {size.x, edge}},
               {{size.x / 2, size.y - edge / 2}, {size.x, edge}},
               {{edge / 2, size.y / 2}, {edge, size.y}},
               {{size.x - edge / 2, size.y / 2}, {edge, size.y}}};
  for (const auto& side : sides) {
    GameObject* o = world.Create("fieldEdge", outline);
    o->AddComponent<RectTransform>()->size = side.size;
    // The outline's own rectangle is a point at the field's pivot, its bottom left.
    o->SetLocalPosition({side.at.x, side.at.y, 0});
    auto* image = o->AddComponent<Image>();
    image->sprite = pictures.GetPicture("ui_white");
    image->color = kEdgeColour;
    image->raycastTarget = false;
  }
  return outline;
}

}  // namespace

void BuildDropHints(BattleScene& s, Hud& hud, Assets& pictures) {
  World& world = *s.world;
  GameObject* holder = world.Create("DropHint");
  auto* hint = holder->AddComponent<DropHint>();
  hint->canvas = s.canvas;
  // BuildHud leaves this image at alpha 0, so the field stays unseen until its colour is changed.
  hint->field = s.field->GetComponent<Image>();
  hint->outline =
      FieldOutline(world, pictures, s.field, hud.layout().Object("field").Float("edge", 0));
  // Icons and costs grow together, so costs[i] is the text on icons[i]. The badge is the icon's
  // child and moves with it when dragged.
  for (UnitManager* icon : s.icons) {
    Image* badge = hud.ImageElement("costBadge", icon->gameObject());
    badge->raycastTarget = false;
    hint->icons.push_back(icon);
    hint->costs.push_back(hud.TextElement("costText", badge->gameObject()));
  }
  Image* plate = hud.ImageElement("refusal", s.canvas);
  plate->raycastTarget = false;
  hint->notice = plate->gameObject();
  hint->noticeText = hud.TextElement("refusalText", hint->notice);
}

void BuildBattleMoments(BattleScene& s, Hud& hud, const ContentReader& hints) {
  const Words& words = s.engine->words();
  auto* moments = s.world->Create("BattleMoments")->AddComponent<BattleMoments>();
  Image* plate = hud.ImageElement("momentPlate", s.canvas);
  plate->raycastTarget = false;
  moments->notice = plate->gameObject();
  moments->noticeText = hud.TextElement("momentText", moments->notice);
  Image* bar = hud.ImageElement("bossBar", s.canvas);
  bar->raycastTarget = false;
  moments->bossBar = bar->gameObject();
  hud.TextElement("bossLabel", moments->bossBar)->text = words.Text("hud.boss");
  moments->bossFill = hud.ImageElement("bossFill", moments->bossBar);
  moments->bossFill->fillMethod = Image::Fill::Horizontal;
  // With the pivot at the left middle, the layout's position for the fill marks its left end, not
  // its centre.
  moments->bossFill->gameObject()->GetComponent<RectTransform>()->pivot = {0, 0.5f};
  moments->bossFill->raycastTarget = false;
  // As a child of the end notice, the tip shows and hides with it.
  moments->defeatTip = hud.TextElement("defeatTip", s.gameManager->finishGameNotice);
  moments->defeatTip->color = {74, 50, 34, 255};
  moments->defeatTip->outline = {};
  // The slot row must already hold at least kFixedSlots entries.
  for (int i = 0; i < UIManager::kFixedSlots; ++i) moments->lockedSlots.push_back(s.slots[i]);
  moments->bossBanner = words.Text(hints.String("bossBanner", 1));
  const ContentReader first = hints.Object("firstTime");
  // One name picks both the wording in the hints file and the progress key, so the two can't drift
  // apart.
  const auto hint = [&first, &words](const char* name) {
    return BattleMoments::Hint{words.Text(first.String(name, 1)), progress_keys::Hint(name)};
  };
  moments->bossHint = hint("boss");
  moments->reserveHint = hint("reserve");
  moments->lockedHint = hint("locked");
  // An endless battle always ends with the castle's fall; its notice's line tells the waves
  // cleared where a campaign loss tells a tip.
  const ContentReader tips = hints.Array("defeatTips", 1);
  // When told is 0 the loop is skipped, leaving the tips empty and longest at 0.
  const size_t told = EndlessChoice::mode == EndlessChoice::kCampaign ? tips.size() : 0;
  size_t longest = 0;
  for (size_t i = 0; i < told; ++i) {
    moments->tips.push_back(words.Fill("tip.line", {{"tip", words.Text(tips.At(i).AsString(1))}}));
    longest = std::max(longest, moments->tips.back().size());
  }
  // Room for the longest tip lets any of them be shown later without allocating: tips of 40, 62
  // and 55 bytes reserve 62.
  moments->defeatTip->text.reserve(longest);
}

void BuildBattleAchievements(BattleScene& s, Hud& hud, const ContentReader& achievements) {
  GameObject* holder = s.world->Create("Achievements");
  auto* a = holder->AddComponent<Achievements>();
  a->table = ReadAchievements(achievements);
  TellAchievements(a->table, s.engine->words());
  // The scope comes from the counts of levels and heroes, so both lists must be filled first. An
  // endless level replaces an entry and leaves the count alone.
  a->scope = ScopeOf(static_cast<int>(s.gameManager->levels.size()),
                     static_cast<int>(s.gameManager->hero.size()));
  a->writeOnLeaving = true;
  Image* plate = hud.ImageElement("toastPlate", s.canvas);
  plate->raycastTarget = false;
  a->toast = plate->gameObject();
  a->toastText = hud.TextElement("toastText", a->toast);
  a->waitFor = s.gameManager->finishGameNotice;
  auto* watch = holder->AddComponent<AchievementWatch>();
  // The name must match the one BuildBattleMoments creates, and the result is used at once, so
  // that builder has to run first.
  watch->moments = s.world->Find("BattleMoments")->GetComponent<BattleMoments>();
}

}  // namespace korvane
