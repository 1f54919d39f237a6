#include "console/backends/terminal/screen_painter.h"

#include "base/cp437.h"

namespace quivora {

namespace {
// Up to this many unchanged cells in the current colours are rewritten
// rather than jumped over: a cursor move costs about as much.
constexpr int kMaxRewrite = 4;
// A run of changed blanks of one background is erased (ECH, in the current
// background) rather than written out when it is at least this long: at the
// end of a row, or before more changes there (which then need a move).
constexpr int kMinEraseAtEnd = 6;
constexpr int kMinEraseBefore = 14;
}  // namespace

int ScreenPainter::EraseRun(std::string& out, const CellGrid& grid, int row, int col) {
  const TermCell& first = grid.At(row, col);
  if (!erasing_ || first.glyph != U' ') return 0;
  int end = col;
  int changed = 0;
  while (end <= grid.cols) {
    const TermCell& cell = grid.At(row, end);
    if (cell.glyph != U' ' || cell.bg != first.bg || cell.blink != first.blink) break;
    if (!(cell == shown_.At(row, end))) ++changed;
    ++end;
  }
  bool moreAfter = false;
  for (int c = end; c <= grid.cols && !moreAfter; ++c) moreAfter = !(grid.At(row, c) == shown_.At(row, c));
  if (changed < (moreAfter ? kMinEraseBefore : kMinEraseAtEnd)) return 0;
  MoveTo(out, row, col);
  SetColours(out, first);
  out += "\x1b[";
  out += std::to_string(end - col);
  out += 'X';
  for (int c = col; c < end; ++c) shown_.At(row, c) = grid.At(row, c);
  // The cursor stays where the erasing began.
  return end - col;
}

int ScreenPainter::RepeatRun(std::string& out, const CellGrid& grid, int row, int col) {
  if (!Repeats()) return 0;
  const TermCell& first = grid.At(row, col);
  if (repetition_ == Repetition::Ascii && first.glyph >= 0x80) return 0;
  // What the terminal shows of a cell: a blank shows no foreground.
  const auto looksSame = [&](const TermCell& cell) {
    return cell.glyph == first.glyph && cell.bg == first.bg && cell.blink == first.blink &&
           (cell.fg == first.fg || cell.glyph == U' ');
  };
  int last = col;
  for (int c = col + 1; c <= grid.cols && looksSame(grid.At(row, c)); ++c) {
    if (!(grid.At(row, c) == shown_.At(row, c))) last = c;
  }
  const int count = last - col;
  if (count == 0) return 0;
  std::string glyph;
  AppendUtf8(glyph, first.glyph);
  std::string repeat = "\x1b[";
  repeat += std::to_string(count);
  repeat += 'b';
  if (repeat.size() >= glyph.size() * static_cast<std::size_t>(count)) return 0;
  out += repeat;
  for (int c = col + 1; c <= last; ++c) shown_.At(row, c) = grid.At(row, c);
  return count;
}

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
  std::string absolute = "\x1b[";
  const int termRow = row + originRow_ - 1;
  const int termCol = col + originCol_ - 1;
  if (termRow != 1 || termCol != 1) {
    absolute += std::to_string(termRow);
    if (termCol != 1) {
      absolute += ';';
      absolute += std::to_string(termCol);
    }
  }
  absolute += 'H';
  // From a known place on this row or the one above, a relative move is
  // often shorter: a line feed (the terminal is in raw mode, so it only goes
  // down, and within the grid it never scrolls) and a move along the row.
  std::string relative;
  if (cursorRow_ >= 1 && cursorCol_ >= 1 && (row == cursorRow_ || row == cursorRow_ + 1)) {
    if (row == cursorRow_ + 1) relative += '\n';
    const auto along = [&](int from) {
      std::string move;
      if (col > from) move = "\x1b[" + (col - from > 1 ? std::to_string(col - from) : "") + "C";
      if (col < from) move = "\x1b[" + (from - col > 1 ? std::to_string(from - col) : "") + "D";
      return move;
    };
    std::string moveAlong = along(cursorCol_);
    // Or back to the terminal's first column first.
    // Appended piece by piece: GCC 12's -Wrestrict false alarm.
    std::string fromStart = "\r";
    if (termCol > 1) {
      fromStart += "\x1b[";
      if (termCol > 2) fromStart += std::to_string(termCol - 1);
      fromStart += 'C';
    }
    relative += fromStart.size() < moveAlong.size() ? fromStart : moveAlong;
  }
  out += !relative.empty() && relative.size() < absolute.size() ? relative : absolute;
  cursorRow_ = row;
  cursorCol_ = col;
}

void ScreenPainter::SetColours(std::string& out, const TermCell& cell, const TermCell* next) {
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
    // A blank shows no foreground: the current one is kept, or, where the
    // blank changes the background anyway, the one the next cell written
    // needs is taken in the same sequence.
    std::uint8_t fg = cell.glyph == U' ' ? colours_.fg : cell.fg;
    const bool bgChanges = cell.bg != colours_.bg || cell.blink != colours_.blink;
    if (cell.glyph == U' ' && bgChanges && next != nullptr && next->glyph != U' ' && next->bg == cell.bg &&
        next->blink == cell.blink) {
      fg = next->fg;
    }
    if (fg != colours_.fg) add(SgrForeground(fg, depth_));
    if (cell.bg != colours_.bg) add(SgrBackground(cell.bg, depth_));
    if (cell.blink != colours_.blink) add(cell.blink ? "5" : "25");
    if (!params.empty()) out += "\x1b[" + params + "m";
    colours_ = cell;
    colours_.fg = fg;
    return;
  }
  out += "\x1b[" + params + "m";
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
    return coloursKnown_ && (cell.fg == colours_.fg || cell.glyph == U' ') && cell.bg == colours_.bg &&
           cell.blink == colours_.blink;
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
      // Where runs can be repeated, blanks are too: written, they need no bce.
      if (const int erased = Repeats() ? 0 : EraseRun(out, grid, row, col); erased > 0) {
        col += erased;
        continue;
      }
      MoveTo(out, row, col);
      const TermCell& cell = grid.At(row, col);
      const bool nextWritten = col < grid.cols && !(grid.At(row, col + 1) == shown_.At(row, col + 1));
      SetColours(out, cell, nextWritten ? &grid.At(row, col + 1) : nullptr);
      glyphs_.Append(out, cell.glyph);
      shown_.At(row, col) = cell;
      col += RepeatRun(out, grid, row, col);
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
