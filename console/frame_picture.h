// A frame as the PC's monitor showed it, pixel for pixel: text modes drawn
// with the PC fonts, graphics modes at their own resolution, in the PC's own
// colours, with the text cursor and the mouse pointer as the PC drew them.
// Back ends that show pixels (a desktop window) present this picture, and
// tests compare what they show against it.
#pragma once

#include <cstdint>
#include <vector>

#include "console/backend.h"

namespace quivora {

struct FramePicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;  // width x height, row-major, 0xRRGGBB
  std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
};

// The picture's size for a mode: 80 x 25 text in 8 x 16 cells (640 x 400),
// 80 x 43 in 8 x 8 (640 x 344), 40 x 25 in 8 x 8 doubled across (640 x 200),
// graphics modes at their pixel size.
void PictureSizeOfMode(const ModeInfo& mode, int& width, int& height);

// The attribute of the cell under the text-mode mouse pointer: the mouse
// driver's software pointer keeps the character and inverts the foreground
// and background colours (attribute XOR 77 hex), keeping intensity and blink.
std::uint8_t PointerCellAttr(std::uint8_t attr);

FramePicture PictureOfFrame(const Frame& frame);

}  // namespace quivora
