#include "console/graphics_pointer.h"

#include <algorithm>

namespace quivora {

void PointerCell(const Frame& frame, int& row, int& col) {
  const ModeInfo& mode = *frame.mode;
  const int x = std::clamp(frame.pointerX, 0, mode.mouseMaxX);
  const int y = std::clamp(frame.pointerY, 0, mode.mouseMaxY);
  col = 1 + x * mode.textCols / (mode.mouseMaxX + 1);
  row = 1 + y * mode.textRows / (mode.mouseMaxY + 1);
}

std::vector<std::uint8_t> PixelsWithPointer(const Frame& frame) {
  const ModeInfo& mode = *frame.mode;
  std::vector<std::uint8_t> pixels(frame.pixels.begin(), frame.pixels.end());
  if (!mode.graphics || !frame.pointerVisible || !frame.pointerPlaced || frame.pointerMasks.size() < 32 ||
      pixels.size() < static_cast<std::size_t>(mode.pixelWidth * mode.pixelHeight)) {
    return pixels;
  }
  const std::uint8_t planes = static_cast<std::uint8_t>(mode.colours - 1);
  // Mouse coordinates are 640 wide in every mode.
  const int left = frame.pointerX * mode.pixelWidth / (mode.mouseMaxX + 1) - frame.pointerHotX;
  const int top = frame.pointerY - frame.pointerHotY;
  for (int row = 0; row < 16; ++row) {
    const int y = top + row;
    if (y < 0 || y >= mode.pixelHeight) continue;
    const std::uint16_t screenMask = frame.pointerMasks[static_cast<std::size_t>(row)];
    const std::uint16_t pointerMask = frame.pointerMasks[static_cast<std::size_t>(16 + row)];
    for (int bit = 0; bit < 16; ++bit) {
      const int x = left + bit;
      if (x < 0 || x >= mode.pixelWidth) continue;
      const std::uint16_t b = static_cast<std::uint16_t>(0x8000u >> bit);
      std::uint8_t& pixel = pixels[static_cast<std::size_t>(y * mode.pixelWidth + x)];
      pixel = static_cast<std::uint8_t>(((screenMask & b) ? pixel : 0) ^ ((pointerMask & b) ? planes : 0));
    }
  }
  return pixels;
}

void PlacePointerAt(const ModeInfo& mode, InputEvent report, Frame& frame) {
  if (report.row > 0) {
    const int cellWidth = mode.graphics ? mode.cellWidth * (640 / mode.pixelWidth) : 640 / mode.textCols;
    report.x = (report.col - 1) * cellWidth;
    report.y = (report.row - 1) * (mode.graphics ? mode.cellHeight : 8);
  }
  frame.pointerX = std::clamp(report.x, 0, mode.mouseMaxX);
  frame.pointerY = std::clamp(report.y, 0, mode.mouseMaxY);
  frame.pointerPlaced = true;
}

}  // namespace quivora
