/*
 * Writes small raw pages and atlas indexes into a scratch directory and loads them back, then
 * compares the built atlas with its PNGs. The fixture's tests build bytes by hand: good pages must
 * give back the pixels put in, and damaged ones must raise a ContentError that names the file at
 * fault. The last test needs the art to have been built, since it reads the real index twice, once
 * through LoadRawAtlas and once as a document, and pairs the raw pages with the PNG names by
 * position.
 */
#include "backends/quads/atlas_art.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "app/common/app_options.h"
#include "app/common/content_dirs.h"
#include "platform/content_reader.h"
#include "raw_page_header.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

class RawAtlasTest : public testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir_); }
  void TearDown() override { fs::remove_all(dir_); }
  // The stream is a temporary, so it is flushed and closed before the path is returned and a
  // loader can read the whole file. Writing a name again replaces its contents.
  fs::path Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return dir_ / name;
  }
  // A message that names the file and says what is wrong with it.
  static void ExpectRefused(const std::function<void()>& load, const fs::path& file,
                            const std::string& says) {
    // Only a ContentError counts as a refusal; an exception of another type leaves this function
    // and fails the test. ADD_FAILURE does not throw, so it cannot land in the catch below.
    try {
      load();
      ADD_FAILURE() << "accepted " << file;
    } catch (const ContentError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(file.generic_string() + ": "), std::string::npos) << message;
      EXPECT_NE(message.find(says), std::string::npos) << message;
    }
  }

  // The process id keeps test processes running at the same time from deleting each other's files.
  fs::path dir_ = fs::temp_directory_path() / ("korvane_raw_" + std::to_string(::getpid()));
};

TEST_F(RawAtlasTest, APageGivesItsRowsFromTheTop) {
  std::string bytes = RawPageHeader(2, 3);
  // A pixel is its row, its column, 7 and 9, so a byte read back tells where it came from:
  // Row(2)[4 + 1] is the column of the second pixel, 1.
  for (int row = 0; row < 3; ++row)
    for (int x = 0; x < 2; ++x)
      bytes += std::string{static_cast<char>(row), static_cast<char>(x), 7, 9};
  const RawPage page(Write("p.rgba", bytes));
  EXPECT_EQ(page.width(), 2);
  EXPECT_EQ(page.height(), 3);
  EXPECT_EQ(page.Row(2)[0], 2);
  EXPECT_EQ(page.Row(2)[4 + 1], 1);
  page.ReleaseRowsBefore(3);  // the mapping stays readable
  EXPECT_EQ(page.Row(1)[0], 1);
}

TEST_F(RawAtlasTest, A16BitPageHasRowsOfTwoBytesAPixel) {
  std::string bytes = RawPageHeader(3, 2, "KVRGB565");
  for (int row = 0; row < 2; ++row)
    for (int x = 0; x < 3; ++x) bytes += std::string{static_cast<char>(row), static_cast<char>(x)};
  const RawPage page(Write("p.rgba", bytes));
  EXPECT_TRUE(page.rgb565());
  EXPECT_EQ(page.RowBytes(), 6);
  EXPECT_EQ(page.Row(1)[0], 1);
  // Pixel 2 starts at byte 4 of the row, and its second byte holds its column.
  EXPECT_EQ(page.Row(1)[2 * 2 + 1], 2);
  EXPECT_FALSE(RawPage(Write("q.rgba", RawPageHeader(1, 1) + "abcd")).rgb565());
}

TEST_F(RawAtlasTest, DamagedPagesAreRefusedNamingTheFile) {
  // The sizes in the messages include the 16 header bytes: 2x2 px takes 16 + 4 * 4 = 32, or 16 + 4
  // * 2 = 24 at 16 bits, so 15 bytes of pixels make 31.
  const struct {
    const char* name;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"empty.rgba", "", "too short"},
      {"header-cut.rgba", RawPageHeader(1, 1).substr(0, 12), "too short"},
      {"png.rgba", RawPageHeader(1, 1, "\x89PNG\r\n\x1a\n") + "abcd",
       "does not start with KVRGBA01 or KVRGB565"},
      {"no-pixels.rgba", RawPageHeader(0, 4), "a page of 0x4 px"},
      {"huge.rgba", RawPageHeader(100000, 1), "a page of 100000x1 px"},
      {"cut.rgba", RawPageHeader(2, 2) + std::string(15, 'x'), "31 bytes for 2x2 px, not 32"},
      {"long.rgba", RawPageHeader(1, 1) + std::string(5, 'x'), "21 bytes for 1x1 px, not 20"},
      {"cut565.rgba", RawPageHeader(2, 2, "KVRGB565") + std::string(16, 'x'),
       "32 bytes for 2x2 px, not 24"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = Write(c.name, c.bytes);
    ExpectRefused([&] { RawPage{file}; }, file, c.says);
  }
  ExpectRefused([&] { RawPage{dir_ / "missing.rgba"}; }, dir_ / "missing.rgba", "cannot be read");
}

TEST_F(RawAtlasTest, AnIndexWithoutItsRawPagesIsRefused) {
  const std::string fonts = R"("fontPage": "font-0.png", "rawFontPage": "font-0.rgba", )"
                            R"("fontField": {"onEdge": 128, "perPixel": 32}, "fonts": {})";
  const std::string use = R"("pageUse": [{"scene": "", "whenDrawn": false}])";
  // Just these two pages exist on disk, so an index naming atlas-1.rgba or font-1.rgba fails on
  // that page and the error must name it, not the index.
  Write("atlas-0.rgba", RawPageHeader(1, 1) + "abcd");
  Write("font-0.rgba", RawPageHeader(1, 1) + "abcd");
  const struct {
    std::string index;
    fs::path named;
    const char* says;
  } cases[] = {
      // An index written without --raw-pages, as the web build's is.
      {R"({"pages": ["atlas-0.png"], "fontPage": "font-0.png", "fonts": {}, )"
       R"("fontField": {"onEdge": 128, "perPixel": 32}, )" +
           use + "}",
       "atlas.json", "/rawPages"},
      {R"({"pages": ["atlas-0.png"], "rawPages": ["atlas-0.rgba", "atlas-0.rgba"], )" + use + ", " +
           fonts + "}",
       "atlas.json", "as many raw pages as pages (1)"},
      {R"({"pages": ["atlas-0.png"], "rawPages": ["atlas-0.rgba"], )" + fonts + "}", "atlas.json",
       "/pageUse"},
      {R"({"pages": ["atlas-0.png"], "rawPages": ["atlas-1.rgba"], )" + use + ", " + fonts + "}",
       "atlas-1.rgba", "cannot be read"},
      {R"({"pages": ["atlas-0.png"], "rawPages": ["atlas-0.rgba"], )" + use +
           R"(, "fontPage": "font-0.png", "rawFontPage": "font-1.rgba", "fonts": {}, )"
           R"("fontField": {"onEdge": 128, "perPixel": 32}})",
       "font-1.rgba", "cannot be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    const fs::path index = Write("atlas.json", c.index);
    ExpectRefused([&] { LoadRawAtlas(index); }, dir_ / c.named, c.says);
  }
}

// A 16-bit page's colour, each channel widened to 0-255 as the texture unit does.
std::array<double, 3> Widened565(const std::uint8_t* bytes) {
  // The low byte comes first. Bytes 0x00 0xF8 make 0xF800: red is 31, widened to 255, and green
  // and blue are 0. Red needs no mask because two bytes leave nothing above its five bits.
  const int c = bytes[0] | bytes[1] << 8;
  return {(c >> 11) * 255.0 / 31, ((c >> 5) & 63) * 255.0 / 63, (c & 31) * 255.0 / 31};
}

// What the art build writes for the desktop must be what it writes for every build; a 16-bit
// page, the same colours rounded to 5-6-5 (each channel within a step of 5 or 6 bits); the
// glyph page, the coverage its distance field gives at the field's size.
TEST(BuiltRawAtlas, EveryRawPageHoldsThePixelsOfItsPng) {
  const fs::path index = BuiltContentDir() / "art/atlas.json";
  const RawAtlas atlas = LoadRawAtlas(index);
  const ContentDocument doc = ReadAtlasIndex(index);
  std::vector<fs::path> pngs;
  for (const auto& page : doc.data.at("pages"))
    pngs.push_back(index.parent_path() / page.get<std::string>());
  // The glyph page goes last, matching its place in atlas.pages; the loop below tells it apart by
  // that position alone.
  pngs.push_back(atlas.fonts.page);
  ASSERT_EQ(atlas.pages.size(), pngs.size());
  for (size_t i = 0; i < pngs.size(); ++i) {
    SCOPED_TRACE(pngs[i]);
    const RgbaImage png = ReadPng(pngs[i]);
    const RawPage& raw = atlas.pages[i];
    ASSERT_EQ(raw.width(), png.width);
    ASSERT_EQ(raw.height(), png.height);
    // Only alpha is compared here. An Inside of 0 gives a coverage of 0.5, or 127.5 of 255, and
    // both 127 and 128 pass, so either way of rounding is accepted.
    if (i + 1 == pngs.size()) {
      int wrong = 0;
      for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) {
          const float inside = atlas.fonts.Inside(png.At(x, y)[3] / 255.0f);
          const float coverage = std::clamp(inside + 0.5f, 0.0f, 1.0f) * 255;
          wrong += std::fabs(raw.Row(y)[x * 4 + 3] - coverage) > 0.5f ? 1 : 0;
        }
      EXPECT_EQ(wrong, 0);
      continue;
    }
    if (!raw.rgb565()) {
      // One compare runs through the whole page, so it relies on rows lying next to each other
      // without padding, and on the size checks above to stay within the raw page.
      EXPECT_EQ(std::memcmp(raw.Row(0), png.pixels.data(), png.pixels.size()), 0);
      continue;
    }
    int wrong = 0;
    for (int y = 0; y < png.height; ++y)
      for (int x = 0; x < png.width; ++x) {
        const std::array<double, 3> back =
            Widened565(raw.Row(y) + static_cast<std::ptrdiff_t>(x) * 2);
        const std::uint8_t* p = png.At(x, y);
        // A step is about 8.2 for red and blue and 4.05 for green. A red of 100 falls between
        // levels 12 (98.7) and 13 (106.9) and either passes, while level 11 (90.5) is off by more
        // than a step.
        const double steps[3] = {255.0 / 31, 255.0 / 63, 255.0 / 31};
        bool off = false;
        for (int k = 0; k < 3; ++k) off = off || std::fabs(back[k] - p[k]) >= steps[k];
        // A pixel counts once however many channels are off, and the page reports a single total
        // instead of a failure per pixel.
        wrong += off ? 1 : 0;
      }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace korvane
