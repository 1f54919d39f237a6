// Where the screen goes on a terminal: the image's size and offset within
// the terminal's limit and cells, the centred screen, and mouse cells.
#include "console/backends/terminal/screen_placement.h"

#include <gtest/gtest.h>

namespace quivora {
namespace {

TEST(ImageFit, LargestImageWithinTheLimitAndTheCellsCentredInThem) {
  const struct {
    const char* what;
    ScreenMode mode;
    ImageLimit limit;
    int cellWidth, cellHeight, usableHeight;
    ImageFit fit;
  } cases[] = {
      {"no limit, 25 rows of 20 pixels, the last band cut: 4:3 in the middle", ScreenMode::Graphics9, {}, 10, 20, 486,
       {true, 25, 80, 648, 486, 76, 0}},
      {"the 43-line mode is the same 640 x 350 screen", ScreenMode::Graphics9Tall, {}, 10, 20, 486,
       {true, 25, 80, 648, 486, 76, 0}},
      {"the 40-column mode covers all 80 columns", ScreenMode::Graphics1, {}, 10, 20, 0,
       {true, 25, 80, 666, 500, 67, 0}},
      {"xterm at 14 points: 4:3 within its 1000", ScreenMode::Graphics9, {1000, 1000}, 13, 26, 630,
       {true, 25, 80, 840, 630, 100, 0}},
      {"xterm at 20 points: held to 1000 wide, centred both ways", ScreenMode::Graphics2, {1000, 1000}, 18, 37, 0,
       {true, 25, 80, 1000, 750, 220, 87}},
      {"a limit of the area's size", ScreenMode::Graphics2, {800, 500}, 10, 20, 0, {true, 25, 80, 666, 500, 67, 0}},
      {"held by its height, every pixel column kept", ScreenMode::Graphics9, {2000, 400}, 10, 20, 0,
       {true, 25, 80, 640, 400, 80, 50}},
      {"8 x 16 cells: every pixel column kept before the shape", ScreenMode::Graphics9, {}, 8, 16, 390,
       {true, 25, 80, 640, 390, 0, 0}},
      {"a limit below the mode's pixels: cells instead", ScreenMode::Graphics9, {600, 1000}, 10, 20, 0, {}},
      {"the same limit holds the 320-wide mode", ScreenMode::Graphics1, {600, 1000}, 10, 20, 0,
       {true, 25, 80, 600, 450, 100, 25}},
      {"cell size unknown: the mode's own pixels and grid", ScreenMode::Graphics9Tall, {1000, 1000}, 0, 0, 0,
       {true, 43, 80, 640, 350, 0, 0}},
      {"cell size unknown, 40 columns", ScreenMode::Graphics1, {}, 0, 0, 0, {true, 25, 40, 320, 200, 0, 0}},
      {"an implausible cell size counts as unknown", ScreenMode::Graphics9, {}, 2000000000, 20, 0,
       {true, 25, 80, 640, 350, 0, 0}},
      {"the largest plausible cells", ScreenMode::Graphics9, {}, 256, 256, 0, {true, 25, 80, 8533, 6400, 5973, 0}},
      {"a text mode has no image", ScreenMode::Text80x25, {}, 10, 20, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ImageFit fit = FitImage(InfoOf(c.mode), c.limit, c.cellWidth, c.cellHeight, c.usableHeight);
    EXPECT_EQ(fit.shown, c.fit.shown);
    EXPECT_EQ(fit.areaRows, c.fit.areaRows);
    EXPECT_EQ(fit.areaCols, c.fit.areaCols);
    EXPECT_EQ(fit.width, c.fit.width);
    EXPECT_EQ(fit.height, c.fit.height);
    EXPECT_EQ(fit.left, c.fit.left);
    EXPECT_EQ(fit.top, c.fit.top);
    if (c.limit.width > 0 && fit.shown) {
      EXPECT_LE(fit.width, c.limit.width);
      EXPECT_LE(fit.height, c.limit.height);
    }
  }
}

TEST(ImageFit, SixelRowsStopAboveTheLastRowsBand) {
  EXPECT_EQ(SixelRowsShown(25, 20), 486);  // the last row starts at 480
  EXPECT_EQ(SixelRowsShown(26, 20), 504);  // the whole 25 rows and more
  EXPECT_EQ(SixelRowsShown(25, 16), 390);
  EXPECT_EQ(SixelRowsShown(25, 26), 630);
}

TEST(CentredScreen, SitsInTheMiddleOfALargerTerminal) {
  const struct {
    int needRows, needCols, termRows, termCols, row, col;
  } cases[] = {
      {25, 80, 25, 80, 1, 1},   {25, 80, 40, 120, 8, 21}, {43, 80, 40, 120, 1, 21},
      {25, 40, 25, 80, 1, 21},  {25, 80, 26, 81, 1, 1},   {25, 80, 20, 60, 1, 1},
  };
  for (const auto& c : cases) {
    const CellOrigin origin = CentredOrigin(c.needRows, c.needCols, c.termRows, c.termCols);
    EXPECT_EQ(origin.row, c.row) << c.termRows << " x " << c.termCols;
    EXPECT_EQ(origin.col, c.col) << c.termRows << " x " << c.termCols;
  }
}

TEST(SixelPlacement, AtTheCursorWhenTheImageEndsAboveTheLastRowElseFromTheTopLeftWithinTheLimit) {
  const ModeInfo& ega = InfoOf(ScreenMode::Graphics9);
  // 80 x 25 at 14 points: the image reaches the last row, so display mode, centred.
  const ImageFit exact = FitImage(ega, {1000, 1000}, 13, 26, 630);
  const SixelPlacement corner = PlaceSixel(exact, {1000, 1000}, 13, 26, CellOrigin{1, 1}, 25);
  EXPECT_TRUE(corner.displayMode);
  EXPECT_EQ(corner.x, 100);
  EXPECT_EQ(corner.y, 0);
  // Wider cells: the canvas from the corner must keep within 1000, the centring gives way.
  const ImageFit wideCells = FitImage(ega, {1000, 1000}, 16, 26, 630);
  ASSERT_EQ(wideCells.left, 220);
  const SixelPlacement heldBack = PlaceSixel(wideCells, {1000, 1000}, 16, 26, CellOrigin{1, 1}, 25);
  EXPECT_TRUE(heldBack.displayMode);
  EXPECT_EQ(heldBack.x, 1000 - 840);
  EXPECT_EQ(PlacedFit(wideCells, heldBack, 16, 26, CellOrigin{1, 1}).left, 160);
  // 80 x 25 at 20 points: the held image ends above the last row, so it goes
  // at the cursor, centred both ways to whole cells (not flush left).
  const ModeInfo& cga = InfoOf(ScreenMode::Graphics2);
  const SixelPlacement twenty =
      PlaceSixel(FitImage(cga, {1000, 1000}, 18, 37, 0), {1000, 1000}, 18, 37, CellOrigin{1, 1}, 25);
  EXPECT_FALSE(twenty.displayMode);
  EXPECT_EQ(twenty.x, 12 * 18);
  EXPECT_EQ(twenty.y, 2 * 37);
  // 120 x 40: centred, at the cursor, to whole cells.
  const ImageFit wide = FitImage(ega, {1000, 1000}, 13, 26, 0);
  const CellOrigin origin = CentredOrigin(25, 80, 40, 120);
  const SixelPlacement cursor = PlaceSixel(wide, {1000, 1000}, 13, 26, origin, 40);
  EXPECT_FALSE(cursor.displayMode);
  EXPECT_EQ(cursor.x, 20 * 13 + 6 * 13);  // 87 pixels into the area: six whole cells
  EXPECT_EQ(cursor.y, 7 * 26);
  EXPECT_EQ(PlacedFit(wide, cursor, 13, 26, origin).left, 78);
  // Twenty-six rows: the screen ends above the last one, so the cursor serves.
  EXPECT_FALSE(PlaceSixel(wide, {}, 13, 26, CellOrigin{1, 1}, 26).displayMode);
  // Without a cell size nothing can be placed but at the corner.
  const SixelPlacement unknown = PlaceSixel(FitImage(ega, {}, 0, 0, 0), {}, 0, 0, CellOrigin{}, 25);
  EXPECT_TRUE(unknown.displayMode);
  EXPECT_EQ(unknown.x, 0);
  EXPECT_EQ(unknown.y, 0);
}

TEST(ImageFit, CellsMapToTheModesMouseCoordinatesUnderTheImage) {
  const ModeInfo& tall = InfoOf(ScreenMode::Graphics9Tall);
  const ImageFit fit = FitImage(tall, {}, 10, 20, 486);
  int x = -1;
  int y = -1;
  MouseOfCell(tall, fit, 10, 20, 1, 1, x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  MouseOfCell(tall, fit, 10, 20, 13, 41, x, y);  // 400 - 76 x 240 of 648 x 486
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 240 * 350 / 486);
  MouseOfCell(tall, fit, 10, 20, 25, 80, x, y);  // the last cell, on the border right of the picture
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 345);

  const ModeInfo& low = InfoOf(ScreenMode::Graphics1);
  MouseOfCell(low, FitImage(low, {}, 10, 20, 504), 10, 20, 26, 41, x, y);
  EXPECT_EQ(x, 320);  // the driver's 640-wide coordinates in the 320-pixel mode
  EXPECT_EQ(y, 199);

  // A held image with a black border: the border is the screen's edge.
  const ModeInfo& ega = InfoOf(ScreenMode::Graphics9);
  const ImageFit held = FitImage(ega, {1000, 1000}, 13, 26, 630);
  MouseOfCell(ega, held, 13, 26, 1, 1, x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  MouseOfCell(ega, held, 13, 26, 13, 41, x, y);  // 520 - 100 of 840, 312 of 630
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 312 * 350 / 630);
}

}  // namespace
}  // namespace quivora
