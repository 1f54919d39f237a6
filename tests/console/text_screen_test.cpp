// Text screen: teletype printing, direct cell operations, box styles,
// save/restore, the screen dump helpers and the text-screen print.
#include <gtest/gtest.h>

#include "base/cp437.h"
#include "console/screen_dump.h"

namespace quivora {
namespace {

using Lines = std::vector<std::string>;

TEST(TextScreen, PrintWrapsAtTheRightEdgeAndScrollsAtTheBottom) {
  HeadlessSession s;
  Console& c = s.console;
  c.SetMode(ScreenMode::Text40x25);
  c.Locate(24, 38);
  c.Print("ABCDE");  // wraps after column 40 onto row 25
  EXPECT_EQ(ScreenLines(c, 24, 36, 25, 40), (Lines{"  ABC", "     "}));
  EXPECT_EQ(ScreenLines(c, 25, 1, 25, 3), (Lines{"DE "}));
  EXPECT_EQ(c.CursorRow(), 25);
  EXPECT_EQ(c.CursorCol(), 3);

  c.NewLine();  // on the last row: everything moves up one row
  EXPECT_EQ(ScreenLines(c, 23, 36, 24, 40), (Lines{"  ABC", "     "}));
  EXPECT_EQ(ScreenLines(c, 24, 1, 25, 3), (Lines{"DE ", "   "}));
  EXPECT_EQ(c.CursorRow(), 25);
  EXPECT_EQ(c.CursorCol(), 1);
}

TEST(TextScreen, FillingTheLastColumnWrapsOnlyWhenMoreIsPrinted) {
  HeadlessSession s;
  Console& c = s.console;
  c.Locate(25, 79);
  c.Print("XY");  // the bottom-right cell: no scroll yet
  EXPECT_EQ(ScreenLines(c, 25, 79, 25, 80), (Lines{"XY"}));
  c.Locate(1, 1);
  c.Print(std::string(80, '-'));
  c.NewLine();  // a full row and a new line advance one row, not two
  EXPECT_EQ(c.CursorRow(), 2);
  c.Print("Z");
  EXPECT_EQ(ScreenLines(c, 2, 1, 2, 1), (Lines{"Z"}));
}

TEST(TextScreen, PrintUsesTheCurrentColoursAndPrintUsingFormats) {
  HeadlessSession s;
  Console& c = s.console;
  c.Color(14, 1);
  EXPECT_EQ(c.CurrentAttr(), 30);
  c.Locate(3, 5);
  c.PrintUsing("##,###", {12345.0f});
  EXPECT_EQ(ScreenLines(c, 3, 5, 3, 10), (Lines{"12,345"}));
  EXPECT_EQ(c.CellAt(3, 5), (Cell{'1', 30}));
  c.Color(31, 0);  // 16..31 blink
  EXPECT_EQ(c.CurrentAttr(), 0x8F);
}

TEST(TextScreen, BoxStylesDrawTheirCodePage437Frames) {
  struct Case {
    int style;
    Lines rows;
  };
  const std::vector<Case> cases = {
      {1, {"┌──┐", "│  │", "└──┘"}},
      {2, {"╔══╗", "║  ║", "╚══╝"}},
      {3, {"╒══╕", "│  │", "╘══╛"}},
      {4, {"╓──╖", "║  ║", "╙──╜"}},
      {'*', {"****", "*  *", "****"}},
  };
  for (const Case& k : cases) {
    HeadlessSession s;
    s.console.Box(2, 3, 4, 6, k.style, 79);
    EXPECT_EQ(ScreenLines(s.console, 2, 3, 4, 6), k.rows) << "style " << k.style;
    EXPECT_EQ(AttrRows(s.console, 2, 3, 4, 6, {{79, 'R'}, {7, '.'}}), (Lines{"RRRR", "R..R", "RRRR"}));
  }
}

TEST(TextScreen, FillRecolorAndWriteColoredKeepWhatTheyShould) {
  HeadlessSession s;
  Console& c = s.console;
  c.WriteAt(1, 1, "abcdef", 30);
  c.Fill(1, 2, 1, 3, 255);  // blanks, colours kept
  c.Fill(1, 5, 1, 5, 79);
  EXPECT_EQ(ScreenLines(c, 1, 1, 1, 6), (Lines{"a  d f"}));
  EXPECT_EQ(AttrRows(c, 1, 1, 1, 6, {{30, 'Y'}, {79, 'R'}}), (Lines{"YYYYRY"}));

  c.Recolor(1, 1, 1, 2, 79);
  EXPECT_EQ(ScreenLines(c, 1, 1, 1, 2), (Lines{"a "}));
  EXPECT_EQ(AttrRows(c, 1, 1, 1, 3, {{30, 'Y'}, {79, 'R'}}), (Lines{"RRY"}));

  c.Locate(1, 3);
  c.WriteColored("XYZ", 255);  // colours there stay, cursor does not move
  EXPECT_EQ(ScreenLines(c, 1, 1, 1, 6), (Lines{"a XYZf"}));
  EXPECT_EQ(AttrRows(c, 1, 1, 1, 6, {{30, 'Y'}, {79, 'R'}}), (Lines{"RRYYRY"}));
  EXPECT_EQ(c.CursorCol(), 3);

  c.WriteAt(2, 78, "12345", 7);  // clipped at the right edge, no wrap
  EXPECT_EQ(ScreenLines(c, 2, 78, 3, 80), (Lines{"123", "   "}));
}

TEST(TextScreen, SaveRectAndRestoreRectPutCellsBack) {
  HeadlessSession s;
  Console& c = s.console;
  c.WriteAt(5, 10, "hello", 31);
  c.WriteAt(6, 10, "world", 79);
  const SavedRect saved = c.SaveRect(5, 10, 6, 14);
  ASSERT_EQ(saved.cells.size(), 10u);
  const SavedRect screen = c.SaveScreen();
  c.Fill(1, 1, 25, 80, 7);
  c.RestoreRect(saved);
  EXPECT_EQ(ScreenLines(c, 5, 9, 6, 15), (Lines{" hello ", " world "}));
  EXPECT_EQ(c.CellAt(6, 14), (Cell{'d', 79}));
  c.Cls();
  c.RestoreRect(screen);
  EXPECT_EQ(c.Cells(), screen.cells);
}

TEST(TextScreen, RectanglesOutsideTheScreenAreClipped) {
  HeadlessSession s;
  Console& c = s.console;
  c.Fill(24, 79, 30, 90, 79);
  EXPECT_EQ(c.CellAt(25, 80).attr, 79);
  EXPECT_EQ(c.SaveRect(24, 79, 30, 90).cells.size(), 4u);
  c.Box(20, 70, 30, 90, 2, 79);  // only the parts on screen
  EXPECT_EQ(ScreenLines(c, 20, 70, 21, 72), (Lines{"╔══", "║  "}));
}

TEST(TextScreen, ScreenDumpShowsCodePage437AsUnicodeAndAttributesByLetter) {
  HeadlessSession s;
  Console& c = s.console;
  c.SetMode(ScreenMode::Text40x25);
  c.WriteAt(1, 1, Utf8ToCp437("°☺▒"), 79);
  EXPECT_EQ(ScreenLines(c, 1, 1, 1, 4), (Lines{"°☺▒ "}));
  const AttrGrid grid = ScreenAttrGrid(c);
  EXPECT_EQ(grid.rows[0].substr(0, 5), "AAABB");
  EXPECT_NE(grid.Text().find("A = 79\nB = 7\n"), std::string::npos);
  EXPECT_EQ(ScreenText(c).size(), 25u * (40 * 1 + 1) + 5);  // three 2- or 3-byte characters
}

TEST(TextScreen, PrintTextScreenSendsEveryCellAndCrLfPerRow) {
  HeadlessSession s;
  Console& c = s.console;
  c.SetMode(ScreenMode::Text40x25);
  c.WriteAt(1, 1, "Hi", 7);
  c.WriteAt(25, 40, "!", 7);
  auto printer = std::make_unique<MemoryPrinter>();
  auto* memory = printer.get();
  c.SetPrinter(std::move(printer));
  ASSERT_TRUE(c.PrintTextScreen());
  const auto& bytes = memory->bytes();
  ASSERT_EQ(bytes.size(), 25u * 42);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 43), "Hi" + std::string(38, ' ') + "\r\n ");
  EXPECT_EQ(std::string(bytes.end() - 3, bytes.end()), "!\r\n");

  c.SetPrinter(std::make_unique<MemoryPrinter>(100));
  EXPECT_FALSE(c.PrintTextScreen());
}

}  // namespace
}  // namespace quivora
