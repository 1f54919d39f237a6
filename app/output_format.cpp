#include "app/output_format.h"

#include <charconv>
#include <cstdio>

#include "console/cp437.h"

namespace quivora {

std::string ShortestFloat(float value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;  // 32 characters hold every float
  return std::string(buffer, end);
}

std::string JsonString(std::string_view cp437) {
  // Code page 437 has no control characters to escape: codes 1..31 are symbols.
  std::string utf8 = Cp437ToUtf8(cp437);
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      out += escape;
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

}  // namespace quivora
