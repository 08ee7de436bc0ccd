/*
 * Turns RGBA images into 16-byte BC7 blocks and back. EncodeBc7 cuts the image into 4x4 tiles for
 * EncodeBlock, which fits one line through RGBA (mode 6) and, for an opaque tile with a high
 * error, also tries the two-subset shapes (mode 1), keeping the smaller error. Both use FitLine,
 * where Keep rounds the ends and Assign picks the steps. FixAnchor must run before the steps are
 * written, because an anchor's top bit is not stored. DecodeBlock reads the fields in exactly the
 * order EncodeBlock puts them, so the two must change together.
 */
#include "bc7.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

// Written here rather than taken from a library: Debian packages no BC7 encoder (libsquish and
// stb_dxt write only the older BC1-BC3, whose 5-6-5 endpoints band the battle's sky).
namespace korvane::art {
namespace {

// Weights are 64ths of the way to the second end. In both tables, entries equally far from the two
// ends add up to 64 (4 and 60, 27 and 37), which is what lets FixAnchor turn a line round without
// changing its colours.
constexpr int kWeights16[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};
constexpr int kWeights8[8] = {0, 9, 18, 27, 37, 46, 55, 64};

// The format's 64 two-subset shapes: the pixels of the second subset (bit k for pixel k, row by
// row from the top left) and that subset's anchor pixel. The first subset's anchor is pixel 0.
struct Shape {
  std::uint16_t second;
  int anchor;
};
// A shape's position here is the six-bit number written into the block, so the order is part of
// the format.
constexpr Shape kShapes[64] = {
    {0xcccc, 15}, {0x8888, 15}, {0xeeee, 15}, {0xecc8, 15}, {0xc880, 15}, {0xfeec, 15},
    {0xfec8, 15}, {0xec80, 15}, {0xc800, 15}, {0xffec, 15}, {0xfe80, 15}, {0xe800, 15},
    {0xffe8, 15}, {0xff00, 15}, {0xfff0, 15}, {0xf000, 15}, {0xf710, 15}, {0x008e, 2},
    {0x7100, 8},  {0x08ce, 2},  {0x008c, 2},  {0x7310, 8},  {0x3100, 8},  {0x8cce, 15},
    {0x088c, 2},  {0x3110, 8},  {0x6666, 2},  {0x366c, 2},  {0x17e8, 8},  {0x0ff0, 8},
    {0x718e, 2},  {0x399c, 2},  {0xaaaa, 15}, {0xf0f0, 15}, {0x5a5a, 6},  {0x33cc, 8},
    {0x3c3c, 2},  {0x55aa, 8},  {0x9696, 15}, {0xa55a, 15}, {0x73ce, 2},  {0x13c8, 8},
    {0x324c, 2},  {0x3bdc, 2},  {0x6996, 2},  {0xc33c, 15}, {0x9966, 15}, {0x0660, 6},
    {0x0272, 6},  {0x04e4, 2},  {0x4e40, 6},  {0x2720, 8},  {0xc936, 15}, {0x936c, 15},
    {0x39c6, 2},  {0x639c, 2},  {0x9336, 15}, {0x9cc6, 15}, {0x817e, 15}, {0xe718, 15},
    {0xccf0, 15}, {0x0fcc, 2},  {0x7744, 2},  {0xee22, 15}};

using Pixel = std::array<int, 4>;

// Adding 32 before the shift rounds to the nearest value: from 0 to 255 at weight 30 gives 7682 >>
// 6 = 120. Weights 0 and 64 return the ends exactly.
int Lerp(int a, int b, int weight) {
  return ((64 - weight) * a + weight * b + 32) >> 6;
}

// The error as the screen shows it: colour counts by the pixel's alpha, since it is blended.
long Error(const Pixel& want, const Pixel& got) {
  // The 8 keeps a little weight on the colour of fully clear pixels. At alpha 255 the weight is
  // 263, the same factor the alpha error gets, so one channel off by 2 in an opaque pixel costs 4
  // * 263 = 1052.
  long error = 0;
  for (int c = 0; c < 3; ++c)
    error += static_cast<long>(want[c] - got[c]) * (want[c] - got[c]) * (want[3] + 8);
  return error + static_cast<long>(want[3] - got[3]) * (want[3] - got[3]) * 263;
}

// A mode's line: how many channels and steps it has and how it keeps its ends.
struct Mode {
  int channels;
  const int* weights;
  int steps;
  // The bits a channel's end keeps (its low "p" bit apart), and whether both ends share p.
  int bits;
  bool sharedP;
  // The 8-bit value of a kept end.
  int Value(int kept, int p) const {
    // In mode 1 v is 7 bits wide and its top bit is repeated at the bottom to fill 8: kept 32 with
    // p 0 gives 64, then 129. In mode 6 v has 8 bits already.
    const int v = kept << 1 | p;  // bits + 1 wide
    return bits == 7 ? v : (v << 1 | v >> 6);
  }
};
constexpr Mode kMode6{4, kWeights16, 16, 7, false};
constexpr Mode kMode1{3, kWeights8, 8, 6, true};

// `kept` and `p` are what goes into the block, `value` the 8-bit colour they decode to. They have
// to stay in step, since errors are measured on `value` but the others are written.
struct Ends {
  std::array<int, 4> kept[2]{};
  int p[2]{};
  Pixel value[2]{};
};

// Picks the kept bits for an end nearest `want`, with its p bit.
void Keep(const Mode& mode, const double* want, int p, int end, Ends& ends) {
  const int top = (1 << mode.bits) - 1;
  ends.p[end] = p;
  for (int c = 0; c < 4; ++c) {
    if (c >= mode.channels) {
      // A channel the mode does not store decodes as 255, so an opaque pixel has no alpha error in
      // mode 1.
      ends.value[end][c] = 255;
      continue;
    }
    // Scales to the width of the kept bits with p, then takes p off: in mode 6, 200 with p 1 gives
    // 99.5, rounded to 100, which decodes to 201.
    const double scaled = want[c] / 255 * ((1 << (mode.bits + 1)) - 1);
    int best = std::clamp(static_cast<int>(std::lround((scaled - p) / 2)), 0, top);
    // The repeated bit in Value makes the steps slightly uneven, so a neighbour can be closer than
    // the rounded guess.
    for (const int k : {best - 1, best + 1})
      if (k >= 0 && k <= top &&
          std::abs(mode.Value(k, p) - want[c]) < std::abs(mode.Value(best, p) - want[c]))
        best = k;
    ends.kept[end][c] = best;
    ends.value[end][c] = mode.Value(best, p);
  }
}

struct Fit {
  Ends ends;
  int index[16]{};
  // Negative means no fit yet; a real error is 0 or more.
  long error = -1;
};

// The best step for each of `members` on the line between the ends, and the error.
long Assign(const Mode& mode, const Pixel* pixels, const std::vector<int>& members, Fit& fit) {
  // The steps are built with the Lerp that DecodeBlock uses, so the error is that of the decoded
  // pixels. Only the members' entries in fit.index are set.
  Pixel steps[16];
  for (int i = 0; i < mode.steps; ++i)
    for (int c = 0; c < 4; ++c)
      steps[i][c] = Lerp(fit.ends.value[0][c], fit.ends.value[1][c], mode.weights[i]);
  long total = 0;
  for (const int k : members) {
    long best = -1;
    for (int i = 0; i < mode.steps; ++i) {
      const long e = Error(pixels[k], steps[i]);
      if (best < 0 || e < best) {
        best = e;
        fit.index[k] = i;
      }
    }
    total += best;
  }
  return total;
}

// The line through `members` (their principal axis, from one extreme to the other), its ends
// kept in the mode's bits, then moved to the least-squares ends of the steps chosen, twice.
Fit FitLine(const Mode& mode, const Pixel* pixels, const std::vector<int>& members) {
  const int n = mode.channels;
  double mean[4] = {};
  for (const int k : members)
    for (int c = 0; c < n; ++c) mean[c] += pixels[k][c] / static_cast<double>(members.size());
  // Left undivided by the number of pixels, since only its direction is used.
  double cov[4][4] = {};
  for (const int k : members)
    for (int a = 0; a < n; ++a)
      for (int b = 0; b < n; ++b) cov[a][b] += (pixels[k][a] - mean[a]) * (pixels[k][b] - mean[b]);
  double axis[4] = {1, 1, 1, 1};
  // Repeated multiplication by the covariance turns the axis towards the direction in which the
  // colours spread most.
  for (int round = 0; round < 8; ++round) {
    double next[4] = {}, length = 0;
    for (int a = 0; a < n; ++a) {
      for (int b = 0; b < n; ++b) next[a] += cov[a][b] * axis[b];
      length += next[a] * next[a];
    }
    // A flat set of pixels has no spread: the axis stays as it is, low and high stay at about 0,
    // and both ends fall on the mean.
    if (length < 1e-12) break;
    for (int a = 0; a < n; ++a) axis[a] = next[a] / std::sqrt(length);
  }
  double low = 0, high = 0;
  for (const int k : members) {
    double t = 0;
    for (int c = 0; c < n; ++c) t += (pixels[k][c] - mean[c]) * axis[c];
    low = std::min(low, t);
    high = std::max(high, t);
  }
  double start[2][4] = {};
  for (int c = 0; c < n; ++c) {
    start[0][c] = std::clamp(mean[c] + low * axis[c], 0.0, 255.0);
    start[1][c] = std::clamp(mean[c] + high * axis[c], 0.0, 255.0);
  }
  Fit best;
  // Tries each choice of p bits: the low bit of the counter is the first end's, the next bit the
  // second's. With a shared p there are only two choices.
  for (int p = 0; p < 4; ++p) {
    const int p0 = p & 1, p1 = mode.sharedP ? p0 : p >> 1;
    if (mode.sharedP && p > 1) break;
    double ends[2][4];
    std::copy(&start[0][0], &start[0][0] + 8, &ends[0][0]);
    for (int round = 0; round < 3; ++round) {
      Fit fit;
      Keep(mode, ends[0], p0, 0, fit.ends);
      Keep(mode, ends[1], p1, 1, fit.ends);
      fit.error = Assign(mode, pixels, members, fit);
      // Rounding the moved ends can make a later round worse, so the best of all rounds is kept,
      // not the last.
      if (best.error < 0 || fit.error < best.error) best = fit;
      // Sums for the least-squares ends, where each pixel should equal (1 - w) * first + w *
      // second.
      double aa = 0, ab = 0, bb = 0, ax[4] = {}, bx[4] = {};
      for (const int k : members) {
        const double w = mode.weights[fit.index[k]] / 64.0;
        aa += (1 - w) * (1 - w);
        ab += (1 - w) * w;
        bb += w * w;
        for (int c = 0; c < n; ++c) {
          ax[c] += (1 - w) * pixels[k][c];
          bx[c] += w * pixels[k][c];
        }
      }
      const double det = aa * bb - ab * ab;
      // When all pixels chose the same step, one equation cannot settle two ends and the
      // determinant is 0.
      if (std::fabs(det) < 1e-9) break;
      for (int c = 0; c < n; ++c) {
        ends[0][c] = std::clamp((bb * ax[c] - ab * bx[c]) / det, 0.0, 255.0);
        ends[1][c] = std::clamp((aa * bx[c] - ab * ax[c]) / det, 0.0, 255.0);
      }
    }
  }
  return best;
}

// An anchor pixel's step must have its top bit clear: the ends swap and the steps turn round.
void FixAnchor(const Mode& mode, int anchor, const std::vector<int>& members, Fit& fit) {
  // In mode 6 an anchor at step 11 (weight 47) becomes step 4 (weight 17) from the swapped ends,
  // the same colour with the top bit clear.
  if (fit.index[anchor] < mode.steps / 2) return;
  std::swap(fit.ends.kept[0], fit.ends.kept[1]);
  std::swap(fit.ends.p[0], fit.ends.p[1]);
  std::swap(fit.ends.value[0], fit.ends.value[1]);
  for (const int k : members) fit.index[k] = mode.steps - 1 - fit.index[k];
}

class BitWriter {
 public:
  // Put only sets bits, so the block has to start as zeros.
  explicit BitWriter(std::uint8_t* out) : out_(out) { std::fill(out, out + 16, 0); }
  void Put(unsigned value, int count) {
    // Lowest bit first, from the lowest bit of each byte. The caller must not put more than the
    // block's 128 bits.
    for (int i = 0; i < count; ++i, ++at_)
      if (value >> i & 1) out_[at_ >> 3] |= static_cast<std::uint8_t>(1 << (at_ & 7));
  }

 private:
  std::uint8_t* out_;
  int at_ = 0;
};

class BitReader {
 public:
  explicit BitReader(const std::uint8_t* in) : in_(in) {}
  int Get(int count) {
    int value = 0;
    for (int i = 0; i < count; ++i, ++at_) value |= (in_[at_ >> 3] >> (at_ & 7) & 1) << i;
    return value;
  }

 private:
  const std::uint8_t* in_;
  int at_ = 0;
};

// Below this error mode 6 is kept without trying the shapes: about 2 of 255 in each channel.
constexpr long kGoodEnough = 16 * 3 * 4 * 263;

void EncodeBlock(const Pixel* pixels, std::uint8_t* out) {
  std::vector<int> all(16);
  for (int k = 0; k < 16; ++k) all[k] = k;
  Fit line = FitLine(kMode6, pixels, all);
  const bool opaque = std::all_of(pixels, pixels + 16, [](const Pixel& p) { return p[3] == 255; });
  // Mode 1 stores no alpha, so a tile with any transparency stays in mode 6.
  if (opaque && line.error > kGoodEnough) {
    // Starting from mode 6's error means a shape is taken only if it is strictly better.
    long bestError = line.error;
    int bestShape = -1;
    Fit bestFits[2];
    std::vector<int> members[2];
    for (int shape = 0; shape < 64; ++shape) {
      std::vector<int> subsets[2];
      for (int k = 0; k < 16; ++k) subsets[kShapes[shape].second >> k & 1].push_back(k);
      Fit fits[2] = {FitLine(kMode1, pixels, subsets[0]), FitLine(kMode1, pixels, subsets[1])};
      if (fits[0].error + fits[1].error < bestError) {
        bestError = fits[0].error + fits[1].error;
        bestShape = shape;
        bestFits[0] = fits[0];
        bestFits[1] = fits[1];
        members[0] = subsets[0];
        members[1] = subsets[1];
      }
    }
    if (bestShape >= 0) {
      const int anchors[2] = {0, kShapes[bestShape].anchor};
      for (int s = 0; s < 2; ++s) FixAnchor(kMode1, anchors[s], members[s], bestFits[s]);
      BitWriter bits(out);
      // The mode is the number of zero bits before the first one: 2 in two bits is written as 0,
      // 1.
      bits.Put(2, 2);
      bits.Put(static_cast<unsigned>(bestShape), 6);
      for (int c = 0; c < 3; ++c)
        for (const Fit& fit : bestFits)
          for (const auto& kept : fit.ends.kept) bits.Put(static_cast<unsigned>(kept[c]), 6);
      // Both ends of a subset share p, so one bit each is enough.
      for (const Fit& fit : bestFits) bits.Put(static_cast<unsigned>(fit.ends.p[0]), 1);
      for (int k = 0; k < 16; ++k) {
        const int s = kShapes[bestShape].second >> k & 1;
        // An anchor saves one bit, which makes the block come out full: 2 + 6 + 72 + 2 + 46 = 128.
        bits.Put(static_cast<unsigned>(bestFits[s].index[k]), k == anchors[s] ? 2 : 3);
      }
      return;
    }
  }
  FixAnchor(kMode6, 0, all, line);
  BitWriter bits(out);
  // Six zeros and a one, for mode 6; the block then adds up to 7 + 56 + 2 + 63 = 128 bits.
  bits.Put(1 << 6, 7);
  for (int c = 0; c < 4; ++c)
    for (const auto& kept : line.ends.kept) bits.Put(static_cast<unsigned>(kept[c]), 7);
  for (const int p : line.ends.p) bits.Put(static_cast<unsigned>(p), 1);
  for (int k = 0; k < 16; ++k) bits.Put(static_cast<unsigned>(line.index[k]), k == 0 ? 3 : 4);
}

void DecodeBlock(const std::uint8_t* block, Pixel* pixels) {
  BitReader bits(block);
  if (bits.Get(1) == 0 && bits.Get(1) == 1) {
    const int shape = bits.Get(6);
    // Rows 0 and 1 are the first subset's ends, 2 and 3 the second's.
    int kept[4][3];
    for (int c = 0; c < 3; ++c)
      for (auto& end : kept) end[c] = bits.Get(6);
    // Braces evaluate their items from left to right, so the two reads happen in the order
    // written.
    const int p[2] = {bits.Get(1), bits.Get(1)};
    const int anchors[2] = {0, kShapes[shape].anchor};
    for (int k = 0; k < 16; ++k) {
      const int s = kShapes[shape].second >> k & 1;
      const int weight = kWeights8[bits.Get(k == anchors[s] ? 2 : 3)];
      for (int c = 0; c < 3; ++c)
        pixels[k][c] = Lerp(kMode1.Value(kept[2 * s][c], p[s]),
                            kMode1.Value(kept[2 * s + 1][c], p[s]), weight);
      pixels[k][3] = 255;
    }
    return;
  }
  // The mode 1 test has already used up a bit or two, so mode 6 is read afresh from the start.
  BitReader again(block);
  if (again.Get(7) != 1 << 6) throw std::runtime_error("a BC7 block of a mode other than 1 or 6");
  int kept[2][4];
  for (int c = 0; c < 4; ++c)
    for (auto& end : kept) end[c] = again.Get(7);
  const int p[2] = {again.Get(1), again.Get(1)};
  for (int k = 0; k < 16; ++k) {
    const int weight = kWeights16[again.Get(k == 0 ? 3 : 4)];
    for (int c = 0; c < 4; ++c)
      pixels[k][c] = Lerp(kMode6.Value(kept[0][c], p[0]), kMode6.Value(kept[1][c], p[1]), weight);
  }
}

}  // namespace

std::vector<std::uint8_t> EncodeBc7(const Image& image) {
  // Rounds up, so a width of 6 takes two blocks.
  const int across = (image.width + 3) / 4, down = (image.height + 3) / 4;
  std::vector<std::uint8_t> blocks(static_cast<std::size_t>(across) * down * 16);
  for (int by = 0; by < down; ++by) {
    for (int bx = 0; bx < across; ++bx) {
      Pixel pixels[16];
      for (int k = 0; k < 16; ++k) {
        // Clamping to the last column and row repeats the edge pixels in a block that overhangs
        // the image.
        const int x = std::min(bx * 4 + k % 4, image.width - 1),
                  y = std::min(by * 4 + k / 4, image.height - 1);
        for (int c = 0; c < 4; ++c)
          pixels[k][c] = image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + c];
      }
      EncodeBlock(pixels, &blocks[(static_cast<std::size_t>(by) * across + bx) * 16]);
    }
  }
  return blocks;
}

Image DecodeBc7(const std::vector<std::uint8_t>& blocks, int width, int height) {
  const int across = (width + 3) / 4, down = (height + 3) / 4;
  if (blocks.size() != static_cast<std::size_t>(across) * down * 16)
    throw std::runtime_error("BC7 blocks of the wrong length for " + std::to_string(width) + "x" +
                             std::to_string(height) + " px");
  Image image{width, height,
              std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  for (int by = 0; by < down; ++by) {
    for (int bx = 0; bx < across; ++bx) {
      Pixel pixels[16];
      DecodeBlock(&blocks[(static_cast<std::size_t>(by) * across + bx) * 16], pixels);
      for (int k = 0; k < 16; ++k) {
        const int x = bx * 4 + k % 4, y = by * 4 + k / 4;
        // Drops the repeated pixels that only filled up the block.
        if (x >= width || y >= height) continue;
        for (int c = 0; c < 4; ++c)
          image.rgba[(static_cast<std::size_t>(y) * width + x) * 4 + c] =
              static_cast<std::uint8_t>(pixels[k][c]);
      }
    }
  }
  return image;
}

}  // namespace korvane::art
