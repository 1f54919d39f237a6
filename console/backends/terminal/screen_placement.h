// Where the emulated screen goes on a terminal: centred in a larger one, and
// for a graphics screen shown as an image, how large the image is and where
// it sits in the screen's cells. Pure functions.
#pragma once

#include "console/display_mode.h"

namespace quivora {

// The cell size comes from the terminal's reply or the kernel: a size no
// font has would make an image too large to hold (and overflow the sums of
// its pixels), so it counts as unknown wherever it is read.
inline constexpr int kMaxCellPixels = 256;
inline bool PlausibleCellSize(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxCellPixels && height <= kMaxCellPixels;
}

// The largest image the terminal accepts; 0 x 0 when it sets none.
struct ImageLimit {
  int width = 0;
  int height = 0;
};

// The limit a sixel terminal that did not answer (or refused) the size
// query is held to: xterm's own default, which most sixel terminals exceed.
inline constexpr ImageLimit kSixelFallbackLimit{1000, 1000};

// The largest picture sent by the kitty protocol, which sets no limit of its
// own: a 4K screen's width, so that a terminal reporting implausibly large
// cells costs megabytes rather than a gigabyte.
inline constexpr ImageLimit kKittyLimit{4096, 4096};

// A graphics screen as an image. Every graphics mode fills the PC's whole
// screen, the 80 x 25 cells of the text screen, whatever its own text grid
// (43 rows, 40 columns). The image is the largest that fits both the limit
// and those cells, keeps the PC monitor's 4:3 shape (as far as every pixel
// of the mode stays) and is centred in them. Without a
// known, plausible cell size the image keeps the mode's own pixel size and
// text grid.
struct ImageFit {
  bool shown = false;  // false: the terminal cannot hold the picture; use cells
  int areaRows = 0;    // terminal cells the screen takes
  int areaCols = 0;
  int width = 0;       // image pixels
  int height = 0;
  int left = 0;        // the image's top left, in pixels from the area's top left
  int top = 0;
};

// usableHeight: the pixel rows of the area the terminal shows an image in
// (fewer than 25 cells when its last text row cuts the image short); 0 or
// more than the area: all of it.
ImageFit FitImage(const ModeInfo& mode, ImageLimit limit, int cellPixelWidth, int cellPixelHeight, int usableHeight);

// The pixel rows from the top of the terminal that a sixel image drawn from
// there shows: xterm drops the six-row bands that start below the top of its
// last text row.
int SixelRowsShown(int termRows, int cellPixelHeight);

// The top left cell (1-based) of a screen of needRows x needCols centred on
// the terminal; (1, 1) when the terminal is not larger.
struct CellOrigin {
  int row = 1;
  int col = 1;
};
CellOrigin CentredOrigin(int needRows, int needCols, int termRows, int termCols);

// How a sixel image reaches its place. An image that ends above the
// terminal's last text row goes at the cursor (whole cells, so the centring
// is to the cell). One that reaches the last row would scroll the terminal
// there, so it gets sixel display mode, which draws every image from the
// terminal's top left corner: the image then lies on a canvas from that
// corner, and the canvas, not only the picture, must keep within the limit
// (the centring gives way first).
struct SixelPlacement {
  bool displayMode = false;
  int x = 0;  // the image's top left, in pixels from the terminal's top left
  int y = 0;
};
SixelPlacement PlaceSixel(const ImageFit& fit, ImageLimit limit, int cellPixelWidth, int cellPixelHeight,
                          CellOrigin origin, int termRows);

// The fit as placed: its offset from the area is where the image really is.
ImageFit PlacedFit(const ImageFit& fit, const SixelPlacement& placement, int cellPixelWidth, int cellPixelHeight,
                   CellOrigin origin);

// The mouse position (the mode's mouse coordinates) of the top left pixel of
// a cell (1-based, counted from the area's top left) over the fitted image.
void MouseOfCell(const ModeInfo& mode, const ImageFit& fit, int cellPixelWidth, int cellPixelHeight, int row, int col,
                 int& x, int& y);

}  // namespace quivora
