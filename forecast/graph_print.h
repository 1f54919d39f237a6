// The graph screen on an 8-pin dot-matrix printer: Epson ESC/P bit-image
// graphics, the screen turned a quarter turn so that its long side runs down
// the page, colours as dot patterns of different density.
#pragma once

#include "console/console.h"

namespace quivora {

// Sends the graphics screen on display to the console's printer, one byte at
// a time with the status read after each; stops at the first byte whose
// status fails (that byte was sent). True when every byte was taken. A screen
// in a text mode has no pixels to print: nothing is sent and the result is
// false. The caller sends the closing form feed.
bool PrintGraphScreen(Console& con);

}  // namespace quivora
