#include "console/backends/terminal/sixel_image.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sixel.h>

namespace quivora {

// Rectangles print as {left,top,right,bottom} in a failure.
std::ostream& operator<<(std::ostream& out, const PixelRect& r) {
  return out << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

namespace {

struct Decoded {
  int width = 0;
  int height = 0;
  // Row by row from the top left, packed as 0xRRGGBB; 0xFFFFFFFF marks a pixel no colour drew, a
  // value no packed colour can take.
  std::vector<std::uint32_t> rgb;  // per pixel
};

Decoded DecodeWithLibsixel(const std::string& sixel) {
  Decoded decoded;
  sixel_allocator_t* allocator = nullptr;
  // On failure the size stays 0 x 0, which the callers' size checks reject.
  if (SIXEL_FAILED(sixel_allocator_new(&allocator, nullptr, nullptr, nullptr, nullptr))) return decoded;
  std::vector<unsigned char> bytes(sixel.begin(), sixel.end());
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  int colours = 0;
  const SIXELSTATUS status = sixel_decode_raw(bytes.data(), static_cast<int>(bytes.size()), &pixels, &decoded.width,
                                              &decoded.height, &palette, &colours, allocator);
  if (SIXEL_SUCCEEDED(status)) {
    for (int i = 0; i < decoded.width * decoded.height; ++i) {
      // An index at or past the number of colours has no palette entry, so it must not be looked
      // up; it becomes the undrawn mark.
      const int index = pixels[i];
      decoded.rgb.push_back(index < colours ? (std::uint32_t{palette[index * 3]} << 16) |
                                                  (std::uint32_t{palette[index * 3 + 1]} << 8) | palette[index * 3 + 2]
                                            : 0xFFFFFFFFu);
    }
  }
  // Both buffers go back to the allocator they came from before its reference is dropped.
  sixel_allocator_free(allocator, pixels);
  sixel_allocator_free(allocator, palette);
  sixel_allocator_unref(allocator);
  return decoded;
}

// Needs at least one row, and rows of equal length, because the width is taken from the first.
// Indices above 9 use the characters after '9' in ASCII: ':' is 10 and '?' is 15.
IndexedImage Picture(const std::vector<std::string>& rows, const std::vector<std::uint32_t>& palette) {
  IndexedImage image;
  image.width = static_cast<int>(rows[0].size());
  image.height = static_cast<int>(rows.size());
  image.palette = palette;
  for (const std::string& row : rows) {
    for (char c : row) image.pixels.push_back(static_cast<std::uint8_t>(c - '0'));
  }
  return image;
}

// Sixel colour registers are whole percents, so a channel may come back off by
// up to 2 of 255; anything more is a wrong colour.
bool SameColour(std::uint32_t a, std::uint32_t b) {
  for (int shift : {16, 8, 0}) {
    // Signed, so that a difference below zero does not wrap before abs.
    const int ca = static_cast<int>((a >> shift) & 0xFF);
    const int cb = static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(ca - cb) > 2) return false;
  }
  return true;
}

void ExpectDecodesTo(const IndexedImage& image) {
  const std::string sixel = EncodeSixel(image);
  // Stops here on an empty string, for which size() - 2 below would wrap and substr would throw.
  ASSERT_FALSE(sixel.empty());
  EXPECT_EQ(sixel.substr(0, 2), "\x1bP");
  EXPECT_EQ(sixel.substr(sixel.size() - 2), "\x1b\\");
  const Decoded decoded = DecodeWithLibsixel(sixel);
  // The sizes must agree first: i is computed from image.width but also indexes the decoded
  // pixels.
  ASSERT_EQ(decoded.width, image.width);
  ASSERT_EQ(decoded.height, image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * image.width + x);
      EXPECT_TRUE(SameColour(decoded.rgb[i], image.palette[image.pixels[i]]))
          << "pixel " << x << "," << y << ": " << std::hex << decoded.rgb[i] << " for " << image.palette[image.pixels[i]];
    }
  }
}

TEST(SixelImage, FourColourPictureDecodesBackPixelForPixel) {
  // Eight rows: crosses the six-row sixel band; colours as the 320 x 200 mode's.
  ExpectDecodesTo(Picture({"0123012",
                           "1230123",
                           "0000000",
                           "3333333",
                           "0102030",
                           "2222000",
                           "0000333",
                           "1010101"},
                          {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF}));
}

TEST(SixelImage, SixteenColourPictureDecodesBackPixelForPixel) {
  std::vector<std::string> rows;
  // Seven rows put one row into a second sixel band. Each row holds all sixteen colours, shifted
  // by one from the row above.
  for (int y = 0; y < 7; ++y) {
    std::string row;
    for (int x = 0; x < 16; ++x) row += static_cast<char>('0' + (x + y) % 16);
    rows.push_back(row);
  }
  std::vector<std::uint32_t> palette;
  // Greys 15 apart per channel, well beyond the tolerance of 2, so a neighbouring index taken by
  // mistake fails.
  for (int i = 0; i < 16; ++i) palette.push_back(static_cast<std::uint32_t>(i * 0x0F0F0F));
  ExpectDecodesTo(Picture(rows, palette));
}

TEST(SixelImage, FramebufferIsScaledByNearestPixelOnAnOpaqueCanvas) {
  ModeInfo mode = InfoOf(ScreenMode::Graphics2);
  mode.pixelWidth = 2;
  mode.pixelHeight = 2;
  const std::vector<std::uint8_t> pixels = {1, 0, 0, 1};
  // The 4 x 7 image from (-1, -2), its right column left out: the border's black above and to the left.
  const IndexedImage image = CanvasOfFramebuffer(mode, pixels, 4, 7, PixelRect{-1, -2, 3, 7});
  EXPECT_EQ(image.palette, (std::vector<std::uint32_t>{0x000000, 0x000000, 0xFFFFFF}));
  EXPECT_EQ(image.transparent, -1);
  EXPECT_EQ(image.width, 4);
  EXPECT_EQ(image.height, 9);
  EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{0, 0, 0, 0,
                                                     0, 0, 0, 0,
                                                     0, 2, 2, 1,
                                                     0, 2, 2, 1,
                                                     0, 2, 2, 1,
                                                     0, 2, 2, 1,
                                                     0, 1, 1, 2,
                                                     0, 1, 1, 2,
                                                     0, 1, 1, 2}));
  // Inside the image only: its own pixels from (1, 3).
  EXPECT_EQ(CanvasOfFramebuffer(mode, pixels, 4, 7, PixelRect{1, 3, 3, 5}).pixels,
            (std::vector<std::uint8_t>{2, 1, 1, 2}));
  const std::string sixel = EncodeSixel(image);
  EXPECT_EQ(sixel.substr(0, 8), "\x1bP0;0;0q");  // every pixel drawn, none left to the terminal
  const Decoded decoded = DecodeWithLibsixel(sixel);
  ASSERT_EQ(decoded.width, 4);
  ASSERT_EQ(decoded.height, 9);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    EXPECT_TRUE(SameColour(decoded.rgb[i], image.palette[image.pixels[i]])) << "pixel " << i;
  }
}

// A small part of a picture defines only the colours it uses, and still
// decodes to them.
TEST(SixelImage, DefinesOnlyTheColoursUsed) {
  const IndexedImage image = Picture({"2020", "0220"}, {0x000000, 0xFFFFFF, 0xAA5500});
  const std::string sixel = EncodeSixel(image);
  EXPECT_NE(sixel.find("#0;2;0;0;0"), std::string::npos);
  EXPECT_NE(sixel.find("#2;2;67;33;0"), std::string::npos);
  EXPECT_EQ(sixel.find("#1;2;"), std::string::npos);
  ExpectDecodesTo(image);
}

// The changed cells of a 640 x 350 picture shown unscaled in cells of
// 8 x 16: each run of cells along a row one part, runs of the same cells
// in successive rows one part, gaps of bridgeCells sent rather than split.
TEST(SixelImage, ScatteredChangesAreTilesOfCells) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> changed;  // framebuffer pixels
    int imageX;
    int bridgeCells;
    std::vector<PixelRect> want;
  };
  const Case cases[] = {
      {"nothing", {}, 0, 0, {}},
      {"one pixel: its cell", {{10, 10}}, 0, 0, {{8, 0, 16, 16}}},
      {"two far apart: two cells", {{10, 10}, {600, 300}}, 0, 0, {{8, 0, 16, 16}, {600, 288, 608, 304}}},
      {"a gap of one cell kept apart", {{10, 10}, {26, 10}}, 0, 0, {{8, 0, 16, 16}, {24, 0, 32, 16}}},
      {"a gap of one cell bridged", {{10, 10}, {26, 10}}, 0, 1, {{8, 0, 32, 16}}},
      {"a gap of two cells not bridged by one", {{10, 10}, {34, 10}}, 0, 1, {{8, 0, 16, 16}, {32, 0, 40, 16}}},
      {"the same cells in rows below: one part", {{10, 10}, {10, 20}, {10, 40}}, 0, 0, {{8, 0, 16, 48}}},
      {"different cells below: apart", {{10, 10}, {10, 20}, {18, 20}}, 0, 0, {{8, 0, 16, 16}, {8, 16, 24, 32}}},
      {"the image 4 pixels into its cell: parts cut to it", {{0, 0}, {639, 0}}, 4, 0, {{0, 0, 4, 16}, {636, 0, 640, 16}}},
  };
  const ModeInfo& mode = InfoOf(ScreenMode::Graphics9);
  const std::vector<std::uint8_t> before(640 * 350, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> after = before;
    for (const auto& [x, y] : c.changed) after[static_cast<std::size_t>(y * 640 + x)] = 9;
    std::vector<PixelRect> got = ChangedTiles(mode, before, after, 640, 350, c.imageX, 0, 8, 16, c.bridgeCells);
    const auto byPlace = [](const PixelRect& a, const PixelRect& b) {
      return std::pair(a.top, a.left) < std::pair(b.top, b.left);
    };
    std::sort(got.begin(), got.end(), byPlace);
    EXPECT_EQ(got, c.want);
  }
  // Scaled: a framebuffer pixel shows on the image pixels it is scaled to.
  std::vector<std::uint8_t> after = before;
  after[349 * 640 + 639] = 9;
  EXPECT_EQ(ChangedTiles(mode, before, after, 1280, 700, 0, 0, 8, 16, 0), (std::vector<PixelRect>{{1272, 688, 1280, 700}}));
}

// Parts are joined two at a time, the pair that adds the fewest pixels first.
TEST(SixelImage, JoinPartsJoinsTheClosestFirst) {
  std::vector<PixelRect> parts{{0, 0, 8, 16}, {600, 300, 608, 316}, {16, 0, 24, 16}};
  JoinParts(parts, 2);
  EXPECT_EQ(parts, (std::vector<PixelRect>{{0, 0, 24, 16}, {600, 300, 608, 316}}));
  JoinParts(parts, 0);
  EXPECT_EQ(parts, (std::vector<PixelRect>{{0, 0, 608, 316}}));
}

}  // namespace
}  // namespace quivora
