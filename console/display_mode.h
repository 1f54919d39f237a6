// The emulated PC's screen modes, as one table of data.
#pragma once

#include <cstdint>

namespace quivora {

enum class ScreenMode : std::uint8_t {
  Text80x25,
  Text80x43,
  Text40x25,
  Graphics1,   // 320 x 200, 4 colours (CGA palette 1), text 40 x 25 of 8 x 8 cells
  Graphics2,   // 640 x 200, 2 colours, text 80 x 25 of 8 x 8 cells
  Graphics9,   // 640 x 350, 16 colours, text 80 x 25 of 8 x 14 cells
  Graphics9Tall,  // 640 x 350, 16 colours, text 80 x 43 of 8 x 8 cells
};

struct ModeInfo {
  ScreenMode mode;
  bool graphics;
  int textRows;
  int textCols;
  int pixelWidth;   // 0 in text modes
  int pixelHeight;  // 0 in text modes
  int colours;      // pixel colours in graphics modes, 16 in text modes
  int cellWidth;    // pixel size of one character cell
  int cellHeight;
  int mouseMaxX;    // largest mouse coordinate the driver reports
  int mouseMaxY;
};

const ModeInfo& InfoOf(ScreenMode mode);

}  // namespace quivora
