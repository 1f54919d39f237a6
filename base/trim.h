// Blanks off the ends of a text. The data files and the screens pad their
// fixed-width fields with blanks; what a field holds is the text without them.
#pragma once

#include <string_view>

namespace quivora {

inline std::string_view TrimRight(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

inline std::string_view TrimLeft(std::string_view text) {
  const auto start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

inline std::string_view Trim(std::string_view text) { return TrimLeft(TrimRight(text)); }

}  // namespace quivora
