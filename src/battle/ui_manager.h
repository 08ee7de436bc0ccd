#pragma once
// The battle display: wave, unit and deployment texts, the countdown, the end notice, the
// music and sound switches, the three background layers per level band, the mana bar and the
// slot row. One per battle scene; the battle logic reaches it through UIManager::instance.
// The background layers are world sprites, since the UI is drawn over every sprite.
#include <vector>

#include "platform/behaviour.h"
#include "platform/picture.h"

namespace korvane {

class Image;
class SpriteRenderer;
class Text;

class UIManager : public Behaviour {
  KORVANE_CLASS(UIManager)
 public:
  static UIManager* instance;
  // The slot row's first entries are fixed pictures; the unit icons and their slots follow,
  // those past the unlocked ones ("totalslot", which nothing in the game writes) locked.
  static constexpr int kFixedSlots = 3;
  // Below this share of the bar the unit icons are blacked out and cannot be picked up.
  static constexpr float kManaToDrag = 0.3f;

  std::vector<Image*> slots;  // the slot row; unit icons from `totalSlot` on
  const Picture* slotLock = nullptr;
  const Picture* slotUnlock = nullptr;

 private:
  int totalSlot = 3;

 public:
  Text* wave = nullptr;
  Text* unitInBattle = nullptr;
  Text* totalUnit = nullptr;
  Image* castleHealthBar = nullptr;
  Image* noticeBoard = nullptr;
  Image* arrow = nullptr;
  Image* doiCanh = nullptr;
  Image* noticeText = nullptr;
  Text* noticeWord = nullptr;  // outside English, the word over the notice's blank wording
  Text* retryOrNextLevel = nullptr;
  Text* coinsEarned = nullptr;  // the end notice's line of what the battle paid
  std::vector<Image*> stars;    // the end notice's three stars
  const Picture* starFull = nullptr;
  const Picture* starEmpty = nullptr;
  Text* levelText = nullptr;              // the level being fought
  std::vector<const Picture*> winNotice;  // board, second, third, wording
  std::vector<const Picture*> loseNotice;
  Image* manaStatus = nullptr;
  int fillSpeedIndex = 0;  // the stored mana level
  Text* countDown = nullptr;
  Image* sound = nullptr;
  Image* music = nullptr;
  SpriteRenderer* bgMid = nullptr;
  std::vector<const Picture*> bgMidSpr;  // per level band
  SpriteRenderer* bgBehind = nullptr;
  std::vector<const Picture*> bgBehindSpr;
  SpriteRenderer* bgInfont = nullptr;
  std::vector<const Picture*> bgInfrontSpr;

  UIManager() = default;
  UIManager(const UIManager&) = default;
  ~UIManager() override;

  void OnCreate() override;

  void SetWaveText(int currentWave);
  void SetUnitInBattle(int value);
  void SetTotalUnit(int value);
  void CoutDown(int value);
  void SetWinNotice();
  void SetLoseNotice();
  void SetSoundSpr(const Picture* spr);
  void SetMusicSpr(const Picture* spr);
  void SetBackGround();

  // The stars a win earns for the share of the castle's full health left: three from two
  // thirds, two from one third, else one.
  static int StarsFor(float healthLeft, float fullHealth);
  int StarsShown() const;  // the end notice's full stars, as it last showed them

  void SlotSystem();
  void FillMana();
  void CheckMana();

 private:
  void DressNotice(const std::vector<const Picture*>& pictures, const char* caption, int coins,
                   int fullStars);
};

}  // namespace korvane
