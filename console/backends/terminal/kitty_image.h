// Graphics frames for terminals with the kitty graphics protocol: a picture
// as 24-bit RGB, zlib-compressed and base64-coded in chunks of at most 4096
// characters, sent as one image the terminal keeps; a changed part replaces
// that rectangle of the image in place, so nothing flickers.
#pragma once

#include <string>

#include "console/backends/terminal/sixel_image.h"

namespace quivora {

// The query whose answer says the terminal speaks the protocol.
inline constexpr int kKittyQueryId = 31;
std::string KittyQuery();

// The image, transmitted as image id and shown at the cursor (offset by
// (cellX, cellY) pixels inside the cell), the cursor left where it is. It
// replaces an earlier image of the same id.
std::string KittyTransmit(const IndexedImage& image, int id, int cellX, int cellY);

// A part of the shown image replaced by this one, its top left at (x, y).
std::string KittyEdit(const IndexedImage& part, int id, int x, int y);

// The image and its data removed from the terminal.
std::string KittyDelete(int id);

}  // namespace quivora
