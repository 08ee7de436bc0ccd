/*
 * Gives scripts their commands for exporting, importing, restoring and inspecting saved progress.
 * The two that change the store receive a fault text, where empty means success, and throw
 * anything else as a ScriptError; the other two return JSON.
 */
#include "app/sim/progress_commands.h"

#include "app/sim/script_line.h"
#include "menu/erased_progress.h"
#include "platform/engine.h"
#include "platform/saved_text.h"
#include "platform/settings_store.h"

namespace korvane {

nlohmann::json ExportProgressCommand(Engine& engine) {
  return {{"progress", EncodeProgress(engine.store().Entries())}};
}

void ImportProgressCommand(Engine& engine, std::string_view code) {
  const std::string fault = ImportProgressCode(engine.store(), engine.erasedProgress(), code);
  if (!fault.empty()) throw ScriptError("progress import: " + fault + "; the store is unchanged");
}

void RestoreProgressCommand(Engine& engine) {
  const std::string fault = RestoreErasedProgress(engine.store(), engine.erasedProgress());
  if (!fault.empty()) throw ScriptError("progress restore: " + fault + "; the store is unchanged");
}

nlohmann::json ErasedProgressCommand(Engine& engine) {
  const std::string kept = engine.erasedProgress().Read();
  // With nothing kept the value is JSON null, so the key is present either way.
  return {{"erasedProgress", kept.empty() ? nlohmann::json() : nlohmann::json(kept)}};
}

}  // namespace korvane
