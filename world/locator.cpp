#include "world/locator.h"

namespace quivora {
namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return Upper(c) >= 'A' && Upper(c) <= 'Z'; }

constexpr std::size_t kMaxLength = 10;
// Letters (L) and digits (D) of a ten-character locator, pair by pair.
constexpr std::string_view kShape = "LLDDLLDDLL";

// Whether the first count characters have the letters and digits of a locator.
bool Shaped(std::string_view text, std::size_t count) {
  if (text.size() < count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!(kShape[i] == 'L' ? IsLetter(text[i]) : IsDigit(text[i]))) return false;
  }
  return true;
}

bool IsAttempt(std::string_view text) {
  for (char c : text) {
    if (!IsLetter(c) && !IsDigit(c)) return false;
  }
  return (text.size() == 4 && Shaped(text, 4)) || (text.size() == 6 && Shaped(text, 6)) || Shaped(text, 7);
}

// The first rule an attempt breaks, pair by pair, then its length.
std::string Problem(std::string_view text) {
  for (std::size_t i = 0; i < text.size() && i < kMaxLength; ++i) {
    const char c = Upper(text[i]);
    const std::size_t pair = i / 2;
    if (kShape[i] == 'D') {
      if (!IsDigit(c)) return pair == 1 ? "second pair is two digits" : "fourth pair is two digits";
    } else if (pair == 0) {
      if (c < 'A' || c > 'R') return "field letters run A-R";
    } else if (c < 'A' || c > 'X') {
      return pair == 2 ? "third pair runs a-x" : "fifth pair runs a-x";
    }
  }
  if (text.size() > kMaxLength) return "over 10 characters";
  if (text.size() % 2 != 0) return "odd length";
  return "";
}

}  // namespace

LocatorReading ReadLocator(std::string_view text) {
  LocatorReading reading;
  if (!IsAttempt(text)) return reading;
  reading.problem = Problem(text);
  if (!reading.problem.empty()) return reading;
  // Degrees east and north from 180 W, 90 S, and the size of the last cell:
  // a field is 20 x 10 degrees, cut in 10 x 10, then 24 x 24, then by turns.
  double east = 0.0, north = 0.0, width = 20.0, height = 10.0;
  LocatorCentre out;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const std::size_t pair = i / 2;
    const bool letters = kShape[i] == 'L';
    const int cells = pair == 0 ? 18 : letters ? 24 : 10;
    if (pair > 0) {
      width /= cells;
      height /= cells;
    }
    const char a = Upper(text[i]), b = Upper(text[i + 1]);
    east += (letters ? a - 'A' : a - '0') * width;
    north += (letters ? b - 'A' : b - '0') * height;
    // Fields in capitals, subsquares and the extension in small letters.
    const auto written = [&](char c) { return letters && pair > 0 ? static_cast<char>(c - 'A' + 'a') : c; };
    out.text += {written(a), written(b)};
  }
  out.latitude = static_cast<float>(north + height / 2.0 - 90.0);
  out.longitude = static_cast<float>(180.0 - (east + width / 2.0));
  reading.centre = out;
  return reading;
}

std::optional<LocatorCentre> ParseLocator(std::string_view text) { return ReadLocator(text).centre; }

}  // namespace quivora
