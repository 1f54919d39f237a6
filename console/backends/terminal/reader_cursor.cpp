#include "console/backends/terminal/reader_cursor.h"

#include <algorithm>

#include "console/screen_words.h"

namespace quivora {

CursorState CursorOfFrame(const Frame& frame) {
  CursorState cursor;
  if (frame.mode == nullptr || frame.mode->graphics) return cursor;
  const ModeInfo& mode = *frame.mode;
  cursor.visible = frame.cursorVisible;
  cursor.row = std::clamp(frame.cursorRow, 1, mode.textRows);
  cursor.col = std::clamp(frame.cursorCol, 1, mode.textCols);
  if (!cursor.visible && frame.ask != nullptr && frame.ask->focusRow > 0 && frame.ask->focusCol > 0) {
    cursor.parked = true;
    cursor.row = std::min(frame.ask->focusRow, mode.textRows);
    cursor.col = std::min(frame.ask->focusCol, mode.textCols);
  }
  return cursor;
}

}  // namespace quivora
