// Graphics modes: pixels, lines, circles, text drawn as glyphs, pictures.
#include <gtest/gtest.h>

#include "console/font.h"
#include "console/picture.h"
#include "console/screen_dump.h"

namespace quivora {
namespace {

using Rows = std::vector<std::string>;

TEST(Graphics, ModeTableGivesGeometryAndMouseRange) {
  struct Case {
    ScreenMode mode;
    int w, h, colours, rows, cols, cellH, maxY;
  };
  const std::vector<Case> cases = {
      {ScreenMode::Text80x25, 0, 0, 16, 25, 80, 16, 199},
      {ScreenMode::Text80x43, 0, 0, 16, 43, 80, 8, 343},
      {ScreenMode::Text40x25, 0, 0, 16, 25, 40, 16, 199},
      {ScreenMode::Graphics1, 320, 200, 4, 25, 40, 8, 199},
      {ScreenMode::Graphics2, 640, 200, 2, 25, 80, 8, 199},
      {ScreenMode::Graphics9, 640, 350, 16, 25, 80, 14, 349},
      {ScreenMode::Graphics9Tall, 640, 350, 16, 43, 80, 8, 349},
  };
  for (const Case& k : cases) {
    const ModeInfo& m = InfoOf(k.mode);
    EXPECT_EQ(m.mode, k.mode);
    EXPECT_EQ(m.graphics, k.w > 0);
    EXPECT_EQ(m.pixelWidth, k.w);
    EXPECT_EQ(m.pixelHeight, k.h);
    EXPECT_EQ(m.colours, k.colours);
    EXPECT_EQ(m.textRows, k.rows);
    EXPECT_EQ(m.textCols, k.cols);
    EXPECT_EQ(m.cellHeight, k.cellH);
    EXPECT_EQ(m.mouseMaxX, 639);
    EXPECT_EQ(m.mouseMaxY, k.maxY);
  }
}

TEST(Graphics, PSetAndPointClipAndMaskColours) {
  HeadlessSession s;
  Console& c = s.console;
  EXPECT_EQ(c.Point(0, 0), -1);  // text mode has no pixels
  c.SetMode(ScreenMode::Graphics1);
  c.PSet(319, 199, 3);
  c.PSet(320, 0, 3);
  c.PSet(-1, 5, 3);
  c.PSet(0, 0, 6);  // only the mode's colour bits
  EXPECT_EQ(c.Point(319, 199), 3);
  EXPECT_EQ(c.Point(0, 0), 2);
  EXPECT_EQ(c.Point(320, 0), -1);
  EXPECT_EQ(std::count(c.Pixels().begin(), c.Pixels().end(), 0), 320 * 200 - 2);
}

TEST(Graphics, LinesStepLikeBresenhamInEveryDirection) {
  HeadlessSession s;
  Console& c = s.console;
  c.SetMode(ScreenMode::Graphics9);
  c.Line(0, 0, 6, 2, 12);
  EXPECT_EQ(PixelRows(c, 0, 0, 7, 3), (Rows{"CC......",
                                            "..CCC...",
                                            ".....CC.",
                                            "........"}));
  c.Cls();
  c.Line(2, 4, 0, 0, 1);  // steep, drawn backwards
  EXPECT_EQ(PixelRows(c, 0, 0, 3, 4), (Rows{"1...", ".1..", ".1..", "..1.", "..1."}));
  c.Cls();
  c.Line(3, 1, 3, 1, 5);  // a single point
  EXPECT_EQ(std::count(c.Pixels().begin(), c.Pixels().end(), 5), 1);
  c.Line(-10, 3, 700, 3, 7);  // clipped to the screen, no fault
  EXPECT_EQ(std::count(c.Pixels().begin(), c.Pixels().end(), 7), 640);
}

TEST(Graphics, CirclesUseTheModeAspectAndEraseExactly) {
  HeadlessSession s;
  Console& c = s.console;
  c.SetMode(ScreenMode::Graphics9);
  c.Circle(5, 5, 4, 1, 1.0);
  EXPECT_EQ(PixelRows(c, 0, 0, 10, 10), (Rows{"...........",
                                              "....111....",
                                              "..11...11..",
                                              "..1.....1..",
                                              ".1.......1.",
                                              ".1.......1.",
                                              ".1.......1.",
                                              "..1.....1..",
                                              "..11...11..",
                                              "....111....",
                                              "..........."}));
  // 640 x 200: the vertical radius is 5/12 of the horizontal one (30 -> 13).
  c.SetMode(ScreenMode::Graphics2);
  c.Circle(320, 100, 30, 1);
  int top = 200, bottom = -1, left = 640, right = -1;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (c.Point(x, y) == 1) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  EXPECT_EQ(top, 100 - 13);
  EXPECT_EQ(bottom, 100 + 13);
  EXPECT_EQ(left, 290);
  EXPECT_EQ(right, 350);
  c.Circle(320, 100, 30, 0);
  EXPECT_EQ(std::count(c.Pixels().begin(), c.Pixels().end(), 0), 640 * 200);
}

TEST(Graphics, TextIsDrawnAsGlyphsAndKeptAsCells) {
  HeadlessSession s;
  Console& c = s.console;
  c.SetMode(ScreenMode::Graphics9);
  c.PSet(8 * 2 + 3, 14 * 1 + 13, 9);  // under the cell (2, 3): overwritten by its background
  c.Color(14);
  c.Locate(2, 3);
  c.Print("A");
  const Font& font = Font8x14();
  ASSERT_EQ(font.height, 14);
  // The glyph rows of 'A' in the font, as pixels of colour 14 on 0.
  Rows expected;
  for (std::uint8_t bits : font.glyph('A')) {
    std::string row;
    for (int b = 7; b >= 0; --b) row.push_back((bits >> b) & 1 ? 'E' : '.');
    expected.push_back(row);
  }
  EXPECT_EQ(PixelRows(c, 16, 14, 23, 27), expected);
  EXPECT_EQ(c.CellAt(2, 3).ch, 'A');
  EXPECT_EQ(c.CurrentFrame().textLayer[80 + 2], 1);
  EXPECT_EQ(c.CurrentFrame().textLayer[80 + 3], 0);
}

TEST(Graphics, FontsHoldThePcGlyphs) {
  // The 8 x 8 'A' of the VGA console font, the full block and a double-line corner.
  Rows a;
  for (std::uint8_t bits : Font8x8().glyph('A')) {
    std::string row;
    for (int b = 7; b >= 0; --b) row.push_back((bits >> b) & 1 ? '#' : '.');
    a.push_back(row);
  }
  EXPECT_EQ(a, (Rows{"..###...", ".##.##..", "##...##.", "#######.", "##...##.", "##...##.", "##...##.",
                     "........"}));
  for (const Font* font : {&Font8x8(), &Font8x14(), &Font8x16()}) {
    for (std::uint8_t bits : font->glyph(0xDB)) EXPECT_EQ(bits, 0xFF);
    for (std::uint8_t bits : font->glyph(' ')) EXPECT_EQ(bits, 0);
    EXPECT_NE(font->glyph(0xC9)[static_cast<std::size_t>(font->height - 1)], 0);  // ╔ runs down to the bottom
  }
  EXPECT_EQ(Font8x16().height, 16);
}

TEST(Graphics, ScrollingMovesPixelsWithTheText) {
  HeadlessSession s;
  Console& c = s.console;
  c.SetMode(ScreenMode::Graphics2);
  c.Locate(25, 1);
  c.Print("X");
  c.NewLine();
  EXPECT_EQ(c.CellAt(24, 1).ch, 'X');
  EXPECT_EQ(c.CellAt(25, 1).ch, ' ');
  EXPECT_EQ(PixelRows(c, 0, 192, 7, 199), Rows(8, "........"));
  EXPECT_NE(PixelRows(c, 0, 184, 7, 191), Rows(8, "........"));
  EXPECT_EQ(c.CurrentFrame().textLayer[23 * 80], 1);
}

TEST(Graphics, PictureRoundTripAndMalformedFiles) {
  std::vector<std::uint8_t> pixels(640 * 200, 0);
  pixels[0] = 1;                  // top-left
  pixels[1 * 640 + 639] = 1;      // odd row: the second bank
  pixels[199 * 640 + 320] = 1;    // the last row
  const auto file = EncodeCgaPicture(pixels);
  ASSERT_EQ(file.size(), 7u + 0x4000);
  EXPECT_EQ(file[0], 0xFD);
  EXPECT_EQ(file[7], 0x80);
  EXPECT_EQ(file[7 + 0x2000 + 79], 0x01);
  EXPECT_EQ(file[7 + 0x2000 + 99 * 80 + 40], 0x80);

  HeadlessSession s;
  Console& c = s.console;
  EXPECT_FALSE(c.LoadPicture(file));  // only the 640 x 200 mode takes it
  c.SetMode(ScreenMode::Graphics2);
  c.Print("hello");
  ASSERT_TRUE(c.LoadPicture(file));
  EXPECT_EQ(c.Pixels(), pixels);
  EXPECT_EQ(c.CellAt(1, 1).ch, ' ');

  auto badHeader = file;
  badHeader[0] = 0xFE;
  auto shortFile = file;
  shortFile.resize(7 + 0x2000 + 99 * 80 + 79);
  auto shortLength = file;
  shortLength[5] = 0x00;
  shortLength[6] = 0x20;
  for (const auto* bad : {&badHeader, &shortFile, &shortLength}) {
    EXPECT_FALSE(c.LoadPicture(*bad));
    EXPECT_FALSE(DecodeCgaPicture(*bad));
  }
  EXPECT_FALSE(DecodeCgaPicture(std::vector<std::uint8_t>{0xFD}));
  EXPECT_EQ(c.Pixels(), pixels);  // a refused picture leaves the screen alone
}

}  // namespace
}  // namespace quivora
