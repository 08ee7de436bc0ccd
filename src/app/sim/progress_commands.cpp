/*
 * Gives scripts the store's progress as a code, takes such a code back, and reaches the progress
 * kept from an erasure. Import and restore get a fault text from the functions they call and turn
 * any that is not empty into a ScriptError, which ends the script.
 */
#include "app/sim/progress_commands.h"

#include "app/sim/script_line.h"
#include "menu/erased_progress.h"
#include "platform/engine.h"
#include "platform/saved_text.h"
#include "platform/settings_store.h"
#include "scenes/progress_limits.h"

namespace korvane {

nlohmann::json ExportProgressCommand(Engine& engine) {
  return {{"progress", EncodeProgress(engine.store().Entries())}};
}

nlohmann::json ImportProgressCommand(Engine& engine, std::string_view code) {
  std::string adjusted;
  const std::string fault = ImportProgressCode(engine.store(), engine.erasedProgress(), code,
                                               ContentProgressLimits(engine.assets()), &adjusted);
  if (!fault.empty()) throw ScriptError("progress import: " + fault + "; the store is unchanged");
  // A null result means the code went in unchanged; the runner then prints nothing for the line.
  if (adjusted.empty()) return nullptr;
  return {{"adjusted", adjusted}};
}

void RestoreProgressCommand(Engine& engine) {
  const std::string fault = RestoreErasedProgress(engine.store(), engine.erasedProgress());
  if (!fault.empty()) throw ScriptError("progress restore: " + fault + "; the store is unchanged");
}

nlohmann::json ErasedProgressCommand(Engine& engine) {
  const std::string kept = engine.erasedProgress().Read();
  return {{"erasedProgress", kept.empty() ? nlohmann::json() : nlohmann::json(kept)}};
}

}  // namespace korvane
