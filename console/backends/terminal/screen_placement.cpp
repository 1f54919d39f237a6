#include "console/backends/terminal/screen_placement.h"

#include <algorithm>

namespace quivora {

namespace {
constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;
constexpr int kSixelBand = 6;
}  // namespace

ImageFit FitImage(const ModeInfo& mode, ImageLimit limit, int cellPixelWidth, int cellPixelHeight, int usableHeight) {
  ImageFit fit;
  const bool limited = limit.width > 0 && limit.height > 0;
  // Smaller than the mode's own pixels, the picture would lose its one-pixel
  // lines: the cells show it better.
  if (!mode.graphics || (limited && (limit.width < mode.pixelWidth || limit.height < mode.pixelHeight))) return fit;
  fit.shown = true;
  if (!PlausibleCellSize(cellPixelWidth, cellPixelHeight)) {
    fit.areaRows = mode.textRows;
    fit.areaCols = mode.textCols;
    fit.width = mode.pixelWidth;
    fit.height = mode.pixelHeight;
    return fit;
  }
  fit.areaRows = kScreenRows;
  fit.areaCols = kScreenCols;
  const long areaWidth = long{kScreenCols} * cellPixelWidth;
  long areaHeight = long{kScreenRows} * cellPixelHeight;
  if (usableHeight > 0) areaHeight = std::min<long>(areaHeight, usableHeight);
  // The PC's monitor is 4:3 whatever the mode's pixels: the picture keeps
  // that shape, letterboxed in the cells and held to the limit, as far as
  // it keeps every pixel row and column of the mode (cells too small for
  // that get a picture as near 4:3 as every pixel allows).
  long width = areaWidth;
  long height = areaHeight;
  if (areaWidth * 3 > areaHeight * 4) {
    width = areaHeight * 4 / 3;
  } else {
    height = areaWidth * 3 / 4;
  }
  if (limited && (width > limit.width || height > limit.height)) {
    if (long{limit.width} * height <= long{limit.height} * width) {
      height = height * limit.width / width;
      width = limit.width;
    } else {
      width = width * limit.height / height;
      height = limit.height;
    }
  }
  const long maxWidth = limited ? std::min<long>(areaWidth, limit.width) : areaWidth;
  const long maxHeight = limited ? std::min<long>(areaHeight, limit.height) : areaHeight;
  width = std::min(std::max(width, long{mode.pixelWidth}), maxWidth);
  height = std::min(std::max(height, long{mode.pixelHeight}), maxHeight);
  fit.width = static_cast<int>(width);
  fit.height = static_cast<int>(height);
  fit.left = static_cast<int>((areaWidth - width) / 2);
  fit.top = static_cast<int>((areaHeight - height) / 2);
  return fit;
}

int SixelRowsShown(int termRows, int cellPixelHeight) {
  // With 24 rows of 16 pixels the last row starts at 368; the band starting at 366 still counts,
  // so the result is 372.
  const int lastRowTop = (std::max(termRows, 1) - 1) * std::max(cellPixelHeight, 0);
  return lastRowTop / kSixelBand * kSixelBand + kSixelBand;
}

CellOrigin CentredOrigin(int needRows, int needCols, int termRows, int termCols) {
  // An odd spare cell goes to the right or below: 80 columns in 101 start at column 11.
  return CellOrigin{1 + std::max(0, (termRows - needRows) / 2), 1 + std::max(0, (termCols - needCols) / 2)};
}

SixelPlacement PlaceSixel(const ImageFit& fit, ImageLimit limit, int cellPixelWidth, int cellPixelHeight,
                          CellOrigin origin, int termRows) {
  SixelPlacement placement;
  const int areaX = (origin.col - 1) * std::max(cellPixelWidth, 0);
  const int areaY = (origin.row - 1) * std::max(cellPixelHeight, 0);
  // At the cursor, to the nearest whole cell, unless the image would reach
  // the terminal's last text row (it would scroll there).
  if (cellPixelWidth > 0 && cellPixelHeight > 0) {
    placement.x = areaX + fit.left / cellPixelWidth * cellPixelWidth;
    placement.y = areaY + fit.top / cellPixelHeight * cellPixelHeight;
    const int lastRow = (placement.y + std::max(fit.height, 1) - 1) / cellPixelHeight + 1;
    if (lastRow < termRows) return placement;
  }
  placement.displayMode = true;
  placement.x = areaX + fit.left;
  placement.y = areaY + fit.top;
  if (limit.width > 0 && limit.height > 0) {
    placement.x = std::max(0, std::min(placement.x, limit.width - fit.width));
    placement.y = std::max(0, std::min(placement.y, limit.height - fit.height));
  }
  return placement;
}

ImageFit PlacedFit(const ImageFit& fit, const SixelPlacement& placement, int cellPixelWidth, int cellPixelHeight,
                   CellOrigin origin) {
  ImageFit placed = fit;
  // This turns negative when the clamping moved the image left of the area; MouseOfCell's
  // subtraction allows for that.
  placed.left = placement.x - (origin.col - 1) * std::max(cellPixelWidth, 0);
  placed.top = placement.y - (origin.row - 1) * std::max(cellPixelHeight, 0);
  return placed;
}

void MouseOfCell(const ModeInfo& mode, const ImageFit& fit, int cellPixelWidth, int cellPixelHeight, int row, int col,
                 int& x, int& y) {
  const long px = static_cast<long>(col - 1) * cellPixelWidth - fit.left;
  const long py = static_cast<long>(row - 1) * cellPixelHeight - fit.top;
  // Spreads mouseMaxX + 1 positions over the image width: pixel 400 of 800 with a maximum of 639
  // gives 320. Cells beside the image clamp to its nearest edge, and a zero width is divided as 1.
  x = static_cast<int>(std::clamp(px * (mode.mouseMaxX + 1) / std::max(fit.width, 1), 0L, long{mode.mouseMaxX}));
  y = static_cast<int>(std::clamp(py * (mode.mouseMaxY + 1) / std::max(fit.height, 1), 0L, long{mode.mouseMaxY}));
}

}  // namespace quivora
