#pragma once
// The language a scene is built in: the runner's --language when given, else the player's
// choice in the store, else the first of the system's languages the game speaks, else English.
#include "platform/engine.h"

namespace korvane {

class Assets;

int ChosenLanguage(Engine& engine);
// Loads the chosen language's table from `tables` into engine.words(); ContentError on a fault.
void UseChosenLanguage(Engine& engine, const Assets& tables);

}  // namespace korvane
