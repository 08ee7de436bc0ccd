/*
 * Turns an atlas index into page pixels and glyph fonts in one of two ways. LoadAtlasArt decodes
 * PNG pages into memory it owns, while LoadRawAtlas maps raw page files, whose rows are brought in
 * when touched. Both put the glyph page after the picture pages, which fontPage() relies on, and
 * keep a second per-page list in step with the pages. A page file that cannot be used ends the
 * whole load with a ContentError.
 */
#include "backends/quads/atlas_art.h"

#include <fcntl.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/assets.h"
#include "platform/content_reader.h"
#include "platform/settings_store.h"

namespace korvane {

RgbaImage ReadPng(const std::filesystem::path& file) {
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb convert to RGBA whatever the file holds; channels receives the file's
  // own count, which is not needed.
  stbi_uc* data = stbi_load(file.c_str(), &w, &h, &channels, 4);
  if (!data)
    throw ContentError(file.generic_string() + ": cannot be read as a PNG (" +
                       stbi_failure_reason() + ")");
  RgbaImage image{w, h, std::vector<std::uint8_t>(data, data + static_cast<size_t>(w) * h * 4)};
  stbi_image_free(data);
  return image;
}

// Made in memory and saved as the settings store saves itself, so that a full disk or a failed
// write is an error and never a cut picture under the name (stb's own file writer checks no
// write).
void WritePng(const std::filesystem::path& file, const RgbaImage& image) {
  std::string png;
  const auto append = [](void* to, void* data, int size) {
    static_cast<std::string*>(to)->append(static_cast<const char*>(data),
                                          static_cast<size_t>(size));
  };
  // Rows are packed with no padding, so the stride is width * 4 bytes. stb may call append several
  // times, each call adding to the end of png.
  if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.pixels.data(),
                              image.width * 4))
    throw std::runtime_error(file.generic_string() + ": cannot be written (no picture made)");
  if (const std::string error = ReplaceFileAtomically(file.string(), png); !error.empty())
    throw std::runtime_error(file.generic_string() + ": cannot be written: " + error);
}

namespace {

// The index's "pageUse" entry of a page: its scene and how it is made. An index without them
// (the web's) has every page for every scene at its own scale.
PageUse ReadPageUse(const ContentReader& root, size_t page) {
  if (!root.Has("pageUse")) return {};
  const ContentReader use = root.Member("pageUse").At(page);
  return {use.String("scene"), use.Bool("whenDrawn"),
          use.Has("scale") ? use.Float("scale", 1.0f / 64, 1) : 1.0f};
}

}  // namespace

AtlasArt LoadAtlasArt(const Assets& assets, const std::filesystem::path& atlasIndex) {
  AtlasArt art;
  const ContentDocument index = ReadAtlasIndex(atlasIndex);
  art.fonts = LoadGlyphFonts(index);
  for (const std::filesystem::path& page : assets.atlasPages()) {
    // pages.size() is the number of the page about to be added, so its scale has to be read before
    // the page is pushed.
    art.scales.push_back(ReadPageUse(index.root(), art.pages.size()).scale);
    art.pages.push_back(ReadPng(page));
  }
  art.pages.push_back(ReadPng(art.fonts.page));
  art.scales.push_back(1);
  return art;
}

namespace {

constexpr char kRawMagic[8] = {'K', 'V', 'R', 'G', 'B', 'A', '0', '1'};
constexpr char kRaw565Magic[8] = {'K', 'V', 'R', 'G', 'B', '5', '6', '5'};
// 8 bytes of magic and two 4-byte sides make 16. Both magics have the same length, so one header
// size serves both formats.
constexpr size_t kRawHeader = sizeof kRawMagic + 8;
// A 2048 px page is 16 MB; no page the art build writes comes near this side.
constexpr std::uint32_t kRawMaxSide = 16384;

std::uint32_t LittleEndian32(const std::uint8_t* bytes) {
  // Bytes 00 08 00 00 give 8 << 8 = 2048. The top byte is made unsigned first, because 128 or more
  // shifted by 24 does not fit a signed int.
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace

RawPage::RawPage(const std::filesystem::path& file) {
  const std::string name = file.generic_string();
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw ContentError(name + ": cannot be read (" + std::strerror(errno) + ")");
  // The header is read, not touched through the mapping: a touch maps a whole block of the
  // file (2 MB with large folios), which a page never drawn would then hold for nothing.
  std::uint8_t header[kRawHeader];
  struct stat info {};
  std::string wrong;
  // pread may return fewer bytes than asked without failing; the size check that follows turns
  // such a short file away before the header is used.
  if (::fstat(fd, &info) != 0 || ::pread(fd, header, kRawHeader, 0) < 0) {
    wrong = std::strerror(errno);
  } else if (static_cast<size_t>(info.st_size) < kRawHeader) {
    wrong = "too short";
  } else {
    const std::uint32_t w = LittleEndian32(header + sizeof kRawMagic),
                        h = LittleEndian32(header + sizeof kRawMagic + 4);
    rgb565_ = std::memcmp(header, kRaw565Magic, sizeof kRaw565Magic) == 0;
    // A 2048x2048 page needs 16 + 16777216 bytes as RGBA, or 16 + 8388608 as 5-6-5. The figure is
    // compared only after the magic and both sides have passed.
    const size_t expected = kRawHeader + static_cast<size_t>(w) * h * (rgb565_ ? 2 : 4);
    if (!rgb565_ && std::memcmp(header, kRawMagic, sizeof kRawMagic) != 0)
      wrong = "it does not start with KVRGBA01 or KVRGB565";
    else if (w == 0 || h == 0 || w > kRawMaxSide || h > kRawMaxSide)
      wrong = "a page of " + std::to_string(w) + "x" + std::to_string(h) + " px";
    else if (static_cast<size_t>(info.st_size) != expected)
      wrong = std::to_string(info.st_size) + " bytes for " + std::to_string(w) + "x" +
              std::to_string(h) + " px, not " + std::to_string(expected);
    width_ = static_cast<int>(w);
    height_ = static_cast<int>(h);
  }
  if (wrong.empty()) {
    length_ = static_cast<size_t>(info.st_size);
    // A mapping outlives its descriptor, so the file is closed right after this, whether or not it
    // worked and before anything is thrown.
    void* mapped = ::mmap(nullptr, length_, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED)
      wrong = std::strerror(errno);
    else
      mapping_ = static_cast<std::uint8_t*>(mapped);
  }
  ::close(fd);
  // The destructor does not run when a constructor throws, so nothing may be mapped here: wrong is
  // still empty only if mmap succeeded.
  if (!wrong.empty()) throw ContentError(name + ": not a raw atlas page (" + wrong + ")");
  pixels_ = mapping_ + kRawHeader;
}

RawPage::~RawPage() {
  Unmap();
}

// The mapping keeps its address when it changes hands, so pointers from Row() stay good after a
// move. The source is left with a null mapping, so just one object unmaps it.
RawPage::RawPage(RawPage&& other) noexcept
    : mapping_(std::exchange(other.mapping_, nullptr)),
      length_(std::exchange(other.length_, 0)),
      pixels_(std::exchange(other.pixels_, nullptr)),
      width_(other.width_),
      height_(other.height_),
      rgb565_(other.rgb565_) {}

RawPage& RawPage::operator=(RawPage&& other) noexcept {
  // Without this test, assigning a page to itself would unmap the very pixels it is meant to keep.
  if (this != &other) {
    Unmap();
    mapping_ = std::exchange(other.mapping_, nullptr);
    length_ = std::exchange(other.length_, 0);
    pixels_ = std::exchange(other.pixels_, nullptr);
    width_ = other.width_;
    height_ = other.height_;
    rgb565_ = other.rgb565_;
  }
  return *this;
}

void RawPage::Unmap() {
  if (mapping_) ::munmap(mapping_, length_);
  mapping_ = nullptr;
}

void RawPage::ReleaseRowsBefore(int y) const {
  const size_t end = kRawHeader + static_cast<size_t>(y) * RowBytes();
  // Rounded down to whole memory pages, so the one row y starts in stays. With 4096-byte rows and
  // memory pages, y = 3 gives end = 16 + 12288 = 12304, and 12288 bytes are released.
  const size_t whole = end - end % static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  // The address range stays mapped: a released row that is touched again is read back from the
  // file.
  if (whole > 0) ::madvise(mapping_, whole, MADV_DONTNEED);
}

RawAtlas LoadRawAtlas(const std::filesystem::path& atlasIndex) {
  const ContentDocument index = ReadAtlasIndex(atlasIndex);
  const ContentReader root = index.root();
  const size_t pageCount = root.Array("pages", 1).size();
  const ContentReader files = root.Array("rawPages", pageCount);
  // The loop below uses one number for the page, its file and its use, so all three lists must
  // have the same length.
  if (files.size() != pageCount)
    files.Fail("as many raw pages as pages (" + std::to_string(pageCount) + ")");
  const ContentReader uses = root.Array("pageUse", pageCount);
  if (uses.size() != pageCount)
    uses.Fail("a use for each page (" + std::to_string(pageCount) + ")");
  const std::filesystem::path folder = atlasIndex.parent_path();
  RawAtlas atlas;
  atlas.fonts = LoadGlyphFonts(index);
  for (size_t i = 0; i < pageCount; ++i) {
    atlas.pages.emplace_back(folder / files.At(i).AsString(1));
    atlas.use.push_back(ReadPageUse(root, i));
  }
  atlas.pages.emplace_back(folder / root.String("rawFontPage", 1));
  // The default use has no scene and a scale of 1, and keeps use as long as pages now that the
  // glyph page is in.
  atlas.use.emplace_back();
  return atlas;
}

}  // namespace korvane
