#pragma once
// The runner's `progress` commands: the store as a progress code, and back.
#include <nlohmann/json.hpp>
#include <string_view>

namespace korvane {

class Engine;

nlohmann::json ExportProgressCommand(Engine& engine);  // {"progress": CODE}
// ScriptError when refused; {"adjusted": what the limits of play changed}, or null for nothing.
nlohmann::json ImportProgressCommand(Engine& engine, std::string_view code);
void RestoreProgressCommand(Engine& engine);           // ScriptError when none
nlohmann::json ErasedProgressCommand(Engine& engine);  // {"erasedProgress": CODE or null}

}  // namespace korvane
