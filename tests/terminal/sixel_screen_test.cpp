// Graphics screens as a real sixel terminal shows them: where the image goes,
// how big it is, what the terminal must offer, and where a click lands.
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sixel.h>

#include "console/backends/terminal/frame_cells.h"
#include "console/graphics_pointer.h"
#include "console/pc_palette.h"
#include "console/backends/terminal/sixel_image.h"
#include "console/backends/terminal/terminal_backend.h"
#include "tests/terminal/fake_terminal.h"

namespace quivora {
namespace {

// The pointer masks of a 2 x 2 block at the top left: screen mask keeps all
// but the top-left pixel, the pointer mask inverts the block.
std::vector<std::uint16_t> BlockPointer() {
  std::vector<std::uint16_t> masks(32, 0xFFFF);
  masks[0] = 0x7FFF;
  for (int i = 16; i < 32; ++i) masks[static_cast<std::size_t>(i)] = 0;
  masks[16] = 0xC000;
  masks[17] = 0xC000;
  return masks;
}

// A tiny 4 x 3 screen of one mode filled with one value, the result as rows
// of letters (a = 0, b = 1 ...).
std::vector<std::string> PointerOver(ScreenMode screenMode, std::uint8_t fill, int pointerX, int pointerY, int hotX,
                                     bool visible) {
  ModeInfo mode = InfoOf(screenMode);
  mode.pixelWidth = 4;
  mode.pixelHeight = 3;
  const std::vector<std::uint8_t> pixels(12, fill);
  const std::vector<std::uint16_t> masks = BlockPointer();
  Frame frame;
  frame.mode = &mode;
  frame.pixels = pixels;
  frame.pointerMasks = masks;
  frame.pointerVisible = visible;
  frame.pointerX = pointerX;
  frame.pointerY = pointerY;
  frame.pointerHotX = hotX;
  const std::vector<std::uint8_t> out = PixelsWithPointer(frame);
  std::vector<std::string> rows;
  for (int y = 0; y < 3; ++y) {
    std::string row;
    for (int x = 0; x < 4; ++x) row += static_cast<char>('a' + out[static_cast<std::size_t>(y * 4 + x)]);
    rows.push_back(row);
  }
  return rows;
}

TEST(GraphicsPointer, DrawnIntoThePixelsAsTheMouseDriverDrawsIt) {
  using Rows = std::vector<std::string>;
  // Two colours: the block inverted, its top-left pixel cleared first (0 ^ 1).
  EXPECT_EQ(PointerOver(ScreenMode::Graphics2, 1, 0, 0, 0, true), (Rows{"babb", "aabb", "bbbb"}));
  // Sixteen colours invert all four planes; mouse x 640 wide on a 4-pixel screen: x 320 is pixel 2.
  EXPECT_EQ(PointerOver(ScreenMode::Graphics9, 5, 320, 1, 0, true), (Rows{"ffff", "ffpk", "ffkk"}));
  // The hot spot shifts the shape; what falls off the screen is left out.
  EXPECT_EQ(PointerOver(ScreenMode::Graphics1, 2, 0, 2, 1, true), (Rows{"cccc", "cccc", "bccc"}));
  // Hidden: the pixels as they are.
  EXPECT_EQ(PointerOver(ScreenMode::Graphics2, 1, 0, 0, 0, false), (Rows{"bbbb", "bbbb", "bbbb"}));
}

struct DecodedSixel {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;
};

constexpr std::uint32_t kUndrawn = 0xFFFFFFFFu;

DecodedSixel LastSixel(const std::string& out) {
  DecodedSixel decoded;
  const std::size_t begin = out.rfind("\x1bP");
  const std::size_t end = out.find("\x1b\\", begin == std::string::npos ? 0 : begin);
  if (begin == std::string::npos || end == std::string::npos) return decoded;
  std::vector<unsigned char> bytes(out.begin() + static_cast<std::ptrdiff_t>(begin),
                                   out.begin() + static_cast<std::ptrdiff_t>(end + 2));
  sixel_allocator_t* allocator = nullptr;
  if (SIXEL_FAILED(sixel_allocator_new(&allocator, nullptr, nullptr, nullptr, nullptr))) return decoded;
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  int colours = 0;
  if (SIXEL_SUCCEEDED(sixel_decode_raw(bytes.data(), static_cast<int>(bytes.size()), &pixels, &decoded.width,
                                       &decoded.height, &palette, &colours, allocator))) {
    for (int i = 0; i < decoded.width * decoded.height; ++i) {
      const int k = pixels[i];
      // Pixels no colour drew keep what the terminal showed: marked apart.
      decoded.rgb.push_back(k >= colours ? kUndrawn
                                         : (std::uint32_t{palette[k * 3]} << 16) |
                                               (std::uint32_t{palette[k * 3 + 1]} << 8) | palette[k * 3 + 2]);
    }
  }
  sixel_allocator_free(allocator, pixels);
  sixel_allocator_free(allocator, palette);
  sixel_allocator_unref(allocator);
  return decoded;
}

// Where the last image starts, in the terminal's pixels of 8 x 16 cells: the
// top left corner in sixel display mode, else the cursor set before it.
void LastSixelOrigin(const std::string& out, int& x, int& y) {
  const std::string before = out.substr(0, out.rfind("\x1bP"));
  x = 0;
  y = 0;
  if (before.ends_with("\x1b[?80h")) return;
  int row = 0;
  int col = 0;
  ASSERT_EQ(std::sscanf(before.c_str() + before.rfind("\x1b["), "\x1b[%d;%dH", &row, &col), 2);
  x = (col - 1) * 8;
  y = (row - 1) * 16;
}

// The cell (1-based) where the first character after marker is written,
// following the painter's moves: CUP, line feed, carriage return, CUF, CUB,
// REP; erasing (ECH) and colours do not move. 0, 0 when there is none.
void CellOfTextAfter(const std::string& out, const std::string& marker, int& row, int& col) {
  row = 0;
  col = 0;
  int r = 1;
  int c = 1;
  bool armed = false;
  for (std::size_t i = 0; i < out.size();) {
    if (out.compare(i, marker.size(), marker) == 0) {
      armed = true;
      i += marker.size();
      continue;
    }
    const unsigned char ch = static_cast<unsigned char>(out[i]);
    if (ch == '\n') {
      ++r;
      ++i;
    } else if (ch == '\r') {
      c = 1;
      ++i;
    } else if (ch == 0x1b && i + 1 < out.size() && out[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < out.size() && !(out[end] >= 0x40 && out[end] <= 0x7e)) ++end;
      const std::string params = out.substr(i + 2, end - i - 2);
      const char final = end < out.size() ? out[end] : 0;
      const int n = params.empty() || params[0] == '?' ? 1 : std::atoi(params.c_str());
      if (final == 'H') {
        const std::size_t semi = params.find(';');
        r = params.empty() ? 1 : std::atoi(params.c_str());
        c = semi == std::string::npos ? 1 : std::atoi(params.c_str() + semi + 1);
      } else if (final == 'C') {
        c += n;
      } else if (final == 'D') {
        c -= n;
      } else if (final == 'b') {
        c += n;  // the glyph before it, repeated
      }
      i = end + 1;
    } else {
      if (armed) {
        row = r;
        col = c;
        return;
      }
      ++c;
      i += (ch & 0xE0) == 0xC0 ? 2 : (ch & 0xF0) == 0xE0 ? 3 : (ch & 0xF8) == 0xF0 ? 4 : 1;
    }
  }
}

// The 43-line EGA screen, black, its bottom pixel row light red (colour 12).
struct TallScreen {
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(640 * 350, 0);
  std::vector<Cell> cells = std::vector<Cell>(80 * 43);
  std::vector<std::uint8_t> textLayer = std::vector<std::uint8_t>(80 * 43, 0);
  TallScreen() {
    for (int x = 0; x < 640; ++x) pixels[static_cast<std::size_t>(349 * 640 + x)] = 12;
  }
  Frame frame() const {
    Frame f;
    f.mode = &InfoOf(ScreenMode::Graphics9Tall);
    f.pixels = pixels;
    f.cells = cells;
    f.textLayer = textLayer;
    return f;
  }
};

TEST(SixelTerminal, TallEgaScreenOnAn80x25TerminalWithPointerAndClicks) {
  FakeTerminal pty{std::string(kSixelTerminalReply)};
  ASSERT_TRUE(pty.ok());
  TerminalStart start = StartOn(pty, GraphicsMethod::Auto);
  ASSERT_TRUE(start.backend) << start.error;
  const TallScreen screen;
  start.backend->Present(screen.frame());
  ASSERT_TRUE(start.backend->Caps().pixels);
  ASSERT_TRUE(pty.WaitForImages(1));
  const std::string out = pty.Output();
  EXPECT_EQ(out.find("needs a terminal"), std::string::npos);
  EXPECT_NE(out.find("\x1b[0m\x1b[2J\x1b[40m\x1b[1;1H\x1b[80X"), std::string::npos);  // black around the image
  const DecodedSixel image = LastSixel(out);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 390);
  // The bottom pixel row is in the image (sixel colours are whole percents).
  const auto red = [&](int x, int y) { return (image.rgb[static_cast<std::size_t>(y * 640 + x)] >> 16) & 0xFF; };
  EXPECT_GE(red(5, 389), 0xF0u);
  EXPECT_EQ(red(5, 387), 0u);

  // Showing the pointer sends the cells under it again, with the pointer in
  // them: at the cursor, every pixel drawn.
  const std::vector<std::uint16_t> masks = BlockPointer();
  Frame withPointer = screen.frame();
  withPointer.pointerMasks = masks;
  withPointer.pointerVisible = true;
  withPointer.pointerX = 320;
  withPointer.pointerY = 175;
  const std::uint64_t sent = start.backend->BytesWritten();
  start.backend->Present(withPointer);
  ASSERT_GT(start.backend->BytesWritten(), sent);
  ASSERT_TRUE(pty.WaitForImages(2));
  const DecodedSixel pointed = LastSixel(pty.Output());
  int tileX = 0;
  int tileY = 0;
  LastSixelOrigin(pty.Output(), tileX, tileY);
  ASSERT_LE(tileX, 321);
  ASSERT_LE(tileY, 195);
  ASSERT_LT(pointed.width, 640);
  ASSERT_LT(pointed.height, 390);
  const auto at = [](const DecodedSixel& d, int x, int y) { return d.rgb[static_cast<std::size_t>(y * d.width + x)]; };
  EXPECT_EQ(at(pointed, 321 - tileX, 195 - tileY), 0xFFFFFFu);  // pixel (321, 175), inverted
  EXPECT_EQ(at(pointed, 322 - tileX, 195 - tileY), 0x000000u);
  EXPECT_EQ(std::count(pointed.rgb.begin(), pointed.rgb.end(), kUndrawn), 0);

  // A right click on the last terminal row: near the bottom of the screen, not row 25 of 43.
  pty.Type("\x1b[<2;41;25M");
  std::optional<InputEvent> ev;
  for (int i = 0; i < 20 && !(ev && ev->kind == InputEvent::Kind::MousePress); ++i) ev = start.backend->WaitEvent(200);
  ASSERT_TRUE(ev && ev->kind == InputEvent::Kind::MousePress);
  EXPECT_EQ(ev->button, kButtonRight);
  EXPECT_EQ(ev->row, 0);
  EXPECT_EQ(ev->x, 320);
  EXPECT_EQ(ev->y, 384 * 350 / 390);

  // The pointer where the terminal's own pointer is: not drawn, the picture as it was.
  withPointer.pointerX = ev->x;
  withPointer.pointerY = ev->y;
  start.backend->Present(withPointer);
  ASSERT_TRUE(pty.WaitForImages(3));
  const DecodedSixel restored = LastSixel(pty.Output());
  int restoredX = 0;
  int restoredY = 0;
  LastSixelOrigin(pty.Output(), restoredX, restoredY);
  ASSERT_EQ(restoredX, tileX);
  ASSERT_EQ(restoredY, tileY);
  ASSERT_EQ(restored.width, pointed.width);
  EXPECT_EQ(at(restored, 321 - tileX, 195 - tileY), 0x000000u);
  for (int y = 0; y < restored.height; ++y) {
    for (int x = 0; x < restored.width; ++x) {
      ASSERT_EQ(at(restored, x, y), at(image, tileX + x, tileY + y)) << x << "," << y;
    }
  }
}

// The mouse reported over a graphics screen, whose picture does not follow
// the text grid, is where the terminal's mouse is on the next text screen:
// the report again in the text screen's cells, and the pointer drawn there.
// Before any report no pointer is drawn and nothing is made up.
TEST(SixelTerminal, TheNextScreenGetsTheLastMouseReportInItsOwnCells) {
  FakeTerminal pty{std::string(kSixelTerminalReply)};
  ASSERT_TRUE(pty.ok());
  TerminalStart start = StartOn(pty, GraphicsMethod::Auto);
  ASSERT_TRUE(start.backend) << start.error;
  const TallScreen screen;
  start.backend->Present(screen.frame());
  ASSERT_TRUE(pty.WaitForImages(1));
  std::vector<Cell> cells(80 * 25, Cell{' ', 0x17});
  Frame text;
  text.mode = &InfoOf(ScreenMode::Text80x25);
  text.cells = cells;
  text.pointerVisible = true;
  text.pointerPlaced = false;
  start.backend->Present(text);
  EXPECT_FALSE(start.backend->WaitEvent(0).has_value());  // no report yet: nothing queued

  start.backend->Present(screen.frame());
  pty.Type("\x1b[<35;60;16M");  // a move to column 60, row 16
  std::optional<InputEvent> ev;
  for (int i = 0; i < 20 && !(ev && ev->kind == InputEvent::Kind::MouseMove); ++i) ev = start.backend->WaitEvent(200);
  ASSERT_TRUE(ev && ev->kind == InputEvent::Kind::MouseMove);
  EXPECT_EQ(ev->row, 0);
  EXPECT_EQ(ev->y, 240 * 350 / 390);  // the graphics screen's coordinates, row 27 of 25 as text

  // The console still holds those coordinates when the text screen comes.
  text.pointerPlaced = true;
  text.pointerX = ev->x;
  text.pointerY = ev->y;
  const std::size_t before = pty.Output().size();
  start.backend->Present(text);
  const std::optional<InputEvent> again = start.backend->WaitEvent(0);
  ASSERT_TRUE(again && again->kind == InputEvent::Kind::MouseMove);
  EXPECT_EQ(again->row, 16);
  EXPECT_EQ(again->col, 60);
  // Drawn at row 16, column 60 (attribute 17 inverted: 60, grey behind the blank), not on row 25.
  ASSERT_TRUE(pty.WaitForBytes(start.backend->BytesWritten()));
  const std::string painted = pty.Output().substr(before);
  const std::string inverted = "\x1b[47m";  // a blank: its background only
  int row = 0;
  int col = 0;
  CellOfTextAfter(painted, inverted, row, col);
  EXPECT_EQ(row, 16) << ::testing::PrintToString(painted);
  EXPECT_EQ(col, 60);
  EXPECT_EQ(painted.find(inverted), painted.rfind(inverted)) << "one inverted cell";
  // The same screen again: nothing more.
  start.backend->Present(text);
  EXPECT_FALSE(start.backend->WaitEvent(0).has_value());
}

}  // namespace
}  // namespace quivora
