#include "battle/battle_moments.h"

#include <algorithm>

#include "battle/game_manager.h"
#include "menu/progress_keys.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/settings_store.h"
#include "platform/ui_elements.h"
#include "platform/world.h"
#include "units/enemy_controller.h"

namespace korvane {

KORVANE_DEFINE_CLASS(BattleMoments) {
  KORVANE_FIELD(c, notice);
  KORVANE_FIELD(c, noticeText);
  KORVANE_FIELD(c, bossBar);
  KORVANE_FIELD(c, bossFill);
  KORVANE_FIELD(c, defeatTip);
}

// The hints shown and the defeat counted are written as the scene goes, in the frame the next
// one is built.
BattleMoments::~BattleMoments() {
  if (!Engine::Exists()) return;
  SettingsStore& store = Engine::Get().store();
  for (const Hint* hint : {&bossHint, &reserveHint, &lockedHint})
    if (hint->told && store.GetInt(hint->key) != 1) store.SetInt(hint->key, 1);
  if (defeats_ >= 0) store.SetInt(progress_keys::kDefeats, defeats_);
}

void BattleMoments::OnStart() {
  const SettingsStore& store = Engine::Get().store();
  for (Hint* hint : {&bossHint, &reserveHint, &lockedHint})
    hint->told = store.GetInt(hint->key) != 0;
  bosses_.reserve(8);
  queue_.reserve(8);
  noticeText->text.reserve(64);
  notice->SetActive(false);
  bossBar->SetActive(false);
}

void BattleMoments::OnFrame() {
  const GameManager& gm = *GameManager::instance;
  if (gm.finishGameNotice->activeInHierarchy()) {
    TellTheEnd();
    return;
  }
  LookForBosses();
  if (gm.totalUnit <= 0) TellOnce(reserveHint);
  WatchPresses();
  ShowLine();
}

// Bosses are fresh copies of their templates, so they are looked for among the scene's objects
// while the level still has some to send.
void BattleMoments::LookForBosses() {
  if (--scanIn_ > 0) return;
  int bossesOfLevel = 0;
  for (const Wave& w : GameManager::instance->level().wave) bossesOfLevel += w.boss;
  if (static_cast<int>(bosses_.size()) >= bossesOfLevel) return;
  scanIn_ = kScanPeriod;
  for (GameObject* o : gameObject()->world().objects()) {
    auto* e = o->GetComponent<EnemyController>();
    if (!e || e->index != EnemyController::kBoss || !o->activeInHierarchy() ||
        std::find(bosses_.begin(), bosses_.end(), e) != bosses_.end())
      continue;
    bosses_.push_back(e);
    if (const int wave = GameManager::instance->currentWave; wave != bannerWave_) {
      bannerWave_ = wave;
      Tell(bossBanner);
      TellOnce(bossHint);
    }
  }
}

void BattleMoments::WatchPresses() {
  for (const PointerEvent& p : Engine::Get().input().frameEvents()) {
    if (p.kind != PointerEvent::Kind::Down) continue;
    // The padlocked slots take no press themselves, so the press is placed by their rectangles.
    for (const GameObject* slot : lockedSlots) {
      float l, b, r, t;
      slot->GetComponent<RectTransform>()->ScreenRect(l, b, r, t);
      if (p.position.x >= l && p.position.x <= r && p.position.y >= b && p.position.y <= t)
        TellOnce(lockedHint);
    }
  }
}

void BattleMoments::TellOnce(Hint& hint) {
  if (hint.told) return;
  hint.told = true;
  Tell(hint.text);
}

void BattleMoments::Tell(const std::string& text) {
  if (queue_.size() < queue_.capacity()) queue_.push_back(&text);
}

// One thing at a time on the line: a banner or hint while it lasts, else the bosses' health.
void BattleMoments::ShowLine() {
  if (noticeLeft_ > 0) --noticeLeft_;
  if (noticeLeft_ == 0 && !queue_.empty()) {
    noticeText->text = *queue_.front();
    queue_.erase(queue_.begin());
    noticeLeft_ = kNoticeFrames;
  }
  float health = 0, full = 0;
  for (const EnemyController* b : bosses_)
    if (b->gameObject()->activeInHierarchy() && b->curretnHealth >= 0) {
      health += b->curretnHealth;
      full += b->rootHealth;
    }
  if (notice->activeSelf() != (noticeLeft_ > 0)) notice->SetActive(noticeLeft_ > 0);
  const bool bar = noticeLeft_ == 0 && full > 0;
  if (bossBar->activeSelf() != bar) bossBar->SetActive(bar);
  if (bar) bossFill->fillAmount = std::clamp(health / full, 0.0f, 1.0f);
}

// A lost battle's notice carries the next tip; the line goes.
void BattleMoments::TellTheEnd() {
  if (ended_) return;
  ended_ = true;
  notice->SetActive(false);
  bossBar->SetActive(false);
  if (GameManager::instance->win || tips.empty()) {
    defeatTip->text.clear();
    return;
  }
  const int defeats = std::max(0, Engine::Get().store().GetInt(progress_keys::kDefeats));
  defeatTip->text = tips[static_cast<size_t>(defeats) % tips.size()];
  defeats_ = std::min(defeats, 1 << 30) + 1;
}

}  // namespace korvane
