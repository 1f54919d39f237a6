#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/cp437.h"
#include "console/backends/terminal/frame_cells.h"
#include "console/backends/terminal/reader_cursor.h"
#include "console/backends/terminal/screen_painter.h"
#include "console/backends/terminal/terminal_cells.h"
#include "console/graphics_pointer.h"
#include "console/pc_palette.h"
#include "console/screen_words.h"

namespace quivora {
namespace {

TEST(TerminalColours, PcColoursMapToAnsiWithRedAndBlueSwapped) {
  // PC order: black blue green cyan red magenta brown grey, then bright.
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(AnsiOfPc(static_cast<std::uint8_t>(pc)), ansi[pc]) << pc;
  EXPECT_EQ(SgrForeground(1, ColourDepth::Ansi16), "34");
  EXPECT_EQ(SgrForeground(4, ColourDepth::Ansi16), "31");
  EXPECT_EQ(SgrForeground(14, ColourDepth::Ansi16), "93");
  EXPECT_EQ(SgrForeground(9, ColourDepth::Ansi16), "94");
  EXPECT_EQ(SgrBackground(4, ColourDepth::Ansi16), "41");
  EXPECT_EQ(SgrBackground(12, ColourDepth::Ansi16), "101");
  EXPECT_EQ(SgrBackground(7, ColourDepth::Ansi16), "47");
  // Exact PC colours on a truecolour terminal; brown is not dark yellow.
  EXPECT_EQ(SgrForeground(6, ColourDepth::TrueColour), "38;2;170;85;0");
  EXPECT_EQ(SgrBackground(9, ColourDepth::TrueColour), "48;2;85;85;255");
}

TEST(TerminalGlyphs, NoCodeReachesTheTerminalAsAControlCharacter) {
  for (int code = 0; code < 256; ++code) {
    const char32_t glyph = GlyphOfCp437(static_cast<std::uint8_t>(code));
    EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) << "code " << code;
  }
  EXPECT_EQ(GlyphOfCp437(0x01), U'\u263A');
  EXPECT_EQ(GlyphOfCp437(0x1B), U'\u2190');
  EXPECT_EQ(GlyphOfCp437(0x7F), U'\u2302');
  EXPECT_EQ(GlyphOfCp437(0x00), U' ');
}

const ModeInfo& Text80x25() { return InfoOf(ScreenMode::Text80x25); }

TEST(FrameCells, TextCellsKeepCharacterColoursAndPointerSwap) {
  std::vector<Cell> cells(80 * 25);
  cells[0] = Cell{0x07, 0x4F};       // bullet glyph, bright white on red
  cells[81] = Cell{'A', 0x9E};       // blinking yellow on blue
  cells[80 * 2 + 3] = Cell{'P', 0x1E};
  Frame frame;
  frame.mode = &Text80x25();
  frame.cells = cells;
  frame.pointerVisible = true;
  frame.pointerX = 3 * 8;  // column 4
  frame.pointerY = 2 * 8;  // row 3
  const CellGrid grid = ComposeFrame(frame);
  ASSERT_EQ(grid.rows, 25);
  ASSERT_EQ(grid.cols, 80);
  EXPECT_EQ(grid.At(1, 1), (TermCell{U'\u2022', 15, 4, false}));
  EXPECT_EQ(grid.At(2, 2), (TermCell{U'A', 14, 1, true}));
  EXPECT_EQ(grid.At(3, 4), (TermCell{U'P', 1, 14, false}));  // under the pointer: swapped
  frame.pointerVisible = false;
  EXPECT_EQ(ComposeFrame(frame).At(3, 4), (TermCell{U'P', 14, 1, false}));
}

TEST(ScreenPainter, FirstPaintDrawsAllThenOnlyChangedCells) {
  CellGrid grid(2, 4);
  for (TermCell& cell : grid.cells) cell = TermCell{U'x', 7, 1, false};
  ScreenPainter painter(ColourDepth::Ansi16);
  const std::string first = painter.Paint(grid, {});
  EXPECT_EQ(first, "\x1b[0m\x1b[2J\x1b[H\x1b[0;37;44mxxxx\x1b[2Hxxxx\x1b[?25l");
  EXPECT_EQ(painter.Paint(grid, {}), "");  // nothing changed: nothing sent

  grid.At(2, 3) = TermCell{U'\u263A', 15, 4, false};
  EXPECT_EQ(painter.Paint(grid, {}), "\x1b[2;3H\x1b[97;41m\u263A");

  // Two changes close together on a row: the gap is rewritten, not jumped.
  grid.At(1, 1).glyph = U'a';
  grid.At(1, 4).glyph = U'd';
  EXPECT_EQ(painter.Paint(grid, {}), "\x1b[H\x1b[37;44maxxd");

  // The cursor is placed and shown only when asked, and shown once.
  EXPECT_EQ(painter.Paint(grid, CursorState{true, 2, 2}), "\x1b[2;2H\x1b[?25h");
  EXPECT_EQ(painter.Paint(grid, CursorState{true, 2, 2}), "");

  painter.Invalidate();
  EXPECT_EQ(painter.Paint(grid, {}).substr(0, 8), "\x1b[0m\x1b[2J");
}

// Fewer bytes for the same screen: a run of blanks is erased (ECH) at a
// row's end or when long, a blank keeps the current foreground, and a move
// to the next row or along one is relative where that is shorter.
TEST(ScreenPainter, ErasesBlankRunsAndMovesRelatively) {
  CellGrid grid(3, 20);
  for (TermCell& cell : grid.cells) cell = TermCell{U' ', 7, 1, false};
  ScreenPainter painter(ColourDepth::Ansi16);
  painter.Paint(grid, {});
  // A row of text, then blanks to the end in another background.
  const std::u32string text = U"Menu";
  for (int c = 0; c < 4; ++c) grid.At(1, 3 + c) = TermCell{text[static_cast<std::size_t>(c)], 0, 3, false};
  for (int c = 7; c <= 20; ++c) grid.At(1, c) = TermCell{U' ', 15, 3, false};
  // The next row's box edge below the text, and a short changed blank run mid-row.
  grid.At(2, 3) = TermCell{U'\u2502', 0, 3, false};
  for (int c = 4; c <= 6; ++c) grid.At(2, c) = TermCell{U' ', 14, 3, false};
  grid.At(2, 7) = TermCell{U'\u2502', 0, 3, false};
  EXPECT_EQ(painter.Paint(grid, {}), "\x1b[1;3H\x1b[30;46mMenu\x1b[14X\n\x1b[4D\u2502   \u2502");

  // What the erase left is what the grid says: nothing more to send.
  EXPECT_EQ(painter.Paint(grid, {}), "");

  // A terminal that cannot erase in the current background (no ech, or no
  // bce) gets the blanks written out.
  ScreenPainter writer(ColourDepth::Ansi16);
  writer.SetErasing(false);
  CellGrid blank(3, 20);
  for (TermCell& cell : blank.cells) cell = TermCell{U' ', 7, 1, false};
  writer.Paint(blank, {});
  EXPECT_EQ(writer.Paint(grid, {}),
            "\x1b[1;3H\x1b[30;46mMenu" + std::string(14, ' ') + "\x1b[2;3H\u2502   \u2502");
}

// A blank that changes the background takes the foreground of the text
// written after it in the same sequence (a selection bar's first blank);
// a blank that changes nothing else sends no colour at all.
TEST(ScreenPainter, ABlankTakesTheNextCellsForegroundWithItsBackground) {
  CellGrid grid(1, 8);
  for (TermCell& cell : grid.cells) cell = TermCell{U'.', 7, 0, false};
  ScreenPainter painter(ColourDepth::Ansi16);
  painter.Paint(grid, {});
  grid.At(1, 1) = TermCell{U'\u2502', 4, 3, false};
  grid.At(1, 2) = TermCell{U' ', 0, 4, false};
  grid.At(1, 3) = TermCell{U'E', 15, 4, false};
  grid.At(1, 4) = TermCell{U' ', 0, 4, false};
  grid.At(1, 5) = TermCell{U'x', 15, 4, false};
  grid.At(1, 6) = TermCell{U' ', 0, 3, false};  // the next cell unchanged: nothing to take
  EXPECT_EQ(painter.Paint(grid, {}), "\x1b[H\x1b[31;46m\u2502\x1b[97;41m E x\x1b[46m ");
}

TEST(ScreenPainter, ControlCharactersInCellsAreShownAsGlyphs) {
  std::vector<Cell> cells(80 * 25);
  const std::string hostile = "\x1b[2J\x07\x9b";
  for (std::size_t i = 0; i < hostile.size(); ++i) cells[i] = Cell{static_cast<std::uint8_t>(hostile[i]), 7};
  Frame frame;
  frame.mode = &Text80x25();
  frame.cells = cells;
  ScreenPainter painter(ColourDepth::Ansi16);
  const std::string out = painter.Paint(ComposeFrame(frame), {});
  // Only the painter's own sequences carry ESC (and its own moves a line
  // feed or carriage return); the cells' bytes came out as glyphs.
  EXPECT_NE(out.find("\u2190[2J\u2022\u00A2"), std::string::npos);
  for (unsigned char c : out) EXPECT_TRUE(c >= 0x20 || c == 0x1b || c == '\n' || c == '\r') << int(c);
}

TEST(CellGraphics, BrailleDotsInThePixelsColours) {
  // A 2-colour 16 x 8 picture on a 1 x 2 grid: cells of 8 x 8 pixels, dots of 4 x 2.
  ModeInfo mode = InfoOf(ScreenMode::Graphics2);
  mode.pixelWidth = 16;
  mode.pixelHeight = 8;
  mode.textRows = 1;
  mode.textCols = 2;
  const std::vector<std::string> picture = {
      "#...............",
      "................",
      "................",
      "................",
      "................",
      "................",
      "................",
      ".......#........",
  };
  std::vector<std::uint8_t> pixels;
  for (const std::string& row : picture) {
    for (char c : row) pixels.push_back(c == '#' ? 1 : 0);
  }
  const CellGrid grid = ComposeGraphicsCells(mode, pixels);
  // Top-left dot (bit 0x01) and bottom-right dot (bit 0x80), white on black.
  EXPECT_EQ(grid.At(1, 1), (TermCell{U'\u2881', 15, 0, false}));
  EXPECT_EQ(grid.At(1, 2), (TermCell{U' ', 0, 0, false}));  // empty cell: a blank
}

TEST(CellGraphics, ACurveKeepsItsColourWhereItCrossesAGridLine) {
  // Sixteen colours, 24 x 8 on a 1 x 3 grid: a grey grid line (8) along row 3
  // of every cell, a light green curve (10) through the middle cell only.
  ModeInfo mode = InfoOf(ScreenMode::Graphics9);
  mode.pixelWidth = 24;
  mode.pixelHeight = 8;
  mode.textRows = 1;
  mode.textCols = 3;
  const std::vector<std::string> picture = {
      "........................",
      "..........c.............",
      "........................",
      "gggggggggcgggggggggggggg",
      ".........c..............",
      "........................",
      "........c...............",
      "........................",
  };
  std::vector<std::uint8_t> pixels;
  for (const std::string& row : picture) {
    for (char c : row) pixels.push_back(c == 'g' ? 8 : c == 'c' ? 10 : 0);
  }
  const CellGrid grid = ComposeGraphicsCells(mode, pixels);
  EXPECT_EQ(grid.At(1, 1).fg, 8);   // the grid line alone
  EXPECT_EQ(grid.At(1, 2).fg, 10);  // more grid than curve in the cell, yet the curve's colour
  EXPECT_EQ(grid.At(1, 2).bg, 0);
  EXPECT_EQ(grid.At(1, 3).fg, 8);
}

TEST(CellGraphics, CommonestColourIsTheBackgroundAndTextLayerShowsCharacters) {
  ModeInfo mode = InfoOf(ScreenMode::Graphics1);  // CGA palette 1
  mode.pixelWidth = 4;
  mode.pixelHeight = 8;
  mode.textRows = 2;
  mode.textCols = 1;
  // Top cell mostly white (3) with a magenta (2) dot; bottom cell all cyan (1).
  std::vector<std::uint8_t> pixels(32, 3);
  pixels[0] = 2;
  for (int i = 16; i < 32; ++i) pixels[static_cast<std::size_t>(i)] = 1;
  const CellGrid plain = ComposeGraphicsCells(mode, pixels);
  EXPECT_EQ(plain.At(1, 1), (TermCell{U'\u2801', 13, 15, false}));
  EXPECT_EQ(plain.At(2, 1), (TermCell{U' ', 11, 11, false}));

  std::vector<Cell> cells(2);
  cells[1] = Cell{'Z', 2};
  const std::vector<std::uint8_t> textLayer = {0, 1};
  Frame frame;
  frame.mode = &mode;
  frame.pixels = pixels;
  frame.cells = cells;
  frame.textLayer = textLayer;
  const CellGrid withText = ComposeFrame(frame);
  EXPECT_EQ(withText.At(1, 1), plain.At(1, 1));
  EXPECT_EQ(withText.At(2, 1), (TermCell{U'Z', 13, 0, false}));
}

TEST(CellGraphics, ColoursOfEachGraphicsMode) {
  EXPECT_EQ(PcColourOfPixel(InfoOf(ScreenMode::Graphics1), 1), 11);
  EXPECT_EQ(PcColourOfPixel(InfoOf(ScreenMode::Graphics1), 2), 13);
  EXPECT_EQ(PcColourOfPixel(InfoOf(ScreenMode::Graphics1), 3), 15);
  EXPECT_EQ(PcColourOfPixel(InfoOf(ScreenMode::Graphics2), 1), 15);
  EXPECT_EQ(PcColourOfPixel(InfoOf(ScreenMode::Graphics9), 6), 6);
}

TEST(FrameCells, NoticeIsCentredAndClipped) {
  const CellGrid grid = ComposeNotice(3, 10, {"abcd", "0123456789AB"});
  std::string rows[3];
  for (int r = 1; r <= 3; ++r) {
    for (int c = 1; c <= 10; ++c) rows[r - 1] += static_cast<char>(grid.At(r, c).glyph);
  }
  EXPECT_EQ(rows[0], "   abcd   ");
  EXPECT_EQ(rows[1], "0123456789");
  EXPECT_EQ(rows[2], "          ");
}

}  // namespace
}  // namespace quivora

namespace quivora {
namespace {

// While the screen asks something, the hidden cursor waits on its selection
// (a screen reader follows it); a cursor the screen shows keeps its place.
TEST(ReaderCursor, HiddenCursorSitsOnTheSelection) {
  std::vector<Cell> cells(80 * 25);
  ScreenAsk ask;
  ask.kind = ScreenAsk::Kind::Menu;
  ask.focusRow = 5;
  ask.focusCol = 3;
  Frame frame;
  frame.mode = &InfoOf(ScreenMode::Text80x25);
  frame.cells = cells;
  frame.ask = &ask;
  CellGrid grid = ComposeFrame(frame);
  ScreenPainter painter(ColourDepth::Ansi16);
  const std::string first = painter.Paint(grid, CursorOfFrame(frame));
  EXPECT_TRUE(first.ends_with("\x1b[5;3H\x1b[?25l")) << first;
  ask.focusRow = 6;  // the selection moved down: a line feed (raw output) keeps the column
  EXPECT_EQ(painter.Paint(grid, CursorOfFrame(frame)), "\n");

  frame.cursorVisible = true;  // a field's own cursor wins
  frame.cursorRow = 12;
  frame.cursorCol = 40;
  EXPECT_EQ(painter.Paint(grid, CursorOfFrame(frame)), "\x1b[12;40H\x1b[?25h");

  frame.cursorVisible = false;
  frame.ask = nullptr;  // nothing asked: the cursor stays hidden where it is
  EXPECT_EQ(painter.Paint(grid, CursorOfFrame(frame)), "\x1b[?25l");
  frame.ask = &ask;
  frame.mode = &InfoOf(ScreenMode::Graphics9);
  EXPECT_FALSE(CursorOfFrame(frame).parked);
}

}  // namespace
}  // namespace quivora
