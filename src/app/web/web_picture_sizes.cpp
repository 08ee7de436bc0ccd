#include "app/web/web_picture_sizes.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/assets.h"
#include "platform/content_file.h"
#include "platform/picture.h"

namespace korvane {

// The web atlas is rasterised smaller than the desktop's; pictures keep their full-size pixel
// sizes, so the game lays out and draws them exactly as on the desktop.
float RestorePictureSizes(Assets& assets, const char* atlasIndex) {
  const nlohmann::json index = nlohmann::json::parse(ReadContentBytes(atlasIndex));
  const float scale = index.value("scale", 1.0f);
  const auto full = [scale](int pixels) {
    return static_cast<int>(std::lround(static_cast<float>(pixels) / scale));
  };
  for (const auto& [name, entry] : index.at("pictures").items()) {
    Picture p = *assets.GetPicture(name);
    p.x = full(p.x);
    p.y = full(p.y);
    p.width = full(p.width);
    p.height = full(p.height);
    if (p.kept) {
      p.kept->width = full(p.kept->width);
      p.kept->height = full(p.kept->height);
    }
    assets.AddPicture(std::move(p));
  }
  return scale;
}

}  // namespace korvane
