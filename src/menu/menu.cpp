/*
 * Builds the menu's first display from the saved progress and handles its shell: the coin text,
 * the credits, erasing progress and closing panels. The two shops share one motion, sliding in
 * over a blocking layer and out again through Exit, while the briefing and the credits are simply
 * switched on and off. Other classes read these panels' states, such as the Escape key and the
 * map's scrolling, so the layer and the panels have to change together.
 */
#include "menu/menu.h"

#include "menu/erased_progress.h"
#include "menu/notice.h"
#include "menu/progress_keys.h"
#include "platform/class_builder.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/saved_text.h"
#include "platform/settings_store.h"
#include "platform/tweens.h"
#include "platform/ui_elements.h"
#include "platform/ui_events.h"

namespace korvane {

int Menu::level = 0;

KORVANE_DEFINE_CLASS(Menu) {
  KORVANE_STATIC(c, level);
  KORVANE_METHOD(c, SetCoinText);
  KORVANE_METHOD(c, ToCredit);
  KORVANE_METHOD(c, EraseProgress);
  KORVANE_METHOD(c, Exit);
  KORVANE_METHOD(c, ShowLevelUnlocked);
  KORVANE_METHOD(c, ToLevelSelect);
  KORVANE_METHOD(c, ScrollAgain);
  KORVANE_METHOD(c, SelectLevel);
  KORVANE_METHOD(c, SetBattleInfo);
  KORVANE_METHOD(c, LoadBattleHero);
  KORVANE_METHOD(c, SetMapAvatar);
  KORVANE_METHOD(c, PlayGame);
  KORVANE_METHOD(c, Selectlevel);
  KORVANE_METHOD(c, LoadNewGameMenu);
  KORVANE_METHOD(c, Continue);
  KORVANE_METHOD(c, LeaveMap);
  KORVANE_METHOD(c, ArmyUpgrade);
  KORVANE_METHOD(c, UpgradeInfo);
  KORVANE_METHOD(c, SetCostUpgrade);
  KORVANE_METHOD(c, Upgrade);
  KORVANE_METHOD(c, LoadUpgrade);
  KORVANE_METHOD(c, HeroUpgrade);
  KORVANE_METHOD(c, SelectHero);
  KORVANE_METHOD(c, LoadHeroInfo);
  KORVANE_METHOD(c, LoadHeroStatus);
  KORVANE_METHOD(c, BuyHero);
  KORVANE_METHOD(c, EquipHero);
  KORVANE_METHOD(c, LoadEqipedHero);

  KORVANE_FIELD(c, bgScroll);
  KORVANE_FIELD(c, transparentPanel);
  KORVANE_FIELD(c, creditPanel);
  KORVANE_FIELD(c, roadMap);
  KORVANE_FIELD(c, smallPanel);
  KORVANE_FIELD(c, battleInfo);
  KORVANE_FIELD(c, levelText);
  KORVANE_FIELD(c, coinReward);
  KORVANE_FIELD(c, heroCanEquip);
  KORVANE_FIELD(c, equipBtn);
  KORVANE_FIELD(c, reward);
  KORVANE_FIELD(c, mapAvatar);
  KORVANE_FIELD(c, MapAvatarSpr);
  KORVANE_FIELD(c, upgradeType);
  KORVANE_FIELD(c, upgradeButton);
  KORVANE_FIELD(c, updatePanel);
  KORVANE_FIELD(c, upgradeBorderLight);
  KORVANE_FIELD(c, upgradeInfo);
  KORVANE_FIELD(c, textInfor);
  KORVANE_FIELD(c, upgraded);
  KORVANE_FIELD(c, castleHpLevel);
  KORVANE_FIELD(c, castleCost);
  KORVANE_FIELD(c, armySizeLevel);
  KORVANE_FIELD(c, armysizeCost);
  KORVANE_FIELD(c, manaLevel);
  KORVANE_FIELD(c, manaCost);
  KORVANE_FIELD(c, swordLevel);
  KORVANE_FIELD(c, swordCost);
  KORVANE_FIELD(c, archerLevel);
  KORVANE_FIELD(c, archerCost);
  KORVANE_FIELD(c, witchLevel);
  KORVANE_FIELD(c, witchCost);
  KORVANE_FIELD(c, costUpgrade);
  KORVANE_FIELD(c, heroType);
  KORVANE_FIELD(c, heroPanel);
  KORVANE_FIELD(c, hero);
  KORVANE_FIELD(c, heroCost);
  KORVANE_FIELD(c, buyHeroBtn);
  KORVANE_FIELD(c, health);
  KORVANE_FIELD(c, attack);
  KORVANE_FIELD(c, armor);
  KORVANE_FIELD(c, speed);
  KORVANE_FIELD(c, heroSprite);
  KORVANE_FIELD(c, _heroAvatar);
  KORVANE_FIELD(c, heroBorder);
  KORVANE_FIELD(c, heroName);
  KORVANE_FIELD(c, names);
  KORVANE_FIELD(c, towerLevel);
  KORVANE_FIELD(c, coinsText);
  KORVANE_FIELD(c, Loadingscreen);
}

namespace {
// The slide-in panels' open and close motions.
constexpr Vec3 kShownPosition{0, 0, 0};
// The Escape key finds the open shop by comparing how far the two panels' y lies from 0, so the
// hidden y has to stay well away from the shown one.
constexpr Vec3 kHiddenPosition{0, -10.3f, 90};
constexpr float kOpenSeconds = 0.4f;
constexpr float kCloseSeconds = 0.75f;
}  // namespace

// Opens on upgrade type 0 and hero 0, the same indexes the private selections start from. Loading
// the menu scene again runs this anew, which is how a restored store reaches the displays.
void Menu::OnCreate() {
  ShowLevelUnlocked();
  UpgradeInfo(0);
  LoadUpgrade();
  LoadHeroStatus(0);
  LoadHeroInfo();
  LoadEqipedHero();
  SelectHero(0);
  SetCoinText();
}

// The displays are left as they are: they show the erased store when the scene is built again.
// The erased progress is kept aside first, so the credits panel can bring it back; where the
// copy cannot be saved nothing is erased. The notice tells of an erase that took place: a store
// that held progress and holds none now.
void Menu::OnFrame() {
  if (Engine::Get().input().KeyWentDown("D")) EraseProgress();
}

// The settings panel's "Erase progress", once confirmed, erases through here as the D key does.
void Menu::EraseProgress() {
  Engine& engine = Engine::Get();
  // Read before the erase, since an empty store afterwards does not tell whether there was
  // anything to lose. Pressing D with nothing saved therefore shows no notice.
  const bool held = !engine.store().Entries().empty();
  if (const std::string refused = EraseKeepingCopy(engine.store(), engine.erasedProgress());
      !refused.empty())
    Log::Write("menu: the progress is not erased: " + refused);
  // A refused erase needs no early return: the store still has its entries, so this test fails by
  // itself.
  if (held && engine.store().Entries().empty() && eraseNotice)
    eraseNotice->ShowFor(kEraseNoticeSeconds);
}

// Writes the stored balance once and does not follow it, so code that changes the coins has to
// call this again.
void Menu::SetCoinText() {
  coinsText->text = std::to_string(Engine::Get().store().GetInt(progress_keys::kCoin));
}

// Leaves the blocking layer off, which is why the map's scrolling and the Escape key test the
// credits panel separately.
void Menu::ToCredit() {
  creditPanel->SetActive(true);
}

// Closes one screen by number: 0 the upgrade shop, 1 the hero shop, 3 the briefing, 4 the credits.
// Any other number only removes the blocking layer.
void Menu::Exit(int index) {
  // The layer goes at once while a shop still needs 0.75 seconds to slide away, so the map can be
  // used during the motion.
  if (transparentPanel->activeInHierarchy()) transparentPanel->SetActive(false);
  switch (index) {
    case 0:
      SlideOut(updatePanel);
      break;
    case 1:
      SlideOut(heroPanel);
      break;
    case 3:
      battleInfo->SetActive(false);
      break;
    case 4:
      creditPanel->SetActive(false);
      break;
    default:
      break;
  }
}

void Menu::SlideIn(GameObject* panel) {
  transparentPanel->SetActive(true);
  // OutBack carries the panel slightly past its place before it settles.
  Engine::Get().tweens().MoveTo(panel, kShownPosition, kOpenSeconds, Ease::OutBack, nullptr, "");
}

void Menu::SlideOut(GameObject* panel) {
  Engine::Get().tweens().MoveTo(panel, kHiddenPosition, kCloseSeconds, Ease::InOutBack, nullptr,
                                "");
}

}  // namespace korvane
