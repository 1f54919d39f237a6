#include "console/backends/terminal/terminal_cells.h"

#include <array>
#include <string_view>

#include "base/cp437.h"
#include "console/pc_palette.h"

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

std::uint8_t Xterm256OfPc(std::uint8_t pc) {
  // Cube levels 0, 95, 135, 175, 215, 255 and greys 8 + 10 k: 0xAA is nearest
  // 175, 0x55 nearest 95; the two greys are nearer grey-ramp entries.
  static constexpr std::array<std::uint8_t, 16> kTable = {
      16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231,
  };
  return kTable[pc & 0x0F];
}

ColourDepth ColourDepthOf(const char* colorterm, int terminfoColours) {
  if (terminfoColours <= 0) return ColourDepth::None;
  if (colorterm != nullptr) {
    const std::string_view value(colorterm);
    if (value.find("truecolor") != std::string_view::npos || value.find("24bit") != std::string_view::npos) {
      return ColourDepth::TrueColour;
    }
  }
  return terminfoColours >= 256 ? ColourDepth::Cube256 : ColourDepth::Ansi16;
}

namespace {

std::string Sgr(std::uint8_t pc, ColourDepth depth, int normalBase, int brightBase, int trueLead) {
  if (depth == ColourDepth::TrueColour) {
    const std::uint32_t rgb = RgbOfPc(pc);
    return std::to_string(trueLead) + ";2;" + std::to_string((rgb >> 16) & 0xFF) + ";" +
           std::to_string((rgb >> 8) & 0xFF) + ";" + std::to_string(rgb & 0xFF);
  }
  if (depth == ColourDepth::Cube256) return std::to_string(trueLead) + ";5;" + std::to_string(Xterm256OfPc(pc));
  const std::uint8_t ansi = AnsiOfPc(pc & 0x0F);
  return std::to_string(ansi < 8 ? normalBase + ansi : brightBase + ansi - 8);
}

}  // namespace

std::string SgrMonochrome(std::uint8_t fg, std::uint8_t bg, bool blink) {
  // Green weighs most in how light a colour looks.
  const auto lightness = [](std::uint8_t pc) {
    const std::uint32_t rgb = RgbOfPc(pc);
    return 2 * ((rgb >> 16) & 0xFF) + 5 * ((rgb >> 8) & 0xFF) + (rgb & 0xFF);
  };
  std::string params = "0";
  if (lightness(bg) > lightness(fg)) {
    params += ";7";
  } else if (fg >= 8) {
    params += ";1";
  }
  if (blink) params += ";5";
  return params;
}

std::string SgrForeground(std::uint8_t pc, ColourDepth depth) { return Sgr(pc, depth, 30, 90, 38); }
std::string SgrBackground(std::uint8_t pc, ColourDepth depth) { return Sgr(pc, depth, 40, 100, 48); }

}  // namespace quivora
