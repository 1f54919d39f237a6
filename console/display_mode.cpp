#include "console/display_mode.h"

#include <array>

namespace quivora {

namespace {

// The mouse driver reports x in 0..639 in every mode (the 320-wide mode
// doubles it); y runs over the pixel rows, or text rows x 8 in text modes.
constexpr std::array<ModeInfo, 7> kModes = {{
    {ScreenMode::Text80x25, false, 25, 80, 0, 0, 16, 8, 16, 639, 199},
    {ScreenMode::Text80x43, false, 43, 80, 0, 0, 16, 8, 8, 639, 343},
    {ScreenMode::Text40x25, false, 25, 40, 0, 0, 16, 8, 16, 639, 199},
    {ScreenMode::Graphics1, true, 25, 40, 320, 200, 4, 8, 8, 639, 199},
    {ScreenMode::Graphics2, true, 25, 80, 640, 200, 2, 8, 8, 639, 199},
    {ScreenMode::Graphics9, true, 25, 80, 640, 350, 16, 8, 14, 639, 349},
    {ScreenMode::Graphics9Tall, true, 43, 80, 640, 350, 16, 8, 8, 639, 349},
}};

}  // namespace

const ModeInfo& InfoOf(ScreenMode mode) {
  return kModes[static_cast<std::size_t>(mode)];
}

}  // namespace quivora
