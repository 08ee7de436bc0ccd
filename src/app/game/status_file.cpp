/*
 * Takes a JSON snapshot of the running scene and puts it on disk. StatusOf walks the world's
 * objects and lists the active ones that can be pressed or dragged, each by its centre;
 * WriteStatusFile replaces the file with the snapshot it is given. The two share no state, so the
 * caller decides when each runs.
 */
#include "app/game/status_file.h"

#include <fstream>

#include "platform/game_object.h"
#include "platform/scene_manager.h"
#include "platform/ui_elements.h"
#include "platform/ui_events.h"
#include "platform/world.h"

namespace korvane {

namespace {
bool Pressable(const GameObject& o) {
  for (const auto& c : o.components())
    if (dynamic_cast<const Button*>(c.get()) || dynamic_cast<const IBeginDragHandler*>(c.get()))
      return true;
  return false;
}
}  // namespace

nlohmann::json StatusOf(Engine& engine, const std::function<Vec2(Vec2)>& toWindow) {
  nlohmann::json elements = nlohmann::json::array();
  for (const GameObject* o : engine.world().objects()) {
    if (o->destroyed() || o->isTemplate() || !o->activeInHierarchy() || !Pressable(*o)) continue;
    const auto* rect = o->GetComponent<RectTransform>();
    if (!rect) continue;
    float left, bottom, right, top;
    rect->ScreenRect(left, bottom, right, top);
    // The centre is found in screen points and then converted: edges 100 and 300 with 50 and 90
    // give (200, 70), which toWindow maps.
    const Vec2 at = toWindow({(left + right) / 2, (bottom + top) / 2});
    elements.push_back({{"name", o->name}, {"x", at.x}, {"y", at.y}});
    if (const auto* button = o->GetComponent<Button>(); button && button->highlighted)
      elements.back()["highlighted"] = true;
  }
  return {{"frame", engine.time().frame()},
          {"scene", engine.scenes().currentName()},
          {"timeScale", engine.time().timeScale},
          {"elements", std::move(elements)}};
}

void WriteStatusFile(const std::filesystem::path& file, const nlohmann::json& status) {
  std::filesystem::path temporary = file;
  temporary += ".tmp";
  {
    // The inner scope closes the stream before the rename; a write seen to fail returns early and
    // leaves the previous status in place.
    std::ofstream out(temporary, std::ios::trunc);
    out << status.dump() << '\n';
    if (!out) return;
  }
  std::error_code ec;
  // With an error_code a failed rename does not throw into the game.
  std::filesystem::rename(temporary, file, ec);
}

}  // namespace korvane
