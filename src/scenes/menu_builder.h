#pragma once
// The menu scene's builder, shared by its files: menu_scene.cpp builds the main screen, the
// map and the briefing, menu_panels.cpp the slide-in panels, the credits, the loading screen
// and the title notice; menu_tables.cpp reads the tables first. Only the menu's files include
// this.
#include <string>
#include <string_view>
#include <vector>

#include "menu/progress_keys.h"
#include "platform/words.h"
#include "scenes/menu_scene.h"

namespace korvane {

class Menu;
class ShopNote;

inline constexpr int kUpgradeTypes = progress_keys::kUpgradeKinds;
inline constexpr int kPipsPerBar = 9;
inline constexpr int kHeroes = 4;
inline constexpr Vec3 kHiddenPanel{0, -10.3f, 90};  // where the slide-in panels wait out of view

inline constexpr Color32 kCream{255, 244, 214, 255};
inline constexpr Color32 kBrown{74, 50, 34, 255};
inline constexpr Color32 kShade{0, 0, 0, 160};
inline constexpr Color32 kClear{255, 255, 255, 0};
inline constexpr Color32 kCoinPlate{52, 32, 20, 170};

// The menu's tables, read and checked before anything is built.
struct MenuTables {
  ContentDocument layout, upgrades, heroes, credits, briefing, markers;
  std::vector<int> reward;
  ContentDocument progress = {};      // the credits panel's progress buttons
  ContentDocument settings = {};      // the settings panel's layout
  ContentDocument achievements = {};  // the achievements' table
  ContentDocument bestiary = {};
  std::vector<int> challengeReward = {};  // a challenge's reward per level index
};

// Reads and checks every table the menu needs; throws ContentError naming the refused one.
MenuTables ReadMenuTables(const Assets& tables);

class MenuBuilder {
 public:
  MenuBuilder(Engine& engine, const MenuTables& tables, MenuHost host)
      : engine_(engine),
        t_(tables),
        host_(host),
        layout_(tables.layout.root()),
        ui_(engine, layout_.Object("sizes")) {}

  void Build();

 private:
  Vec2 At(std::string_view section, std::string_view key) const {
    return UiBuilder::Point(layout_.Object(section).Member(key));
  }
  float Number(std::string_view section, std::string_view key) const {
    return layout_.Object(section).Float(key);
  }
  float Scale(std::string_view key) const { return layout_.Object("scales").Float(key, 0); }
  const std::string& Say(std::string_view key) const { return engine_.words().Text(key); }
  Button::Binding Call(std::string method, int arg = 0) const {
    return {menuObject_, std::move(method), arg};
  }

  void BuildMainScreen();
  void BuildMap();
  void BuildSmallPanel();
  void BuildEndlessPanel();  // menu_endless.cpp
  void BuildCoins();
  void BuildBriefing();
  void BuildBlockingPanel();
  GameObject* SlideInPanel(std::string name, std::string_view picture, std::string_view section,
                           const std::string& prefix, std::string title, int exitIndex);
  ShopNote* AddShopNote(GameObject* panel, const std::string& name, std::string_view section);
  void BuildUpgradePanel();
  void BuildHeroPanel();
  void BuildCredits();
  void BuildCampaignEnd();
  void BuildBestiary();  // menu_bestiary.cpp
  void BuildMapStars(GameObject* roadMap);
  void BuildBriefingStars(GameObject* briefing);
  void BuildEraseNotice();
  void BuildLoadingScreen();
  void BuildTitleNotice();
  void BuildSettings();      // the panel, and its buttons on the main screen and the map
  void BuildAchievements();  // the same for the achievements, and their toast

  Engine& engine_;
  const MenuTables& t_;
  MenuHost host_;
  ContentReader layout_;
  UiBuilder ui_;
  GameObject* canvas_ = nullptr;
  GameObject* menuObject_ = nullptr;
  Menu* menu_ = nullptr;
  GameObject* mainButtons_ = nullptr;
  GameObject* roadMap_ = nullptr;
};

}  // namespace korvane
