/*
 * Turns a pixel value into RGB in two steps, first to a colour number 0..15 chosen by the mode,
 * then through one shared sixteen-entry table.
 */
#include "console/pc_palette.h"

#include <array>

namespace quivora {

std::uint32_t RgbOfPc(std::uint8_t pc) {
  static constexpr std::array<std::uint32_t, 16> kPalette = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
  };
  // The mask keeps the index inside the table: 0x1F reads entry 15.
  return kPalette[pc & 0x0F];
}

std::uint8_t PcColourOfPixel(const ModeInfo& mode, std::uint8_t pixel) {
  if (mode.colours == 4) {
    static constexpr std::array<std::uint8_t, 4> kPalette1 = {0, 11, 13, 15};
    // Higher bits are dropped, so pixel 6 counts as 2 and shows colour 13.
    return kPalette1[pixel & 3];
  }
  if (mode.colours == 2) return (pixel & 1) ? 15 : 0;
  return pixel & 0x0F;
}

std::vector<std::uint32_t> PaletteOfMode(const ModeInfo& mode) {
  std::vector<std::uint32_t> palette;
  if (!mode.graphics) return palette;
  for (int i = 0; i < mode.colours; ++i) palette.push_back(RgbOfPc(PcColourOfPixel(mode, static_cast<std::uint8_t>(i))));
  return palette;
}

}  // namespace quivora
