#include "scenes/game_scenes.h"

namespace korvane {

void RegisterGameClasses() {}

// Until the scene assembly exists, each scene holds one object named after it.
void RegisterGameScenes(Engine& engine, const GameOptions& /*options*/) {
  for (const auto& [index, name] : {std::pair{0, "Menu"}, std::pair{1, "Battle"}}) {
    std::string objectName = name;
    engine.scenes().Register(index, name, [&engine, objectName] { engine.world().Create(objectName); });
  }
}

}  // namespace korvane
