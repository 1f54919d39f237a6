// Builds the grid of terminal cells that shows one console frame: text modes
// cell for cell, graphics modes as Unicode braille (2 x 4 dots per cell) in the
// pixels' colours with the text layer as real characters. Pure functions.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"
#include "console/backends/terminal/terminal_cells.h"

namespace quivora {

struct CellGrid {
  int rows = 0;
  int cols = 0;
  std::vector<TermCell> cells;  // rows x cols, row-major

  CellGrid() = default;
  CellGrid(int rowCount, int colCount) : rows(rowCount), cols(colCount), cells(static_cast<std::size_t>(rowCount * colCount)) {}
  TermCell& At(int row, int col) { return cells[static_cast<std::size_t>((row - 1) * cols + (col - 1))]; }
  const TermCell& At(int row, int col) const { return cells[static_cast<std::size_t>((row - 1) * cols + (col - 1))]; }
};

// The frame as the terminal shows it in character cells (text or graphics).
CellGrid ComposeFrame(const Frame& frame);

// The graphics framebuffer alone, as braille cells on the mode's text grid.
CellGrid ComposeGraphicsCells(const ModeInfo& mode, std::span<const std::uint8_t> pixels);

// A plain notice filling a terminal of the given size, lines centred.
CellGrid ComposeNotice(int rows, int cols, const std::vector<std::string>& lines);

}  // namespace quivora
