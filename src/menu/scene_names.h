#pragma once
// The game's two scenes, by build index and name, owned here: the menu starts the battle, the
// battle and the progress panel go back to the menu, and scenes/ registers both under these.
#include <string_view>

namespace korvane {

inline constexpr int kMenuSceneIndex = 0;
inline constexpr std::string_view kMenuSceneName = "Menu";
inline constexpr int kBattleSceneIndex = 1;
inline constexpr std::string_view kBattleSceneName = "Battle";

}  // namespace korvane
