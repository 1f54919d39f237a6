// Display adapter code, menu colours and mouse flag, given to every menu,
// message box and pick list of the window toolkit.
#pragma once

#include <cstdint>

namespace quivora {

struct DisplayConfig {
  std::int16_t displayCode = 7;
  std::int16_t menuBarColor = 48;
  std::int16_t frameColor = 49;
  std::int16_t itemColor = 48;
  std::int16_t disabledItemColor = 52;
  std::int16_t highlightColor = 31;
  std::int16_t desktopColor = 30;
  std::int16_t mousePresent = 0;
};

// Adapter codes 3, 5 and 7 (colour CGA, EGA, VGA) show colour; the others
// are monochrome.
bool AdapterHasColour(int displayCode);

// The colour scheme for adapter codes 3, 5 and 7; the monochrome one otherwise
// (and whenever monochrome is forced).
DisplayConfig MakeDisplayConfig(int displayCode, bool forceMono, int mousePresent);

}  // namespace quivora
