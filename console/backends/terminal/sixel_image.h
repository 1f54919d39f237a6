// Graphics frames as sixel images: the framebuffer scaled to the terminal
// cells the screen covers (nearest pixel, so every colour stays exact) and
// encoded with the mode's own palette (no quantising). The encoder is this
// program's own: libsixel's quantises, and drops pixels once a colour is
// transparent.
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
  int transparent = -1;               // the index left undrawn, -1 for none
};

// A rectangle of image pixels: x in [left, right), y in [top, bottom).
struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
  bool operator==(const PixelRect&) const = default;
};

// The framebuffer scaled to width x height (nearest pixel), cut to canvas: a
// rectangle in the image's pixels that may reach past it, where it shows the
// PC's black border. Index 0 is that black, the mode's colours follow from 1;
// nothing is transparent, so the terminal draws every pixel of the canvas
// (mlterm paints a sixel image's undrawn pixels white instead of keeping what
// was there). Empty when the canvas is.
IndexedImage CanvasOfFramebuffer(const ModeInfo& mode, std::span<const std::uint8_t> pixels, int width, int height,
                                 const PixelRect& canvas);

// What of the image must be sent again after the framebuffer changed from
// before to after: the rectangle of image pixels (width x height, its top
// left at (imageX, imageY) of the terminal's pixels) that shows every pixel
// that differs, widened to whole terminal cells of cellWidth x cellHeight
// (0: not widened). Empty when nothing changed; the whole image when more
// than half of it would go.
PixelRect ChangedPart(const ModeInfo& mode, std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                      int width, int height, int imageX, int imageY, int cellWidth, int cellHeight);

// The same change as separate rectangles, for a change scattered over the
// picture: the terminal cells (cellWidth x cellHeight, the image placed at
// (imageX, imageY)) that show a changed pixel, joined along a row of cells
// across gaps of at most bridgeCells unchanged ones, and a run joined with
// the run of the same cells in the row above; each cut to the image. Empty
// when nothing changed or the cell size is unknown; the whole image when
// the frames are not the mode's.
std::vector<PixelRect> ChangedTiles(const ModeInfo& mode, std::span<const std::uint8_t> before,
                                    std::span<const std::uint8_t> after, int width, int height, int imageX,
                                    int imageY, int cellWidth, int cellHeight, int bridgeCells);

// Joins parts two at a time (the two whose bounding rectangle adds the
// fewest pixels) until at most `most` are left (at least one).
void JoinParts(std::vector<PixelRect>& parts, std::size_t most);

// The image as a sixel sequence (DCS ... ST); empty when encoding failed.
std::string EncodeSixel(const IndexedImage& image);

}  // namespace quivora
