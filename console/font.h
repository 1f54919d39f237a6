// The PC's character glyphs, for text drawn into the graphics framebuffer.
// Built from the VGA console fonts embedded at build time (see docs/FONTS.md),
// indexed by code page 437 code.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace quivora {

struct Font {
  int width = 8;
  int height = 0;  // 8, 14 or 16 rows
  // 256 glyphs of `height` rows each; bit 7 of a row is the leftmost pixel.
  std::array<std::uint8_t, 256 * 16> rows{};

  std::span<const std::uint8_t> glyph(std::uint8_t ch) const {
    return std::span<const std::uint8_t>(rows).subspan(static_cast<std::size_t>(ch) * height,
                                                       static_cast<std::size_t>(height));
  }
};

const Font& Font8x8();
const Font& Font8x14();
const Font& Font8x16();

}  // namespace quivora
