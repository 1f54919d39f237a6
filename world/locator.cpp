/*
 * Reads a locator pair by pair, each pair narrowing the cell found by the one before. The
 * south-west corner is summed in degrees from 180 W, 90 S, and only the end result is moved to the
 * cell's centre and to the program's signs.
 */
#include "world/locator.h"

namespace quivora {
namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<LocatorCentre> ParseLocator(std::string_view text) {
  // The length is checked first, so the fixed positions read below exist.
  if (text.size() != 4 && text.size() != 6 && text.size() != 8) return std::nullopt;
  const char field[2] = {Upper(text[0]), Upper(text[1])};
  for (char c : field) {
    if (c < 'A' || c > 'R') return std::nullopt;
  }
  if (!IsDigit(text[2]) || !IsDigit(text[3])) return std::nullopt;
  // Degrees east and north from 180 W, 90 S, and the size of the last cell.
  double east = (field[0] - 'A') * 20.0 + (text[2] - '0') * 2.0;
  // "FN31" gives east 5 * 20 + 3 * 2 = 106 and north 13 * 10 + 1 = 131.
  double north = (field[1] - 'A') * 10.0 + (text[3] - '0') * 1.0;
  double width = 2.0, height = 1.0;
  LocatorCentre out;
  out.text = {field[0], field[1], text[2], text[3]};
  if (text.size() >= 6) {
    const char sub[2] = {Lower(text[4]), Lower(text[5])};
    for (char c : sub) {
      if (c < 'a' || c > 'x') return std::nullopt;
    }
    // The cell must shrink before the letters are counted, as they count cells of the new size.
    width /= 24.0;
    height /= 24.0;
    east += (sub[0] - 'a') * width;
    north += (sub[1] - 'a') * height;
    out.text += {sub[0], sub[1]};
  }
  if (text.size() == 8) {
    if (!IsDigit(text[6]) || !IsDigit(text[7])) return std::nullopt;
    width /= 10.0;
    height /= 10.0;
    east += (text[6] - '0') * width;
    north += (text[7] - '0') * height;
    out.text += {text[6], text[7]};
  }
  // Half a cell leads from corner to centre: "FN31" becomes latitude 131 + 0.5 - 90 = 41.5 and
  // longitude 180 - (106 + 1) = 73, west positive.
  out.latitude = static_cast<float>(north + height / 2.0 - 90.0);
  out.longitude = static_cast<float>(180.0 - (east + width / 2.0));
  return out;
}

}  // namespace quivora
