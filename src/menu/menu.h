#pragma once
// The menu scene's controller: the coin balance, the panels, the level map and briefing, the
// loading of the battle, the upgrade panel and the hero panel. Every public operation but the
// creation and per-frame steps is a button handler. Sections, one file each:
//   menu.cpp           shell: creation step, coin text, erase key, credits, Exit
//   menu_map.cpp       level map, briefing and the loading of the battle
//   menu_upgrades.cpp  upgrade panel
//   menu_heroes.cpp    hero panel
//   menu_arrival.cpp   where the menu opens: the title, the main screen or the map
#include <memory>
#include <string>
#include <vector>

#include "menu/hero.h"
#include "platform/behaviour.h"
#include "platform/picture.h"

namespace korvane {

class AsyncLoad;
class GameObject;
class Image;
class LevelMapView;
class Notice;
class Routine;
class ScrollRect;
class ShopNote;
class Text;

class Menu : public Behaviour {
  KORVANE_CLASS(Menu)
 public:
  ScrollRect* bgScroll = nullptr;          // the level map's scroll view
  static int level;                        // chosen level index; outlives the scene, never saved
  GameObject* transparentPanel = nullptr;  // blocking layer behind an open slide-in panel
  GameObject* creditPanel = nullptr;
  GameObject* roadMap = nullptr;      // the level map
  GameObject* smallPanel = nullptr;   // shown with the map
  GameObject* battleInfo = nullptr;   // the briefing
  Text* levelText = nullptr;          // briefing title
  Text* coinReward = nullptr;         // briefing reward line
  std::vector<Image*> heroCanEquip;   // briefing picture per hero; its length is the hero count
  std::vector<GameObject*> equipBtn;  // equip button per hero
  std::vector<int> reward;            // coin reward shown per level index
  Image* mapAvatar = nullptr;         // map picture of the chosen level's band
  std::vector<const Picture*> MapAvatarSpr;  // one per band of five levels

  GameObject* upgradeButton = nullptr;     // the upgrade panel's buy button
  GameObject* updatePanel = nullptr;       // the upgrade panel (slides in)
  std::vector<Image*> upgradeBorderLight;  // highlight per upgrade type
  Text* upgradeInfo = nullptr;             // description of the selected type
  std::vector<std::string> textInfor;      // description per upgrade type
  const Picture* upgraded = nullptr;       // a filled pip
  std::vector<Image*> castleHpLevel;       // pip bars and price tables per upgrade type
  std::vector<int> castleCost;
  std::vector<Image*> armySizeLevel;
  std::vector<int> armysizeCost;
  std::vector<Image*> manaLevel;
  std::vector<int> manaCost;
  std::vector<Image*> swordLevel;
  std::vector<int> swordCost;
  std::vector<Image*> archerLevel;
  std::vector<int> archerCost;
  std::vector<Image*> witchLevel;
  std::vector<int> witchCost;
  Text* costUpgrade = nullptr;      // price of the selected upgrade
  ShopNote* upgradeNote = nullptr;  // why an upgrade was refused

  GameObject* heroPanel = nullptr;  // the hero panel (slides in)
  std::vector<Hero> hero;           // hero records
  Text* heroCost = nullptr;         // price or "Purchased"
  GameObject* buyHeroBtn = nullptr;
  Text* health = nullptr;  // the selected hero's figures
  Text* attack = nullptr;
  Text* armor = nullptr;
  Text* speed = nullptr;
  std::vector<const Picture*> heroSprite;  // picture per hero
  Image* _heroAvatar = nullptr;            // large picture of the selected hero
  std::vector<Image*> heroBorder;          // selection frame per hero
  Text* heroName = nullptr;
  std::vector<std::string> names;          // name per hero
  std::vector<GameObject*> rowBuyBtn;      // buy button per hero row, in the equip button's place
  std::vector<GameObject*> equippedBadge;  // per hero row, shown for the equipped hero
  ShopNote* heroNote = nullptr;            // why a hero was not bought
  std::vector<GameObject*> towerLevel;     // level marker per level
  Text* coinsText = nullptr;               // the coin balance
  GameObject* Loadingscreen = nullptr;
  Notice* eraseNotice = nullptr;  // shown for a few seconds when the D key has erased progress
  static constexpr float kEraseNoticeSeconds = 8;
  Notice* titleNotice = nullptr;      // completing it shows the main screen
  LevelMapView* mapView = nullptr;    // the map's marks and scrolling
  GameObject* campaignEnd = nullptr;  // the board of the campaign's end; its button closes it
  Text* levelsWon = nullptr;          // on that board
  Text* coinsHeld = nullptr;

  void OnCreate() override;
  void OnStart() override;  // menu_arrival.cpp
  void OnFrame() override;

  // Shell (menu.cpp).
  void SetCoinText();
  void ToCredit();
  void Exit(int index);
  void EraseProgress();  // what the D key does: keeps a copy aside, erases, tells of it

  // Level map and briefing (menu_map.cpp).
  void ShowLevelUnlocked();
  void ToLevelSelect();
  void ScrollAgain();
  void SelectLevel(int currentLevel);
  void SetBattleInfo();
  void LoadBattleHero();
  void SetMapAvatar();
  void PlayGame();
  void Selectlevel();
  void LoadNewGameMenu();
  void Continue();  // starts the newest open level, as a marker and Selectlevel would
  void LeaveMap();  // back from the map to the main screen
  std::unique_ptr<Routine> LoadlevelwithSLiderBar();

  // Upgrade panel (menu_upgrades.cpp).
  void ArmyUpgrade();
  void UpgradeInfo(int index);
  void SetCostUpgrade();
  void Upgrade();
  void LoadUpgrade();

  // Hero panel (menu_heroes.cpp).
  void HeroUpgrade();
  void SelectHero(int index);
  void LoadHeroInfo();
  void LoadHeroStatus(int index);
  void BuyHero();
  void EquipHero(int index);
  void LoadEqipedHero();

  int selectedUpgradeType() const { return upgradeType; }
  int selectedHero() const { return heroType; }
  const AsyncLoad* battleLoad() const { return ao; }  // null until the loading screen starts it

 private:
  void SlideIn(GameObject* panel);
  void SlideOut(GameObject* panel);
  std::vector<Image*>* PipBar(int type);
  std::vector<int>* PriceTable(int type);
  void ColourUpgradePrice();  // the price of the selected upgrade, as the balance pays it or not
  void ColourHeroPrice();     // the selected hero's price, the same way
  void ShowHeroRows();        // Buy, Equip or the badge in each hero row

  int upgradeType = 0;      // selected upgrade type, 0..5
  int heroType = 0;         // selected hero index
  AsyncLoad* ao = nullptr;  // the running load of the battle scene
};

}  // namespace korvane
