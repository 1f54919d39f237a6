// Graphics frames for terminals with the kitty graphics protocol: a picture
// as 24-bit RGB, zlib-compressed and base64-coded in chunks of at most 4096
// characters, made row by row from the mode's own pixels (no copy of the
// scaled picture is ever held). A screen is one image the terminal keeps; what changes later
// goes as small images laid over it (every terminal with the protocol
// places images, not all of them edit one), so nothing flickers.
#pragma once

#include <string>

#include <cstdint>
#include <span>

#include "console/backends/terminal/sixel_image.h"
#include "console/display_mode.h"

namespace quivora {

// The query whose answer says the terminal speaks the protocol.
inline constexpr int kKittyQueryId = 31;
std::string KittyQuery();

// The framebuffer scaled to width x height (nearest pixel) and cut to rect
// (image pixels; beyond the image, the PC's black border), every pixel
// opaque, transmitted as image id and shown at the cursor, offset by
// (cellX, cellY) pixels inside the cell and stacked at z over images of
// lower z; the cursor stays where it is. It replaces an earlier image of
// the same id. Empty when rect is, or the pixels are not the mode's.
std::string KittyTransmit(const ModeInfo& mode, std::span<const std::uint8_t> pixels, int width, int height,
                          const PixelRect& rect, int id, int z, int cellX, int cellY);

// The image of this id and its data removed from the terminal.
std::string KittyDelete(int id);

}  // namespace quivora
