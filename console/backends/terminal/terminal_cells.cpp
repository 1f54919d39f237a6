#include "console/backends/terminal/terminal_cells.h"

#include <array>

#include "console/cp437.h"

namespace quivora {

char32_t GlyphOfCp437(std::uint8_t code) {
  const char32_t glyph = kCp437ToUnicode[code];
  // C0, DEL and C1 controls would act on the terminal instead of showing.
  if (glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) return U' ';
  return glyph;
}

std::uint8_t AnsiOfPc(std::uint8_t pc) {
  const std::uint8_t red = (pc >> 2) & 1;
  const std::uint8_t blue = pc & 1;
  return static_cast<std::uint8_t>((pc & 0x0A) | (blue << 2) | red);
}

std::uint32_t RgbOfPc(std::uint8_t pc) {
  static constexpr std::array<std::uint32_t, 16> kPalette = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
  };
  return kPalette[pc & 0x0F];
}

namespace {

std::string Sgr(std::uint8_t pc, ColourDepth depth, int normalBase, int brightBase, int trueLead) {
  if (depth == ColourDepth::TrueColour) {
    const std::uint32_t rgb = RgbOfPc(pc);
    return std::to_string(trueLead) + ";2;" + std::to_string((rgb >> 16) & 0xFF) + ";" +
           std::to_string((rgb >> 8) & 0xFF) + ";" + std::to_string(rgb & 0xFF);
  }
  const std::uint8_t ansi = AnsiOfPc(pc & 0x0F);
  return std::to_string(ansi < 8 ? normalBase + ansi : brightBase + ansi - 8);
}

}  // namespace

std::string SgrForeground(std::uint8_t pc, ColourDepth depth) { return Sgr(pc, depth, 30, 90, 38); }
std::string SgrBackground(std::uint8_t pc, ColourDepth depth) { return Sgr(pc, depth, 40, 100, 48); }

}  // namespace quivora
