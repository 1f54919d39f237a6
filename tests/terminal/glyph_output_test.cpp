// Characters in a terminal without UTF-8: the locale's own bytes, line
// drawing as terminfo gives it, the nearest ASCII, "?" for the rest; and a
// terminal without colours, which gets bold and reverse only.
#include "console/backends/terminal/glyph_output.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "base/cp437.h"
#include "console/backends/terminal/screen_painter.h"
#include "console/backends/terminal/terminal_cells.h"

namespace quivora {
namespace {

// xterm's and screen's line drawing as their terminfo entries give it
// (infocmp xterm, infocmp screen): shift out and in, and the VT100 pairs.
const LineDrawing kVt100{"``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "\x0e", "\x0f"};

std::string Out(GlyphOutput& output, std::u32string_view glyphs) {
  std::string out;
  for (const char32_t glyph : glyphs) output.Append(out, glyph);
  output.Finish(out);
  return out;
}

TEST(GlyphOutput, EachCharacterSetAndLineDrawing) {
  const struct {
    TerminalCharset charset;
    LineDrawing lines;
    std::u32string glyphs;
    std::string bytes;
  } cases[] = {
      {TerminalCharset::Utf8, kVt100, U"\u2554\u2550 \u00E9", "\u2554\u2550 \u00E9"},
      // Boxes, single and double, as the terminal's own lines, in one run.
      {TerminalCharset::Ascii, kVt100, U"\u250C\u2500\u2510", "\x0elqk\x0f"},
      {TerminalCharset::Ascii, kVt100, U"\u2554\u2550\u2557\u2551\u255A\u255D\u2560\u2563", "\x0elqkxmjtu\x0f"},
      {TerminalCharset::Ascii, kVt100, U"a\u2502b\u2502", "a\x0ex\x0f" "b\x0ex\x0f"},
      // Where the terminal has none, the nearest ASCII.
      {TerminalCharset::Ascii, LineDrawing{}, U"\u2554\u2550\u2557\u2551\u253C", "+-+|+"},
      {TerminalCharset::Ascii, kVt100, U"\u2588\u2580\u25A0", "###"},
      {TerminalCharset::Ascii, kVt100, U"\u2591\u2592\u2593", "\x0e" "aaa\x0f"},
      {TerminalCharset::Ascii, LineDrawing{}, U"\u2591\u2592\u2593", ":%#"},
      // Letters as their letter, symbols the set has not as "?".
      {TerminalCharset::Ascii, kVt100, U"\u00E9t\u00E9 \u00C7a \u00F1", "ete Ca n"},
      {TerminalCharset::Ascii, kVt100, U"\u263A\u00BD", "??"},
      {TerminalCharset::Ascii, kVt100, U"\u00B0\u00B1", "\x0e" "fg\x0f"},
      // Latin-1 has its own accented letters, degree and pound.
      {TerminalCharset::Latin1, kVt100, U"\u00E9\u00B0\u00A3\u00BD", "\xE9\xB0\xA3\xBD"},
      {TerminalCharset::Latin9, kVt100, U"\u00E9\u00BD", "\xE9?"},
      // Graphics in cells: braille as dots by where they lie.
      {TerminalCharset::Ascii, kVt100, U"\u2800\u2809\u28C0\u2847\u28FF", " '.:#"},
  };
  for (const auto& c : cases) {
    GlyphOutput output(c.charset, c.lines);
    EXPECT_EQ(Out(output, c.glyphs), c.bytes) << c.bytes;
  }
}

TEST(GlyphOutput, EveryPcCharacterIsOneByteOutsideUtf8) {
  GlyphOutput output(TerminalCharset::Ascii, kVt100);
  for (int code = 0; code < 256; ++code) {
    std::string out;
    output.Append(out, GlyphOfCp437(static_cast<std::uint8_t>(code)));
    output.Finish(out);
    std::string text;
    for (const char c : out) {
      if (c != '\x0e' && c != '\x0f') text += c;
    }
    ASSERT_EQ(text.size(), 1u) << "code " << code;
    EXPECT_GE(static_cast<unsigned char>(text[0]), 0x20) << "code " << code;
    EXPECT_LT(static_cast<unsigned char>(text[0]), 0x7F) << "code " << code;
  }
}

TEST(GlyphOutput, CharsetOfLocaleNames) {
  const struct {
    const char* name;
    TerminalCharset charset;
  } cases[] = {
      {"C", TerminalCharset::Ascii},          {"POSIX", TerminalCharset::Ascii},
      {"", TerminalCharset::Ascii},           {"C.UTF-8", TerminalCharset::Utf8},
      {"C.utf8", TerminalCharset::Utf8},      {"de_DE.UTF-8@euro", TerminalCharset::Utf8},
      {"en_US.UTF-8", TerminalCharset::Utf8},  // whether installed or not
      {"fr_FR.ISO-8859-1", TerminalCharset::Latin1},
      {"de_DE.ISO-8859-15@euro", TerminalCharset::Latin9},
      {"ru_RU.KOI8-R", TerminalCharset::Ascii},
  };
  for (const auto& c : cases) EXPECT_EQ(CharsetOfLocaleName(c.name), c.charset) << c.name;
  EXPECT_EQ(CharsetOfCodeset("ANSI_X3.4-1968"), TerminalCharset::Ascii);
  EXPECT_EQ(CharsetOfCodeset("ISO-8859-1"), TerminalCharset::Latin1);

  // LC_ALL before LC_CTYPE before LANG; none set is the C locale.
  const struct {
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    TerminalCharset charset;
  } environments[] = {
      {nullptr, nullptr, "C.UTF-8", TerminalCharset::Utf8},
      {"C", nullptr, "C.UTF-8", TerminalCharset::Ascii},
      {nullptr, "POSIX", "C.UTF-8", TerminalCharset::Ascii},
      {"", "C.UTF-8", "C", TerminalCharset::Utf8},
      {nullptr, nullptr, nullptr, TerminalCharset::Ascii},
  };
  const auto set = [](const char* name, const char* value) {
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, value, 1);
    }
  };
  for (const auto& e : environments) {
    set("LC_ALL", e.lcAll);
    set("LC_CTYPE", e.lcCtype);
    set("LANG", e.lang);
    EXPECT_EQ(CharsetOfEnvironment(), e.charset) << (e.lcAll ? e.lcAll : "-") << " " << (e.lcCtype ? e.lcCtype : "-")
                                                 << " " << (e.lang ? e.lang : "-");
  }
  unsetenv("LC_ALL");
  unsetenv("LC_CTYPE");
  setenv("LANG", "C.UTF-8", 1);
}

// Without colours the painter sends only plain, bold, reverse and blink:
// the monochrome scheme's bar (black on light grey) reverse, its selection
// (bright white on black) bold, the desktop (light grey on black) plain.
TEST(GlyphOutput, NoColourTerminalGetsNoColourSequences) {
  ScreenPainter painter(ColourDepth::None, GlyphOutput(TerminalCharset::Ascii, kVt100));
  CellGrid grid(2, 4);
  grid.At(1, 1) = TermCell{U'B', 0, 7, false};
  grid.At(1, 2) = TermCell{U'S', 15, 0, false};
  grid.At(1, 3) = TermCell{U'd', 7, 0, false};
  grid.At(1, 4) = TermCell{U'\u2500', 7, 0, true};
  grid.At(2, 1) = TermCell{U'y', 14, 1, false};  // yellow on blue, if a screen uses colours all the same
  const std::string out = painter.Paint(grid, CursorState{});
  // The parameters of every SGR sequence, in order.
  std::string params;
  for (std::size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
    const std::size_t end = out.find_first_not_of("0123456789;", at + 2);
    if (end != std::string::npos && out[end] == 'm') params += out.substr(at + 2, end - at - 2) + " ";
  }
  EXPECT_EQ(params, "0 0;7 0;1 0 0;5 0;1 0 ") << out;
  EXPECT_NE(out.find("\x1b[0;7mB\x1b[0;1mS\x1b[0md\x1b[0;5m\x0eq\x1b[2H\x1b[0;1m\x0fy"), std::string::npos) << out;
  EXPECT_EQ(SgrMonochrome(0, 7, false), "0;7");
  EXPECT_EQ(SgrMonochrome(7, 1, false), "0");
}

}  // namespace
}  // namespace quivora
