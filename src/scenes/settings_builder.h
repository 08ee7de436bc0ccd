#pragma once
// Builds the settings panel (menu/settings_panel.h) from content/menu/settings.json, on a
// canvas of its own in front of what the scene built before it, over a shade that takes every
// press. Both scenes build it: the menu with "Erase progress", which erases through
// `menuObject`'s Menu.EraseProgress, the battle without it (`menuObject` null).
#include "platform/content_reader.h"

namespace korvane {

class Engine;
class GameObject;
class SettingsPanel;

SettingsPanel* BuildSettingsPanel(Engine& engine, const ContentReader& settings,
                                  GameObject* menuObject);

}  // namespace korvane
