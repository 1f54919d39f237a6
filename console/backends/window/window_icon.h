// The window's icon: the program's 48 x 48 desktop icon (program/icons,
// made by tools/make_icon.sh), embedded at build time so that the window
// shows it wherever the program was started from, installed or not. SDL
// sets one icon: the 48 x 48 one, which desktops scale; an installed
// program's desktop entry names the larger sizes too.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quivora {

// The icon's PNG file as built in.
std::span<const std::uint8_t> WindowIconPng();

struct IconPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // row-major, 4 bytes a pixel: red, green, blue, alpha
};

// The pixels of a PNG file, or nothing when it is not one libpng can read.
std::optional<IconPixels> DecodeIconPng(std::span<const std::uint8_t> png);

}  // namespace quivora
