/*
 * Plays a battle by alternating looks and gestures: PlayBattle lets Decide act once, runs
 * kDecisionFrames frames, and repeats until the end notice shows or the frame budget is spent,
 * then reads the report off the battle's objects. Decide answers the tutorial first and otherwise
 * hands a fresh BattleLook to the rule table. Gestures queue pointer events and run the frames
 * that follow them, so game time passes inside a rule that acts.
 */
#include "app/sim/autoplay.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

#include "app/sim/autoplay_rules.h"
#include "battle/castle.h"
#include "battle/game_manager.h"
#include "menu/menu.h"
#include "menu/progress_keys.h"
#include "menu/tutorial.h"
#include "platform/game_object.h"
#include "platform/settings_store.h"
#include "platform/ui_events.h"
#include "platform/world.h"

namespace korvane {

nlohmann::json BattleReport::ToJson() const {
  // The index is 0-based in memory and 1-based in the output: level 0 prints as 1.
  return {{"level", level + 1},
          {"over", over},
          {"won", won},
          {"seconds", seconds},
          {"castleHealth", castleHealth},
          {"castleFull", castleFull},
          {"unitsFallen", unitsFallen},
          {"coinsEarned", coinsEarned}};
}

void Autoplay::Tap(const GameObject& element) {
  const Vec2 at = Centre(element);
  // The events carry only a position, so an element in front would take the press; the check comes
  // before anything is queued.
  if (engine_.ui().HitTest(at, engine_.world()) != &element)
    throw std::runtime_error("autoplay: " + element.name +
                             " is not the frontmost element at its centre");
  engine_.input().QueuePointer({PointerEvent::Kind::Down, at});
  host_.RunFrames(1);
  engine_.input().QueuePointer({PointerEvent::Kind::Up, at});
  host_.RunFrames(1);
}

void Autoplay::Tap(std::string_view name) {
  const GameObject* element = engine_.world().Find(name);
  if (!element) throw std::runtime_error("autoplay: no " + std::string(name) + " is shown");
  Tap(*element);
}

void Autoplay::Drag(Vec2 from, Vec2 to, int moves) {
  engine_.input().QueuePointer({PointerEvent::Kind::Down, from});
  host_.RunFrames(1);
  for (int i = 1; i <= moves; ++i) {
    // t ends at exactly 1, so the last move lands on `to` before the release there; with 8 moves
    // the first covers an eighth of the way.
    const float t = static_cast<float>(i) / static_cast<float>(moves);
    engine_.input().QueuePointer(
        {PointerEvent::Kind::Move, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}});
    host_.RunFrames(1);
  }
  engine_.input().QueuePointer({PointerEvent::Kind::Up, to});
  host_.RunFrames(1);
}

BattleReport Autoplay::PlayBattle(double maxSeconds) {
  BattleReport report;
  report.level = Menu::level;
  const double startTime = engine_.time().seconds();
  const int startCoins = engine_.store().GetInt(progress_keys::kCoin);
  if (Castle::instance) report.castleFull = Castle::instance->health;
  // The budget counts frames at 60 a second: 10 seconds make 600. It is checked only between
  // decisions, so the last gesture and its wait may run past it.
  const std::int64_t lastFrame =
      engine_.time().frame() + static_cast<std::int64_t>(maxSeconds * 60);
  while (engine_.time().frame() < lastFrame) {
    const GameManager* gm = GameManager::instance;
    if (!gm) throw std::runtime_error("autoplay: no battle is running");
    if (gm->finishGameNotice->activeInHierarchy()) {
      report.over = true;
      break;
    }
    Decide();
    host_.RunFrames(kDecisionFrames);
  }
  const GameManager& gm = *GameManager::instance;
  report.won = gm.win;
  report.seconds = engine_.time().seconds() - startTime;
  report.castleHealth = Castle::instance ? Castle::instance->health : 0;
  report.unitsFallen = gm.totalKilled;
  report.coinsEarned = engine_.store().GetInt(progress_keys::kCoin) - startCoins;
  return report;
}

nlohmann::json Autoplay::Command(double maxSeconds) {
  const GameManager* gm = GameManager::instance;
  if (!gm || !gm->gameObject()->activeInHierarchy())
    throw std::runtime_error(
        "autoplay plays a battle, and none is running (scene load 1 starts one)");
  // A finished battle goes on through its notice: the next level after a win, a retry after a loss.
  if (gm->finishGameNotice->activeInHierarchy()) Tap("retryOrNext");
  return PlayBattle(maxSeconds).ToJson();
}

bool Autoplay::Decide() {
  if (GameObject* overlay = engine_.world().Find("Tutorial")) {
    const auto* tutorial = overlay->GetComponent<Tutorial>();
    Tap(tutorial->next->activeInHierarchy() ? *tutorial->next : *tutorial->skip);
    return true;
  }
  // Tested after the tutorial, which is therefore answered even while the time scale is 0.
  if (engine_.time().timeScale == 0) return false;
  const BattleLook look = LookAtBattle(engine_);
  // any_of stops at the first rule that returns true, so the table's order is the order of
  // priority.
  return std::any_of(std::begin(kAutoplayRules), std::end(kAutoplayRules),
                     [&](AutoplayRule rule) { return rule(*this, look); });
}

}  // namespace korvane
