/*
 * Writes the battle's counters, captions, notices and pictures to the screen and runs the mana
 * gauge that decides whether icons can be dragged. The creation step reads the mana level and lays
 * out the slot row; GameManager then calls the setters from its start step and FillMana on every
 * frame. FillMana passes each change of the gauge on to CheckMana. The wave and unit texts read
 * the level through GameManager::instance, which must be set by then. Both end notices go through
 * DressNotice and differ in pictures, caption, coins and stars.
 */
#include "battle/ui_manager.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "battle/castle.h"
#include "battle/game_manager.h"
#include "battle/unit_manager.h"
#include "menu/endless_choice.h"
#include "menu/menu.h"
#include "menu/progress_keys.h"
#include "platform/ads.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/settings_store.h"
#include "platform/sprite_renderer.h"
#include "platform/ui_elements.h"
#include "platform/words.h"

namespace korvane {

namespace {

// The inks of the words drawn into notice_win_text and notice_lose_text.
constexpr Color32 kVictoryInk{255, 246, 176, 255};
constexpr Color32 kDefeatInk{232, 224, 216, 255};

// Outside English the notice's word is the table's, in the ink of the picture it replaces; in
// place, so the battle's last frame allocates nothing.
void SayNoticeWord(Text* word, const char* key, Color32 ink) {
  // The word object is optional; without it the notice keeps just its picture.
  if (!word) return;
  word->text.assign(Engine::Get().words().Text(key));
  word->color = ink;
}

}  // namespace

UIManager* UIManager::instance = nullptr;

KORVANE_DEFINE_CLASS(UIManager) {
  KORVANE_STATIC(c, instance);
  KORVANE_METHOD(c, SlotSystem);
  KORVANE_METHOD(c, FillMana);
  KORVANE_METHOD(c, CheckMana);
  KORVANE_METHOD(c, SetWinNotice);
  KORVANE_METHOD(c, SetLoseNotice);
  KORVANE_METHOD(c, SetBackGround);
  KORVANE_FIELD(c, slots);
  KORVANE_FIELD(c, slotLock);
  KORVANE_FIELD(c, slotUnlock);
  KORVANE_FIELD(c, wave);
  KORVANE_FIELD(c, unitInBattle);
  KORVANE_FIELD(c, totalUnit);
  KORVANE_FIELD(c, castleHealthBar);
  KORVANE_FIELD(c, noticeBoard);
  KORVANE_FIELD(c, arrow);
  KORVANE_FIELD(c, doiCanh);
  KORVANE_FIELD(c, noticeText);
  KORVANE_FIELD(c, noticeWord);
  KORVANE_FIELD(c, retryOrNextLevel);
  KORVANE_FIELD(c, coinsEarned);
  KORVANE_FIELD(c, stars);
  KORVANE_FIELD(c, starFull);
  KORVANE_FIELD(c, starEmpty);
  KORVANE_FIELD(c, levelText);
  KORVANE_FIELD(c, winNotice);
  KORVANE_FIELD(c, loseNotice);
  KORVANE_FIELD(c, manaStatus);
  KORVANE_FIELD(c, fillSpeedIndex);
  KORVANE_FIELD(c, countDown);
  KORVANE_FIELD(c, sound);
  KORVANE_FIELD(c, music);
  KORVANE_FIELD(c, bgMid);
  KORVANE_FIELD(c, bgMidSpr);
  KORVANE_FIELD(c, bgBehind);
  KORVANE_FIELD(c, bgBehindSpr);
  KORVANE_FIELD(c, bgInfont);
  KORVANE_FIELD(c, bgInfrontSpr);
}

UIManager::~UIManager() {
  if (instance == this) instance = nullptr;
}

void UIManager::OnCreate() {
  instance = this;
  // This level indexes both manaFillSpeed, the gain per frame, and fillMinused, the price Slot
  // charges per deployment.
  fillSpeedIndex = progress_keys::UpgradeLevel(Engine::Get().store(), progress_keys::kManaUpgrade);
  // Menu::level counts from 0, so the first campaign level reads as 1.
  levelText->text = EndlessChoice::mode == EndlessChoice::kCampaign
                        ? Engine::Get().words().Fill("hud.level", {{"level", Menu::level + 1}})
                        : EndlessChoice::Title();
  SlotSystem();
}

void UIManager::SetWaveText(int currentWave) {
  const Level& level = GameManager::instance->level();
  // An endless battle's record is only as long as no run gets to its end.
  const Words& words = Engine::Get().words();
  wave->text =
      EndlessChoice::mode == EndlessChoice::kCampaign
          ? words.Fill("hud.wave", {{"wave", currentWave + 1},
                                    {"waves", static_cast<std::int64_t>(level.wave.size())}})
          : words.Fill("hud.waveEndless", {{"wave", currentWave + 1}});
}

void UIManager::SetUnitInBattle(int value) {
  const Level& level = GameManager::instance->level();
  unitInBattle->text =
      Engine::Get().words().Fill("hud.unit", {{"units", value}, {"most", level.unitPerLevel}});
}

void UIManager::SetTotalUnit(int value) {
  totalUnit->text = std::to_string(value);
}

void UIManager::CoutDown(int value) {
  countDown->text = std::to_string(value);
}

// `pictures` must hold at least four entries, in the order board, arrow, doiCanh, text.
void UIManager::DressNotice(const std::vector<const Picture*>& pictures, const char* caption,
                            int coins, int fullStars) {
  noticeBoard->sprite = pictures[0];
  arrow->sprite = pictures[1];
  doiCanh->sprite = pictures[2];
  noticeText->sprite = pictures[3];
  const Words& words = Engine::Get().words();
  // In place, into the room the HUD kept: the battle's last frame allocates nothing.
  retryOrNextLevel->text.assign(words.Text(caption));
  words.FillInto(coinsEarned->text, "notice.coins", {{"coins", coins}});
  // Stars fill from the front: with `fullStars` 2, indices 0 and 1 are full and the rest empty.
  for (size_t i = 0; i < stars.size(); ++i)
    stars[i]->sprite = static_cast<int>(i) < fullStars ? starFull : starEmpty;
  Engine::Get().ads().ShowInterstitial();
}

// Thirds are compared by multiplying, which avoids a division and its rounding. With full health
// 100, 67 left gives 201 against 200 and three stars, 66 gives two, 34 gives 102 against 100 and
// two, 33 gives one. Even zero health left earns one star.
int UIManager::StarsFor(float healthLeft, float fullHealth) {
  if (healthLeft * 3 >= fullHealth * 2) return 3;
  if (healthLeft * 3 >= fullHealth) return 2;
  return 1;
}

// Counts back from the pictures on screen, so it tells the result only after a notice was dressed,
// and starFull and starEmpty must be different pictures.
int UIManager::StarsShown() const {
  int full = 0;
  for (const Image* star : stars) full += star->sprite == starFull ? 1 : 0;
  return full;
}

// Shown as the win is paid: the level's reward, and stars for the castle's health left.
void UIManager::SetWinNotice() {
  const GameManager& gm = *GameManager::instance;
  const float full =
      gm.castleHp[static_cast<size_t>(progress_keys::UpgradeLevel(Engine::Get().store(), 0))];
  // With no castle in the scene the health counts as full, which gives three stars.
  const float left = Castle::instance ? Castle::instance->health : full;
  // The reward is looked up by Menu::level itself, without the clamp of GameManager::level(), so
  // this must run before leaving a won battle moves that index on.
  DressNotice(winNotice, "notice.next", gm.coinReward[static_cast<size_t>(Menu::level)],
              StarsFor(left, full));
  SayNoticeWord(noticeWord, "notice.victory", kVictoryInk);
}

void UIManager::SetLoseNotice() {
  // A defeat pays no coins and fills no star.
  DressNotice(loseNotice, "notice.retry", 0, 0);
  SayNoticeWord(noticeWord, "notice.defeat", kDefeatInk);
}

void UIManager::SetSoundSpr(const Picture* spr) {
  sound->sprite = spr;
}

void UIManager::SetMusicSpr(const Picture* spr) {
  music->sprite = spr;
}

// Levels 0-4, 5-9, 10-14 and 15-19 are the four bands; beyond them the scene's pictures stay.
void UIManager::SetBackGround() {
  if (Menu::level >= 20) return;
  // Integer division picks the band: level 7 gives 1 and level 19 gives 3, so each picture list
  // needs four entries. Anything up to 4 takes band 0.
  const size_t band = Menu::level <= 4 ? 0 : static_cast<size_t>(Menu::level / 5);
  bgMid->picture = bgMidSpr[band];
  bgBehind->picture = bgBehindSpr[band];
  bgInfont->picture = bgInfrontSpr[band];
}

void UIManager::SlotSystem() {
  // No part of the game writes "totalslot"; a hand-edited value is kept inside the row, so
  // the mana tint never walks outside it.
  const long long boundary =
      static_cast<long long>(Engine::Get().store().GetInt(progress_keys::kTotalSlot)) + kFixedSlots;
  // The sum is made in long long because a stored value near the int limit would overflow once
  // kFixedSlots is added; the clamp then brings it back between 0 and the row's length.
  totalSlot =
      static_cast<int>(std::clamp<long long>(boundary, 0, static_cast<long long>(slots.size())));
  for (size_t i = 0; i < slots.size(); ++i) {
    Image& slot = *slots[i];
    // Slots before the boundary stop taking pointer hits. Those from it on are given a unit kind
    // here, and they are the ones CheckMana later opens and tints.
    if (static_cast<int>(i) < totalSlot) {
      slot.sprite = slotUnlock;
      slot.raycastTarget = false;
    } else {
      slot.sprite = slotLock;
      slot.gameObject()->GetComponent<UnitManager>()->ChangeUnitType();
    }
  }
}

void UIManager::FillMana() {
  // A full gauge needs no work: the frame that filled it still went through CheckMana, so the
  // icons are already open. A deployment lowers the gauge and so starts the filling again.
  if (manaStatus->fillAmount >= 1.0f) return;
  const float gain = GameManager::instance->manaFillSpeed[static_cast<size_t>(fillSpeedIndex)];
  // The clamp ends the filling at exactly 1, which the test above relies on to stop: 0.75 with a
  // gain of 0.5 becomes 1, not 1.25.
  manaStatus->fillAmount = std::clamp(manaStatus->fillAmount + gain, 0.0f, 1.0f);
  CheckMana();
}

void UIManager::CheckMana() {
  // A gauge at exactly kManaToDrag is enough to drag.
  const bool starved = manaStatus->fillAmount < kManaToDrag;
  const Color32 tint = starved ? Color32{0, 0, 0, 255} : Color32{255, 255, 255, 255};
  // Starts at the boundary SlotSystem set, so the slots before it keep their colour and stay
  // closed to the pointer. Starved icons turn black and let pointer hits through, which keeps a
  // drag from starting on them.
  for (size_t i = static_cast<size_t>(std::max(totalSlot, 0)); i < slots.size(); ++i) {
    slots[i]->raycastTarget = !starved;
    slots[i]->color = tint;
  }
}

}  // namespace korvane
