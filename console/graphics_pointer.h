// The mouse pointer as the mouse driver shows it, for every back end and
// picture of the screen: the reverse-video cell in text modes, the masked
// shape in the pixels of graphics modes.
#pragma once

#include <cstdint>
#include <vector>

#include "console/backend.h"

namespace quivora {

// The text cell (1-based) under the mouse pointer of a frame.
void PointerCell(const Frame& frame, int& row, int& col);

// The graphics framebuffer with the mouse pointer drawn in, as the mouse
// driver draws it (screen mask ANDed, pointer mask XORed), when it is shown
// and the mouse has reported where it is.
std::vector<std::uint8_t> PixelsWithPointer(const Frame& frame);

// Puts the frame's pointer where a mouse report (already translated into
// the frame's mode) says it is: in text modes at the top left of its cell.
void PlacePointerAt(const ModeInfo& mode, InputEvent report, Frame& frame);

}  // namespace quivora
