#include "console/backends/terminal/glyph_output.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

#include <langinfo.h>
#include <locale.h>

#include "base/cp437.h"

namespace quivora {

namespace {

std::string Normalised(std::string_view codeset) {
  std::string out;
  for (const char c : codeset) {
    if (c != '-' && c != '_') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// ISO 8859-15 is ISO 8859-1 but for these eight places.
constexpr std::pair<char32_t, unsigned char> kLatin9Changes[] = {
    {U'\u20AC', 0xA4}, {U'\u0160', 0xA6}, {U'\u0161', 0xA8}, {U'\u017D', 0xB4},
    {U'\u017E', 0xB8}, {U'\u0152', 0xBC}, {U'\u0153', 0xBD}, {U'\u0178', 0xBE},
};
constexpr unsigned char kLatin9Replaced[] = {0xA4, 0xA6, 0xA8, 0xB4, 0xB8, 0xBC, 0xBD, 0xBE};

// The byte of a glyph in a single-byte character set, 0 when it has none.
unsigned char ByteIn(TerminalCharset charset, char32_t glyph) {
  if (glyph < 0x80) return static_cast<unsigned char>(glyph);
  if (charset == TerminalCharset::Latin9) {
    for (const auto& [cp, byte] : kLatin9Changes) {
      if (cp == glyph) return byte;
    }
    if (std::find(std::begin(kLatin9Replaced), std::end(kLatin9Replaced), glyph) != std::end(kLatin9Replaced)) {
      return 0;
    }
  }
  if ((charset == TerminalCharset::Latin1 || charset == TerminalCharset::Latin9) && glyph >= 0xA0 && glyph <= 0xFF) {
    return static_cast<unsigned char>(glyph);
  }
  return 0;
}

// The VT100 line-drawing character nearest a glyph (the double and mixed
// lines of the PC's boxes as single ones), 0 for none.
char Vt100LineDrawing(char32_t glyph) {
  if (glyph >= 0x2550 && glyph <= 0x256C) {
    // = | then corners and tees by where the lines go: down-right, down-left,
    // up-right, up-left, tees right, left, down, up, crossings.
    static constexpr std::string_view kDouble = "qxlllkkkmmmjjjtttuuuwwwvvvnnn";
    return kDouble[glyph - 0x2550];
  }
  switch (glyph) {
    case U'\u2500': return 'q';
    case U'\u2502': return 'x';
    case U'\u250C': return 'l';
    case U'\u2510': return 'k';
    case U'\u2514': return 'm';
    case U'\u2518': return 'j';
    case U'\u251C': return 't';
    case U'\u2524': return 'u';
    case U'\u252C': return 'w';
    case U'\u2534': return 'v';
    case U'\u253C': return 'n';
    case U'\u2591':
    case U'\u2592':
    case U'\u2593': return 'a';
    case U'\u2588': return '0';
    case U'\u2666': return '`';
    case U'\u00B0': return 'f';
    case U'\u00B1': return 'g';
    case U'\u2264': return 'y';
    case U'\u2265': return 'z';
    case U'\u03C0': return '{';
    case U'\u2260': return '|';
    case U'\u00A3': return '}';
    case U'\u00B7':
    case U'\u2219':
    case U'\u2022': return '~';
    case U'\u2191':
    case U'\u25B2': return '-';
    case U'\u2193':
    case U'\u25BC': return '.';
    case U'\u2190':
    case U'\u25C4': return ',';
    case U'\u2192':
    case U'\u25BA': return '+';
    default: return 0;
  }
}

// Braille dots (graphics drawn in cells) by where they lie in the cell.
char AsciiOfBraille(char32_t glyph) {
  const unsigned dots = static_cast<unsigned>(glyph - 0x2800);
  const int count = __builtin_popcount(dots);
  const bool upper = (dots & 0x1B) != 0;  // dots 1, 2, 4, 5
  const bool lower = (dots & 0xE4) != 0;  // dots 3, 6, 7, 8
  if (count == 0) return ' ';
  if (count >= 6) return '#';
  if (upper && lower) return ':';
  return upper ? '\'' : '.';
}

// The nearest ASCII character, '?' when nothing is near.
char NearestAscii(char32_t glyph) {
  if (glyph >= 0x2800 && glyph <= 0x28FF) return AsciiOfBraille(glyph);
  if (glyph >= 0x2500 && glyph <= 0x257F) {
    if (glyph == 0x2500 || glyph == 0x2550 || glyph == 0x2501) return '-';
    if (glyph == 0x2502 || glyph == 0x2551 || glyph == 0x2503) return '|';
    return '+';
  }
  if (glyph >= 0xC0 && glyph <= 0xFF) {
    static constexpr std::string_view kLatin = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
    return kLatin[glyph - 0xC0];
  }
  switch (glyph) {
    case U'\u2591': return ':';
    case U'\u2592': return '%';
    case U'\u2593':
    case U'\u2588':
    case U'\u2580':
    case U'\u2584':
    case U'\u258C':
    case U'\u2590':
    case U'\u25A0': return '#';
    case U'\u00B0': return 'o';
    case U'\u00B1': return '+';
    case U'\u2264':
    case U'\u2190':
    case U'\u25C4':
    case U'\u00AB': return '<';
    case U'\u2265':
    case U'\u2192':
    case U'\u25BA':
    case U'\u00BB': return '>';
    case U'\u2191':
    case U'\u25B2':
    case U'\u2302': return '^';
    case U'\u2193':
    case U'\u25BC':
    case U'\u221A': return 'v';
    case U'\u2195':
    case U'\u21A8': return '|';
    case U'\u2194':
    case U'\u25AC':
    case U'\u00AC':
    case U'\u2310': return '-';
    case U'\u00B7':
    case U'\u2219': return '.';
    case U'\u2022':
    case U'\u2666':
    case U'\u263C': return '*';
    case U'\u25CB': return 'o';
    case U'\u2261':
    case U'\u2260': return '=';
    case U'\u00A1': return '!';
    case U'\u00BF': return '?';
    case U'\u00A2': return 'c';
    case U'\u00A3': return 'L';
    case U'\u00A5': return 'Y';
    case U'\u20A7': return 'P';
    case U'\u0192': return 'f';
    case U'\u00AA': return 'a';
    case U'\u00BA': return 'o';
    case U'\u00B2': return '2';
    case U'\u00B5': return 'u';
    case U'\u03B1': return 'a';
    case U'\u0393': return 'G';
    case U'\u03C0': return 'p';
    case U'\u03A3': return 'S';
    case U'\u03C3': return 's';
    case U'\u03C4': return 't';
    case U'\u03A6': return 'F';
    case U'\u0398': return 'O';
    case U'\u03A9': return 'O';
    case U'\u03B4': return 'd';
    case U'\u03C6': return 'f';
    case U'\u03B5': return 'e';
    case U'\u221E': return '8';
    case U'\u2229': return 'n';
    case U'\u00A0': return ' ';
    default: return '?';
  }
}

}  // namespace

char32_t UnicodeOfByte(TerminalCharset charset, unsigned char byte) {
  if (charset == TerminalCharset::Latin9) {
    for (const auto& [cp, latin9] : kLatin9Changes) {
      if (latin9 == byte) return cp;
    }
  }
  return byte;
}

TerminalCharset CharsetOfCodeset(std::string_view codeset) {
  const std::string name = Normalised(codeset);
  if (name == "utf8") return TerminalCharset::Utf8;
  if (name == "iso88591" || name == "latin1") return TerminalCharset::Latin1;
  if (name == "iso885915" || name == "latin9") return TerminalCharset::Latin9;
  return TerminalCharset::Ascii;
}

TerminalCharset CharsetOfLocaleName(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot != std::string_view::npos) {
    const std::string_view codeset = name.substr(dot + 1, name.find('@', dot) - dot - 1);
    if (CharsetOfCodeset(codeset) == TerminalCharset::Utf8) return TerminalCharset::Utf8;
  }
  if (name.empty() || name == "C" || name == "POSIX") return TerminalCharset::Ascii;
  // Otherwise the locale's own definition says: ask the C library.
  const std::string owned(name);
  const locale_t locale = newlocale(LC_CTYPE_MASK, owned.c_str(), static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) {
    return dot == std::string_view::npos ? TerminalCharset::Ascii
                                         : CharsetOfCodeset(name.substr(dot + 1, name.find('@', dot) - dot - 1));
  }
  const TerminalCharset charset = CharsetOfCodeset(nl_langinfo_l(CODESET, locale));
  freelocale(locale);
  return charset;
}

TerminalCharset CharsetOfEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return CharsetOfLocaleName(value);
  }
  return TerminalCharset::Ascii;
}

GlyphOutput::GlyphOutput(TerminalCharset charset, LineDrawing lineDrawing)
    : charset_(charset), lineDrawing_(std::move(lineDrawing)) {
  if (lineDrawing_.smacs.empty() || lineDrawing_.rmacs.empty()) lineDrawing_.acsc.clear();
}

GlyphOutput::Encoded GlyphOutput::Encode(char32_t glyph) const {
  if (const unsigned char byte = ByteIn(charset_, glyph); byte != 0) return Encoded{static_cast<char>(byte), false};
  if (const char vt100 = Vt100LineDrawing(glyph); vt100 != 0) {
    const std::string& acsc = lineDrawing_.acsc;
    for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
      if (acsc[i] == vt100) return Encoded{acsc[i + 1], true};
    }
  }
  return Encoded{NearestAscii(glyph), false};
}

void GlyphOutput::Append(std::string& out, char32_t glyph) {
  if (charset_ == TerminalCharset::Utf8) {
    AppendUtf8(out, glyph);
    return;
  }
  Encoded encoded;
  if (glyph >= 0x20 && glyph < 0x7F) {
    encoded.byte = static_cast<char>(glyph);
  } else {
    auto it = known_.find(glyph);
    if (it == known_.end()) it = known_.emplace(glyph, Encode(glyph)).first;
    encoded = it->second;
  }
  if (encoded.lineDrawing != acsOn_) {
    out += encoded.lineDrawing ? lineDrawing_.smacs : lineDrawing_.rmacs;
    acsOn_ = encoded.lineDrawing;
  }
  out += encoded.byte;
}

void GlyphOutput::Finish(std::string& out) {
  if (!acsOn_) return;
  out += lineDrawing_.rmacs;
  acsOn_ = false;
}

}  // namespace quivora
