#include "menu/menu.h"

#include "menu/erased_progress.h"
#include "menu/notice.h"
#include "menu/progress_keys.h"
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
  c.Static("level", &Menu::level);
  c.Method("SetCoinText", &Menu::SetCoinText);
  c.Method("ToCredit", &Menu::ToCredit);
  c.Method("Exit", &Menu::Exit);
  c.Method("ShowLevelUnlocked", &Menu::ShowLevelUnlocked);
  c.Method("ToLevelSelect", &Menu::ToLevelSelect);
  c.Method("ScrollAgain", &Menu::ScrollAgain);
  c.Method("SelectLevel", &Menu::SelectLevel);
  c.Method("SetBattleInfo", &Menu::SetBattleInfo);
  c.Method("LoadBattleHero", &Menu::LoadBattleHero);
  c.Method("SetMapAvatar", &Menu::SetMapAvatar);
  c.Method("PlayGame", &Menu::PlayGame);
  c.Method("Selectlevel", &Menu::Selectlevel);
  c.Method("LoadNewGameMenu", &Menu::LoadNewGameMenu);
  c.Method("Continue", &Menu::Continue);
  c.Method("LeaveMap", &Menu::LeaveMap);
  c.Method("ArmyUpgrade", &Menu::ArmyUpgrade);
  c.Method("UpgradeInfo", &Menu::UpgradeInfo);
  c.Method("SetCostUpgrade", &Menu::SetCostUpgrade);
  c.Method("Upgrade", &Menu::Upgrade);
  c.Method("LoadUpgrade", &Menu::LoadUpgrade);
  c.Method("HeroUpgrade", &Menu::HeroUpgrade);
  c.Method("SelectHero", &Menu::SelectHero);
  c.Method("LoadHeroInfo", &Menu::LoadHeroInfo);
  c.Method("LoadHeroStatus", &Menu::LoadHeroStatus);
  c.Method("BuyHero", &Menu::BuyHero);
  c.Method("EquipHero", &Menu::EquipHero);
  c.Method("LoadEqipedHero", &Menu::LoadEqipedHero);

  c.Field("bgScroll", &Menu::bgScroll);
  c.Field("transparentPanel", &Menu::transparentPanel);
  c.Field("creditPanel", &Menu::creditPanel);
  c.Field("roadMap", &Menu::roadMap);
  c.Field("smallPanel", &Menu::smallPanel);
  c.Field("battleInfo", &Menu::battleInfo);
  c.Field("levelText", &Menu::levelText);
  c.Field("coinReward", &Menu::coinReward);
  c.Field("heroCanEquip", &Menu::heroCanEquip);
  c.Field("equipBtn", &Menu::equipBtn);
  c.Field("reward", &Menu::reward);
  c.Field("mapAvatar", &Menu::mapAvatar);
  c.Field("MapAvatarSpr", &Menu::MapAvatarSpr);
  c.Field("upgradeType", &Menu::upgradeType);
  c.Field("upgradeButton", &Menu::upgradeButton);
  c.Field("updatePanel", &Menu::updatePanel);
  c.Field("upgradeBorderLight", &Menu::upgradeBorderLight);
  c.Field("upgradeInfo", &Menu::upgradeInfo);
  c.Field("textInfor", &Menu::textInfor);
  c.Field("upgraded", &Menu::upgraded);
  c.Field("castleHpLevel", &Menu::castleHpLevel);
  c.Field("castleCost", &Menu::castleCost);
  c.Field("armySizeLevel", &Menu::armySizeLevel);
  c.Field("armysizeCost", &Menu::armysizeCost);
  c.Field("manaLevel", &Menu::manaLevel);
  c.Field("manaCost", &Menu::manaCost);
  c.Field("swordLevel", &Menu::swordLevel);
  c.Field("swordCost", &Menu::swordCost);
  c.Field("archerLevel", &Menu::archerLevel);
  c.Field("archerCost", &Menu::archerCost);
  c.Field("witchLevel", &Menu::witchLevel);
  c.Field("witchCost", &Menu::witchCost);
  c.Field("costUpgrade", &Menu::costUpgrade);
  c.Field("heroType", &Menu::heroType);
  c.Field("heroPanel", &Menu::heroPanel);
  c.Field("hero", &Menu::hero);
  c.Field("heroCost", &Menu::heroCost);
  c.Field("buyHeroBtn", &Menu::buyHeroBtn);
  c.Field("health", &Menu::health);
  c.Field("attack", &Menu::attack);
  c.Field("armor", &Menu::armor);
  c.Field("speed", &Menu::speed);
  c.Field("heroSprite", &Menu::heroSprite);
  c.Field("_heroAvatar", &Menu::_heroAvatar);
  c.Field("heroBorder", &Menu::heroBorder);
  c.Field("heroName", &Menu::heroName);
  c.Field("names", &Menu::names);
  c.Field("towerLevel", &Menu::towerLevel);
  c.Field("coinsText", &Menu::coinsText);
  c.Field("Loadingscreen", &Menu::Loadingscreen);
}

namespace {
// The slide-in panels' open and close motions.
constexpr Vec3 kShownPosition{0, 0, 0};
constexpr Vec3 kHiddenPosition{0, -10.3f, 90};
constexpr float kOpenSeconds = 0.4f;
constexpr float kCloseSeconds = 0.75f;
}  // namespace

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
  Engine& engine = Engine::Get();
  if (!engine.input().KeyWentDown("D")) return;
  const bool held = !engine.store().Entries().empty();
  if (const std::string refused = EraseKeepingCopy(engine.store(), engine.erasedProgress());
      !refused.empty())
    Log::Write("menu: the progress is not erased: " + refused);
  if (held && engine.store().Entries().empty() && eraseNotice)
    eraseNotice->ShowFor(kEraseNoticeSeconds);
}

void Menu::SetCoinText() {
  coinsText->text = std::to_string(Engine::Get().store().GetInt(progress_keys::kCoin));
}

void Menu::ToCredit() {
  creditPanel->SetActive(true);
}

void Menu::Exit(int index) {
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
  Engine::Get().tweens().MoveTo(panel, kShownPosition, kOpenSeconds, Ease::OutBack, nullptr, "");
}

void Menu::SlideOut(GameObject* panel) {
  Engine::Get().tweens().MoveTo(panel, kHiddenPosition, kCloseSeconds, Ease::InOutBack, nullptr,
                                "");
}

}  // namespace korvane
