// Code page 437, the PC's character set: the screens hold these codes, source
// files and terminals speak Unicode. One table converts at the edge.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quivora {

// The Unicode character shown for each code page 437 code. Codes 1..31 and
// 127 are the PC's graphic symbols (smileys, card suits, arrows, house),
// never control characters; code 0 shows as a blank and 255 as a no-break space.
extern const char32_t kCp437ToUnicode[256];

// The code page 437 code of a Unicode character, if it has one. A blank
// gives 32 (not 0) and a no-break space 255.
std::optional<std::uint8_t> UnicodeToCp437(char32_t ch);

// Code page 437 bytes as UTF-8.
std::string Cp437ToUtf8(std::string_view text);

// UTF-8 text as code page 437 bytes; characters without a code and
// malformed sequences become '?'.
std::string Utf8ToCp437(std::string_view text);

// Text that quotes a name or an argument for a terminal: a control
// character is shown as ^[ or ^A, so that it cannot act on the terminal.
// Line ends and tabs stay as they are.
std::string ShownControls(std::string_view text);

// Appends the UTF-8 form of one character.
void AppendUtf8(std::string& out, char32_t ch);

}  // namespace quivora
