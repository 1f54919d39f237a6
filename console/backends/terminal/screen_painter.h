// Turns successive cell grids into the bytes that bring the terminal from the
// last grid to the next: only cells that differ are sent, with cursor moves
// and colour changes kept to what they need. It remembers what the terminal
// shows, so a fresh surface (start, resize, return from suspend) must be
// announced with Invalidate().
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "console/backends/terminal/frame_cells.h"
#include "console/backends/terminal/glyph_output.h"

namespace quivora {

// Which runs of one character may go as the character and a repeat count
// (REP, CSI n b).
enum class Repetition : std::uint8_t {
  None,
  Ascii,  // runs of an ASCII character alone: tmux before 3.5 repeats no other
  All,
};

struct CursorState {
  bool visible = false;
  int row = 1;
  int col = 1;
  bool parked = false;  // hidden, yet moved to (row, col): a screen reader follows it
};

class ScreenPainter {
 public:
  explicit ScreenPainter(ColourDepth depth, GlyphOutput glyphs = {})
      : depth_(depth), glyphs_(std::move(glyphs)) {}

  // Whether runs of blanks may be erased (ECH) rather than written out: only
  // where the terminal erases in the current background.
  void SetErasing(bool erasing) { erasing_ = erasing; }
  // Which runs of one character may go as the character and a repeat count:
  // only where terminfo gives rep in that form, and only in UTF-8, where
  // every glyph is a character of its own.
  void SetRepeating(Repetition repetition) { repetition_ = repetition; }

  // Forget what the terminal shows: the next Paint clears and redraws all.
  void Invalidate();

  // Where the grid's top left cell goes on the terminal (1-based); a new
  // place clears and redraws all.
  void SetOrigin(int row, int col);

  // The grid is drawn from the origin; cursor positions are the grid's.
  std::string Paint(const CellGrid& grid, const CursorState& cursor);

 private:
  void MoveTo(std::string& out, int row, int col);
  // next: the cell written right after this one, if any.
  void SetColours(std::string& out, const TermCell& cell, const TermCell* next = nullptr);
  // Erases the run of blanks of one background that starts at a changed
  // cell, when it is long enough to be cheaper so; the cells it covered, or 0.
  int EraseRun(std::string& out, const CellGrid& grid, int row, int col);
  // Repeats the cell just written at (row, col) over the cells after it that
  // look the same, up to the last of them that changed, when that is cheaper
  // than writing them; the cells it covered, or 0.
  int RepeatRun(std::string& out, const CellGrid& grid, int row, int col);
  bool Repeats() const { return repetition_ != Repetition::None && glyphs_.Charset() == TerminalCharset::Utf8; }

  ColourDepth depth_;
  GlyphOutput glyphs_;
  bool erasing_ = true;
  Repetition repetition_ = Repetition::None;
  int originRow_ = 1;
  int originCol_ = 1;
  CellGrid shown_;
  bool valid_ = false;
  // What the terminal's cursor and colours are now; unknown after Invalidate.
  int cursorRow_ = 0;
  int cursorCol_ = 0;
  bool coloursKnown_ = false;
  TermCell colours_;
  int cursorVisible_ = -1;  // -1 unknown, else 0 / 1
};

}  // namespace quivora
