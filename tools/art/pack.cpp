#include "pack.h"

#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace korvane::art {

namespace {

std::uint8_t* PixelAt(Image& image, int x, int y) {
  return &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
}

const std::uint8_t* PixelAt(const Image& image, int x, int y) {
  return &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
}

// Copies the picture with its edge repeated `padding` pixels on every side.
void Blit(Image& page, const Image& picture, int x, int y, int padding) {
  for (int row = -padding; row < picture.height + padding; ++row) {
    const int sourceRow = std::clamp(row, 0, picture.height - 1);
    for (int column = -padding; column < picture.width + padding; ++column) {
      const int sourceColumn = std::clamp(column, 0, picture.width - 1);
      std::memcpy(PixelAt(page, x + column, y + row), PixelAt(picture, sourceColumn, sourceRow), 4);
    }
  }
}

// Shrinks a page to the area its rectangles use, so the last page is not mostly empty.
Image Crop(const Image& page, int width, int height) {
  Image cropped{width, height,
                std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  for (int row = 0; row < height; ++row)
    std::memcpy(PixelAt(cropped, 0, row), PixelAt(page, 0, row),
                static_cast<std::size_t>(width) * 4);
  return cropped;
}

// Packs the rectangles into width x height; false when some do not fit.
bool PackInto(std::vector<stbrp_rect>& rects, int width, int height,
              std::vector<stbrp_node>& nodes) {
  stbrp_context context;
  stbrp_init_target(&context, width, height, nodes.data(), static_cast<int>(nodes.size()));
  return stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())) == 1;
}

// The page width, up to maxSize, over which the rectangles take the least area when they all
// fit on one page: packed into the full width, pictures of mixed heights leave a wide strip
// mostly empty. maxSize when they do not all fit.
int SnugWidth(std::vector<stbrp_rect> rects, int maxSize, std::vector<stbrp_node>& nodes) {
  int best = maxSize;
  long bestArea = -1;
  for (int width = 64; width < maxSize + 64; width += 64) {
    const int w = std::min(width, maxSize);
    if (!PackInto(rects, w, maxSize, nodes)) continue;
    int usedWidth = 0, usedHeight = 0;
    for (const stbrp_rect& rect : rects) {
      usedWidth = std::max(usedWidth, rect.x + rect.w);
      usedHeight = std::max(usedHeight, rect.y + rect.h);
    }
    const long area = static_cast<long>(usedWidth) * usedHeight;
    if (bestArea < 0 || area < bestArea) {
      best = w;
      bestArea = area;
    }
  }
  return best;
}

}  // namespace

PackResult PackImages(const std::vector<Image>& images, const std::vector<std::string>& names,
                      int maxSize, int padding) {
  const int border = padding + 1;
  PackResult result;
  result.placements.resize(images.size());

  std::vector<stbrp_rect> waiting;
  for (std::size_t i = 0; i < images.size(); ++i) {
    const int w = images[i].width + 2 * border;
    const int h = images[i].height + 2 * border;
    if (w > maxSize || h > maxSize)
      throw std::runtime_error(names[i] + ": " + std::to_string(images[i].width) + "x" +
                               std::to_string(images[i].height) + " px does not fit on a " +
                               std::to_string(maxSize) + " px atlas page");
    waiting.push_back(stbrp_rect{static_cast<int>(i), w, h, 0, 0, 0});
  }

  std::vector<stbrp_node> nodes(static_cast<std::size_t>(maxSize));
  while (!waiting.empty()) {
    PackInto(waiting, SnugWidth(waiting, maxSize, nodes), maxSize, nodes);

    const int pageIndex = static_cast<int>(result.pages.size());
    Image page{maxSize, maxSize,
               std::vector<std::uint8_t>(static_cast<std::size_t>(maxSize) * maxSize * 4)};
    int usedWidth = 0;
    int usedHeight = 0;
    std::vector<stbrp_rect> left;
    for (const stbrp_rect& rect : waiting) {
      if (!rect.was_packed) {
        left.push_back(rect);
        continue;
      }
      const Image& image = images[static_cast<std::size_t>(rect.id)];
      Placement& placement = result.placements[static_cast<std::size_t>(rect.id)];
      placement = {pageIndex, rect.x + border, rect.y + border, image.width, image.height};
      Blit(page, image, placement.x, placement.y, padding);
      usedWidth = std::max(usedWidth, rect.x + rect.w);
      usedHeight = std::max(usedHeight, rect.y + rect.h);
    }
    result.pages.push_back(Crop(page, usedWidth, usedHeight));
    waiting = std::move(left);
  }
  return result;
}

}  // namespace korvane::art
