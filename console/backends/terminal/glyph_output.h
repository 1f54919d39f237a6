// How the glyphs of a screen go out in the terminal's character set. A UTF-8
// locale takes them as they are; in any other (LANG=C, POSIX, ISO 8859) the
// characters that set has go as its bytes, line drawing as the terminal's
// own (terminfo acsc, switched on by smacs and off by rmacs), and the rest as
// the nearest ASCII: a corner as "+", an accented letter as its letter,
// anything else as "?". Screens always line up: every glyph stays one byte,
// one column.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quivora {

enum class TerminalCharset : std::uint8_t {
  Utf8,
  Latin1,  // ISO 8859-1
  Latin9,  // ISO 8859-15
  Ascii,   // US-ASCII, and every other character set: only ASCII is sure
};

// The character a byte of a single-byte set stands for (its own code in
// ISO 8859-1, and in US-ASCII too: what a terminal sends there above 127 is
// 8-bit meta, Alt+W as 0xF7).
char32_t UnicodeOfByte(TerminalCharset charset, unsigned char byte);

// The character set of a codeset name as nl_langinfo(CODESET) or a locale
// name gives it ("UTF-8", "utf8", "ISO-8859-1", "ANSI_X3.4-1968").
TerminalCharset CharsetOfCodeset(std::string_view codeset);

// The character set of the locale the environment names (LC_ALL, LC_CTYPE,
// LANG, the first one set; none is the C locale). A name that says UTF-8 is
// UTF-8 even where that locale is not installed: the terminal is what it says.
TerminalCharset CharsetOfEnvironment();

// The character set of a locale name ("C", "de_DE@euro", "en_US.UTF-8").
TerminalCharset CharsetOfLocaleName(std::string_view name);

struct LineDrawing {
  std::string acsc;   // pairs: a VT100 line-drawing character, the terminal's for it
  std::string smacs;  // enter line drawing; empty when the terminal has none
  std::string rmacs;  // leave it
};

class GlyphOutput {
 public:
  GlyphOutput() = default;  // UTF-8
  GlyphOutput(TerminalCharset charset, LineDrawing lineDrawing);

  TerminalCharset Charset() const { return charset_; }

  // Appends the bytes of one glyph (never a control character).
  void Append(std::string& out, char32_t glyph);
  // Ends line drawing if it is on, so that what follows reads as text.
  void Finish(std::string& out);
  // The terminal's line drawing state is unknown (a fresh surface).
  void Reset() { acsOn_ = false; }

 private:
  struct Encoded {
    char byte = '?';
    bool lineDrawing = false;
  };
  Encoded Encode(char32_t glyph) const;

  TerminalCharset charset_ = TerminalCharset::Utf8;
  LineDrawing lineDrawing_;
  bool acsOn_ = false;
  std::unordered_map<char32_t, Encoded> known_;
};

}  // namespace quivora
