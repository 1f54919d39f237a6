// Where the terminal's cursor goes for a frame. A screen reader speaks the
// line under the cursor, so while the program waits on a menu, a list or a
// field, the cursor sits on the selected item, hidden where the screen hides
// it; nothing visible changes.
#pragma once

#include "console/backend.h"
#include "console/backends/terminal/screen_painter.h"

namespace quivora {

// The console's cursor where it shows; else the focus of the question asked
// (Frame::ask), hidden; else nowhere in particular. Text modes only: a
// graphics screen shows no cursor.
CursorState CursorOfFrame(const Frame& frame);

}  // namespace quivora
