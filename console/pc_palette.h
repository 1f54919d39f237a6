// The PC's colours, for every back end and every picture made of the screen:
// the sixteen colours of the text attributes and the 16-colour graphics
// mode, and the colour each pixel value shows in every graphics mode.
#pragma once

#include <cstdint>
#include <vector>

#include "console/display_mode.h"

namespace quivora {

// The PC's own red, green and blue of a colour 0..15 (0xRRGGBB).
std::uint32_t RgbOfPc(std::uint8_t pc);

// The PC colour (0..15) a pixel value shows in a graphics mode: CGA palette 1
// in the 4-colour mode, black and white in the 2-colour mode.
std::uint8_t PcColourOfPixel(const ModeInfo& mode, std::uint8_t pixel);

// 0xRRGGBB of each pixel value of a graphics mode (empty in text modes).
std::vector<std::uint32_t> PaletteOfMode(const ModeInfo& mode);

}  // namespace quivora
