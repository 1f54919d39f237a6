// Reads the embedded PSF1 fonts and lays out one glyph per code page 437
// code, found through the font's Unicode table. A PSF1 file is a 4-byte
// header (0x36 0x04, mode, bytes per glyph), 256 or 512 glyphs, then for each
// glyph a list of 16-bit little-endian code points ending in 0xFFFF (0xFFFE
// starts combining sequences, which are skipped).
//
// The fonts are Debian's Uni2-VGA console fonts (console-setup-linux), which
// its copyright file declares public domain; their BDF source carries an
// X11-style permission notice. See docs/FONTS.md.
#include "console/font.h"

#include <cstddef>
#include <unordered_map>

#include "base/cp437.h"

namespace quivora {

namespace font_data {
extern const unsigned char kVga8[];
extern const std::size_t kVga8Size;
extern const unsigned char kVga14[];
extern const std::size_t kVga14Size;
extern const unsigned char kVga16[];
extern const std::size_t kVga16Size;
}  // namespace font_data

namespace {

Font BuildFont(const unsigned char* data, std::size_t size) {
  Font font;
  if (size < 4 || data[0] != 0x36 || data[1] != 0x04) return font;
  const int mode = data[2];
  const int height = data[3];
  const int count = (mode & 0x01) ? 512 : 256;
  const std::size_t glyphBytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(height);
  if (height <= 0 || height > 16 || size < 4 + glyphBytes) return font;
  font.height = height;

  std::unordered_map<char32_t, int> glyphOf;
  if (mode & 0x02) {
    std::size_t pos = 4 + glyphBytes;
    int glyph = 0;
    bool inSequence = false;
    while (pos + 1 < size && glyph < count) {
      const char32_t value = static_cast<char32_t>(data[pos] | (data[pos + 1] << 8));
      pos += 2;
      if (value == 0xFFFF) {
        ++glyph;
        inSequence = false;
      } else if (value == 0xFFFE) {
        inSequence = true;
      } else if (!inSequence) {
        glyphOf.emplace(value, glyph);
      }
    }
  }
  const auto fallback = glyphOf.find(U'?');
  for (int code = 0; code < 256; ++code) {
    int glyph = code;
    if (!glyphOf.empty()) {
      auto it = glyphOf.find(kCp437ToUnicode[code]);
      if (it != glyphOf.end()) {
        glyph = it->second;
      } else {
        glyph = fallback != glyphOf.end() ? fallback->second : 0;
      }
    }
    for (int row = 0; row < height; ++row) {
      font.rows[static_cast<std::size_t>(code * height + row)] =
          data[4 + static_cast<std::size_t>(glyph * height + row)];
    }
  }
  // Code 0 and 255 are blanks on the PC whatever the font's Unicode table says.
  for (int code : {0, 255}) {
    for (int row = 0; row < height; ++row) font.rows[static_cast<std::size_t>(code * height + row)] = 0;
  }
  return font;
}

}  // namespace

const Font& Font8x8() {
  static const Font font = BuildFont(font_data::kVga8, font_data::kVga8Size);
  return font;
}

const Font& Font8x14() {
  static const Font font = BuildFont(font_data::kVga14, font_data::kVga14Size);
  return font;
}

const Font& Font8x16() {
  static const Font font = BuildFont(font_data::kVga16, font_data::kVga16Size);
  return font;
}

}  // namespace quivora
