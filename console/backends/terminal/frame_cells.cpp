#include "console/backends/terminal/frame_cells.h"

#include <algorithm>
#include <array>

#include "console/graphics_pointer.h"
#include "console/pc_palette.h"

namespace quivora {

CellGrid ComposeGraphicsCells(const ModeInfo& mode, std::span<const std::uint8_t> pixels) {
  CellGrid grid(mode.textRows, mode.textCols);
  const int width = mode.pixelWidth;
  const int height = mode.pixelHeight;
  if (pixels.size() < static_cast<std::size_t>(width * height)) return grid;
  const auto pixelAt = [&](int x, int y) { return PcColourOfPixel(mode, pixels[static_cast<std::size_t>(y * width + x)]); };
  // How often each colour is on the whole screen: a cell's dots take the
  // rarest colour in it, so a thin curve keeps its colour where it crosses
  // a grid line (the grid's colour is everywhere, each curve's only on it).
  std::array<long, 16> onScreen{};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) ++onScreen[pixelAt(x, y)];
  }
  // Braille dot bits by (column, row) inside the cell.
  static constexpr std::uint8_t kDotBit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

  for (int row = 0; row < grid.rows; ++row) {
    const int y0 = row * height / grid.rows;
    const int y1 = (row + 1) * height / grid.rows;
    for (int col = 0; col < grid.cols; ++col) {
      const int x0 = col * width / grid.cols;
      const int x1 = (col + 1) * width / grid.cols;
      std::array<int, 16> count{};
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) ++count[pixelAt(x, y)];
      }
      // The commonest colour is the cell's background, the rarest on the
      // screen of the others the dots'.
      int bg = 0;
      for (int c = 1; c < 16; ++c) {
        if (count[c] > count[bg]) bg = c;
      }
      int fg = -1;
      for (int c = 0; c < 16; ++c) {
        if (c != bg && count[c] > 0 && (fg < 0 || onScreen[c] < onScreen[fg])) fg = c;
      }
      TermCell& cell = grid.At(row + 1, col + 1);
      cell.bg = static_cast<std::uint8_t>(bg);
      if (fg < 0) {
        cell.fg = static_cast<std::uint8_t>(bg);
        continue;
      }
      std::uint8_t dots = 0;
      for (int dy = 0; dy < 4; ++dy) {
        const int sy0 = y0 + dy * (y1 - y0) / 4;
        const int sy1 = std::max(sy0 + 1, y0 + (dy + 1) * (y1 - y0) / 4);
        for (int dx = 0; dx < 2; ++dx) {
          const int sx0 = x0 + dx * (x1 - x0) / 2;
          const int sx1 = std::max(sx0 + 1, x0 + (dx + 1) * (x1 - x0) / 2);
          bool on = false;
          for (int y = sy0; y < std::min(sy1, y1) && !on; ++y) {
            for (int x = sx0; x < std::min(sx1, x1) && !on; ++x) on = pixelAt(x, y) != bg;
          }
          if (on) dots |= kDotBit[dy][dx];
        }
      }
      cell.glyph = static_cast<char32_t>(0x2800 + dots);
      cell.fg = static_cast<std::uint8_t>(fg);
    }
  }
  return grid;
}

CellGrid ComposeFrame(const Frame& frame) {
  const ModeInfo& mode = *frame.mode;
  CellGrid grid;
  const std::size_t cellCount = static_cast<std::size_t>(mode.textRows * mode.textCols);
  if (mode.graphics) {
    grid = ComposeGraphicsCells(mode, PixelsWithPointer(frame));
    if (frame.cells.size() >= cellCount && frame.textLayer.size() >= cellCount) {
      for (std::size_t i = 0; i < cellCount; ++i) {
        if (frame.textLayer[i] == 0) continue;
        // Text over graphics: the printed colour on the mode's colour 0.
        grid.cells[i] = TermCell{GlyphOfCp437(frame.cells[i].ch),
                                 PcColourOfPixel(mode, frame.cells[i].attr & 0x0F),
                                 PcColourOfPixel(mode, 0), false};
      }
    }
    return grid;
  }
  grid = CellGrid(mode.textRows, mode.textCols);
  if (frame.cells.size() < cellCount) return grid;
  for (std::size_t i = 0; i < cellCount; ++i) {
    const Cell& cell = frame.cells[i];
    grid.cells[i] = TermCell{GlyphOfCp437(cell.ch), static_cast<std::uint8_t>(cell.attr & 0x0F),
                             static_cast<std::uint8_t>((cell.attr >> 4) & 0x07), (cell.attr & 0x80) != 0};
  }
  if (frame.pointerVisible && frame.pointerPlaced) {
    int row = 1;
    int col = 1;
    PointerCell(frame, row, col);
    TermCell& cell = grid.At(row, col);
    std::swap(cell.fg, cell.bg);
  }
  return grid;
}

CellGrid ComposeNotice(int rows, int cols, const std::vector<std::string>& lines) {
  CellGrid grid(std::max(rows, 1), std::max(cols, 1));
  const int top = std::max(1, (grid.rows - static_cast<int>(lines.size())) / 2 + 1);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int row = top + static_cast<int>(i);
    if (row > grid.rows) break;
    const std::string& line = lines[i];
    const int left = std::max(1, (grid.cols - static_cast<int>(line.size())) / 2 + 1);
    for (std::size_t k = 0; k < line.size() && left + static_cast<int>(k) <= grid.cols; ++k) {
      grid.At(row, left + static_cast<int>(k)).glyph = GlyphOfCp437(static_cast<std::uint8_t>(line[k]));
    }
  }
  return grid;
}

}  // namespace quivora
