#include "console/frame_picture.h"

#include "console/font.h"
#include "console/graphics_pointer.h"
#include "console/pc_palette.h"

namespace quivora {
namespace {

// How a text mode's cells are drawn: the font, and how many screen pixels
// each font pixel is wide (the 40-column mode doubles them).
struct TextCellLook {
  const Font* font;
  int widthFactor;
  // Scan lines of the underline cursor, as the BIOS sets it for the cell height.
  int cursorFirst;
  int cursorLast;
};

TextCellLook LookOfTextMode(const ModeInfo& mode) {
  if (mode.textRows == 25 && mode.textCols == 80) return {&Font8x16(), 1, 13, 14};
  return {&Font8x8(), mode.textCols == 40 ? 2 : 1, 6, 7};
}

void DrawText(const Frame& frame, FramePicture& picture) {
  const ModeInfo& mode = *frame.mode;
  const TextCellLook look = LookOfTextMode(mode);
  const int cellW = look.font->width * look.widthFactor;
  const int cellH = look.font->height;
  if (frame.cells.size() < static_cast<std::size_t>(mode.textRows * mode.textCols)) return;
  int pointerRow = 0;
  int pointerCol = 0;
  if (frame.pointerVisible && frame.pointerPlaced) PointerCell(frame, pointerRow, pointerCol);
  for (int row = 1; row <= mode.textRows; ++row) {
    for (int col = 1; col <= mode.textCols; ++col) {
      const Cell& cell = frame.cells[static_cast<std::size_t>((row - 1) * mode.textCols + (col - 1))];
      const std::uint8_t attr = (row == pointerRow && col == pointerCol) ? PointerCellAttr(cell.attr) : cell.attr;
      // Bit 7 is blink: the background has three bits, and the character is
      // drawn steadily (a blink would wake an idle program twice a second).
      const std::uint32_t fg = RgbOfPc(attr & 0x0F);
      const std::uint32_t bg = RgbOfPc((attr >> 4) & 0x07);
      const bool cursorHere = frame.cursorVisible && row == frame.cursorRow && col == frame.cursorCol;
      const auto glyph = look.font->glyph(cell.ch);
      const int left = (col - 1) * cellW;
      const int top = (row - 1) * cellH;
      for (int y = 0; y < cellH; ++y) {
        const bool cursorLine = cursorHere && y >= look.cursorFirst && y <= look.cursorLast;
        const std::uint8_t bits = glyph[static_cast<std::size_t>(y)];
        std::uint32_t* out = &picture.rgb[static_cast<std::size_t>((top + y) * picture.width + left)];
        for (int x = 0; x < cellW; ++x) {
          const bool on = cursorLine || (bits & (0x80 >> (x / look.widthFactor))) != 0;
          out[x] = on ? fg : bg;
        }
      }
    }
  }
}

void DrawGraphics(const Frame& frame, FramePicture& picture) {
  const ModeInfo& mode = *frame.mode;
  const std::vector<std::uint8_t> pixels = PixelsWithPointer(frame);
  if (pixels.size() < picture.rgb.size()) return;
  const std::vector<std::uint32_t> palette = PaletteOfMode(mode);
  for (std::size_t i = 0; i < picture.rgb.size(); ++i) {
    picture.rgb[i] = palette[pixels[i] % palette.size()];
  }
}

}  // namespace

void PictureSizeOfMode(const ModeInfo& mode, int& width, int& height) {
  if (mode.graphics) {
    width = mode.pixelWidth;
    height = mode.pixelHeight;
    return;
  }
  const TextCellLook look = LookOfTextMode(mode);
  width = mode.textCols * look.font->width * look.widthFactor;
  height = mode.textRows * look.font->height;
}

std::uint8_t PointerCellAttr(std::uint8_t attr) { return static_cast<std::uint8_t>(attr ^ 0x77); }

FramePicture PictureOfFrame(const Frame& frame) {
  FramePicture picture;
  if (frame.mode == nullptr) return picture;
  PictureSizeOfMode(*frame.mode, picture.width, picture.height);
  picture.rgb.assign(static_cast<std::size_t>(picture.width * picture.height), 0);
  if (frame.mode->graphics) {
    DrawGraphics(frame, picture);
  } else {
    DrawText(frame, picture);
  }
  return picture;
}

}  // namespace quivora
