#include "console/backends/terminal/screen_painter.h"


namespace quivora {

namespace {
// Up to this many unchanged cells in the current colours are rewritten
// rather than jumped over: a cursor move costs about as much.
constexpr int kMaxRewrite = 4;
}  // namespace

void ScreenPainter::Invalidate() {
  valid_ = false;
  glyphs_.Reset();
  coloursKnown_ = false;
  cursorRow_ = 0;
  cursorVisible_ = -1;
}

void ScreenPainter::SetOrigin(int row, int col) {
  if (row == originRow_ && col == originCol_) return;
  originRow_ = row;
  originCol_ = col;
  Invalidate();
}

void ScreenPainter::MoveTo(std::string& out, int row, int col) {
  if (row == cursorRow_ && col == cursorCol_) return;
  cursorRow_ = row;
  cursorCol_ = col;
  row += originRow_ - 1;
  col += originCol_ - 1;
  out += "\x1b[";
  if (row != 1 || col != 1) {
    out += std::to_string(row);
    if (col != 1) {
      out += ';';
      out += std::to_string(col);
    }
  }
  out += 'H';
}

void ScreenPainter::SetColours(std::string& out, const TermCell& cell) {
  if (depth_ == ColourDepth::None) {
    const bool same = coloursKnown_ && cell.fg == colours_.fg && cell.bg == colours_.bg && cell.blink == colours_.blink;
    if (!same) out += "\x1b[" + SgrMonochrome(cell.fg, cell.bg, cell.blink) + "m";
    colours_ = cell;
    coloursKnown_ = true;
    return;
  }
  std::string params;
  const auto add = [&](const std::string& p) {
    if (!params.empty()) params += ';';
    params += p;
  };
  if (!coloursKnown_) {
    params.push_back('0');
    add(SgrForeground(cell.fg, depth_));
    add(SgrBackground(cell.bg, depth_));
    if (cell.blink) add("5");
  } else {
    if (cell.fg != colours_.fg) add(SgrForeground(cell.fg, depth_));
    if (cell.bg != colours_.bg) add(SgrBackground(cell.bg, depth_));
    if (cell.blink != colours_.blink) add(cell.blink ? "5" : "25");
  }
  if (!params.empty()) out += "\x1b[" + params + "m";
  colours_ = cell;
  coloursKnown_ = true;
}

std::string ScreenPainter::Paint(const CellGrid& grid, const CursorState& cursor) {
  std::string out;
  if (!valid_ || shown_.rows != grid.rows || shown_.cols != grid.cols) {
    // A fresh surface: clear it (also beyond the grid) in the default colours.
    out += "\x1b[0m\x1b[2J";
    coloursKnown_ = false;
    cursorRow_ = 0;
    shown_ = CellGrid(grid.rows, grid.cols);
    for (TermCell& cell : shown_.cells) cell.glyph = 0;  // matches no real cell
    valid_ = true;
  }
  const auto cellsMatchColours = [&](const TermCell& cell) {
    return coloursKnown_ && cell.fg == colours_.fg && cell.bg == colours_.bg && cell.blink == colours_.blink;
  };
  for (int row = 1; row <= grid.rows; ++row) {
    int col = 1;
    while (col <= grid.cols) {
      if (grid.At(row, col) == shown_.At(row, col)) {
        ++col;
        continue;
      }
      // Bridge a short run of unchanged cells when that is cheaper than a jump.
      if (cursorRow_ == row && cursorCol_ >= 1 && cursorCol_ < col && col - cursorCol_ <= kMaxRewrite) {
        bool bridge = true;
        for (int c = cursorCol_; c < col && bridge; ++c) bridge = cellsMatchColours(grid.At(row, c));
        if (bridge) {
          for (int c = cursorCol_; c < col; ++c) glyphs_.Append(out, grid.At(row, c).glyph);
          cursorCol_ = col;
        }
      }
      MoveTo(out, row, col);
      const TermCell& cell = grid.At(row, col);
      SetColours(out, cell);
      glyphs_.Append(out, cell.glyph);
      shown_.At(row, col) = cell;
      // Past the last column the terminal's cursor position is uncertain
      // (pending wrap), so the next cell is always reached with a move.
      cursorCol_ = col < grid.cols ? col + 1 : 0;
      ++col;
    }
  }
  glyphs_.Finish(out);
  const int wantVisible = cursor.visible ? 1 : 0;
  if (cursor.visible || cursor.parked) MoveTo(out, cursor.row, cursor.col);
  if (wantVisible != cursorVisible_) {
    out += cursor.visible ? "\x1b[?25h" : "\x1b[?25l";
    cursorVisible_ = wantVisible;
  }
  return out;
}

}  // namespace quivora
