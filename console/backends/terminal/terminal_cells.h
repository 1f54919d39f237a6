// What one terminal cell shows, and how PC characters and colours become
// terminal output: code page 437 through one table, the 16 PC colours through
// one table (the PC's red and blue bits are swapped relative to ANSI).
#pragma once

#include <cstdint>
#include <string>

namespace quivora {

struct TermCell {
  char32_t glyph = U' ';
  std::uint8_t fg = 7;   // PC colour 0..15
  std::uint8_t bg = 0;   // PC colour 0..15
  bool blink = false;
  bool operator==(const TermCell&) const = default;
};

enum class ColourDepth : std::uint8_t {
  Ansi16,     // SGR 30-37 / 90-97 and 40-47 / 100-107
  Cube256,    // the nearest fixed entries of the 256-colour palette, SGR 38;5 and 48;5
  TrueColour, // exact PC colours with SGR 38;2 and 48;2
  None,       // no colours (terminfo gives none): bold and reverse as a monochrome monitor shows them
};

// The glyph shown for a code page 437 character. Never a control character,
// so screen contents cannot carry escape sequences to the terminal.
char32_t GlyphOfCp437(std::uint8_t code);

// The ANSI colour number (0..15) of a PC colour (0..15).
std::uint8_t AnsiOfPc(std::uint8_t pc);

// The entry of the 256-colour palette (16..255, the colour cube and grey
// ramp, which themes leave alone) nearest to a PC colour (0..15).
std::uint8_t Xterm256OfPc(std::uint8_t pc);

// The colour depth to use: none when terminfo gives no colours (a VT100),
// else truecolour when COLORTERM announces it, the 256-colour palette when
// terminfo gives 256 colours or more, else the 16 ANSI colours.
ColourDepth ColourDepthOf(const char* colorterm, int terminfoColours);

// SGR parameters of a cell on a terminal without colours, from "0": reverse
// where the background is the lighter, bold for a bright foreground (light
// grey on black is plain, black on light grey reverse, white bold).
std::string SgrMonochrome(std::uint8_t fg, std::uint8_t bg, bool blink);

// SGR parameters (no ESC [ or m) that set the foreground or background.
std::string SgrForeground(std::uint8_t pc, ColourDepth depth);
std::string SgrBackground(std::uint8_t pc, ColourDepth depth);

}  // namespace quivora
