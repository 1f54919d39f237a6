// Graphics frames as sixel images: the framebuffer scaled to the terminal
// cells the text grid covers (nearest pixel, so every colour stays exact),
// encoded with libsixel using the mode's own palette (no quantising).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "console/display_mode.h"

namespace quivora {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;   // width x height palette indices
  std::vector<std::uint32_t> palette; // 0xRRGGBB per index
};

// The framebuffer of a graphics mode, scaled to width x height (nearest
// pixel), with the mode's colours as palette.
IndexedImage ImageOfFramebuffer(const ModeInfo& mode, std::span<const std::uint8_t> pixels, int width, int height);

// The image as a sixel sequence (DCS ... ST); empty when encoding failed.
std::string EncodeSixel(const IndexedImage& image);

// Where a graphics screen goes on a terminal that shows sixel images: every
// graphics mode fills the PC's whole screen, the 80 x 25 cells of the text
// screen, whatever its own text grid (43 rows, 40 columns). xterm drops the
// sixel bands that start below the top of its last text row, so on a
// terminal of exactly 25 rows the image stops a little short of the bottom.
// Without a known, plausible cell size the image keeps the mode's own pixel
// size.
struct SixelPlacement {
  int width = 0;   // image pixels
  int height = 0;
  int needRows = 0;  // terminal cells the screen needs
  int needCols = 0;
};

SixelPlacement PlaceSixel(const ModeInfo& mode, int termRows, int cellPixelWidth, int cellPixelHeight);

// The mouse position (the mode's mouse coordinates) of the top left pixel of
// a terminal cell (1-based) over the placed image.
void MouseOfCell(const ModeInfo& mode, const SixelPlacement& placement, int cellPixelWidth, int cellPixelHeight,
                 int row, int col, int& x, int& y);

}  // namespace quivora
