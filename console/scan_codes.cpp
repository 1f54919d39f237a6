#include "console/scan_codes.h"

#include <array>
#include <cctype>
#include <string_view>

namespace quivora {

namespace {

// The letter keys' codes follow the keyboard rows, not the alphabet.
struct LetterRow {
  std::string_view letters;
  int firstScan;
};
constexpr std::array<LetterRow, 3> kLetterRows = {{{"QWERTYUIOP", 16}, {"ASDFGHJKL", 30}, {"ZXCVBNM", 44}}};

}  // namespace

std::uint8_t LetterScan(char letter) {
  const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (const LetterRow& row : kLetterRows) {
    const auto at = row.letters.find(up);
    if (up != '\0' && at != std::string_view::npos) return static_cast<std::uint8_t>(row.firstScan + static_cast<int>(at));
  }
  return 0;
}

char ScanLetter(int scan) {
  for (const LetterRow& row : kLetterRows) {
    const int at = scan - row.firstScan;
    if (at >= 0 && at < static_cast<int>(row.letters.size())) return row.letters[static_cast<std::size_t>(at)];
  }
  return 0;
}

}  // namespace quivora
