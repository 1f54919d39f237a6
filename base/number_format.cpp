// Number formats as the DOS version printed them. Rounding is done by std::to_chars on the
// exact binary value of the single (widened to double, which is exact), so a
// true tie goes to the even neighbour, as the PC's conversions did.
#include "base/number_format.h"

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

namespace quivora {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number a text begins with, read digit by digit and converted once, so
// the single is the correctly rounded value of the decimal text.
float ReadLeadingNumber(std::string_view text, bool allowExponent) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t digitsStart = i;
  std::uint32_t significand = 0;  // the first significant digits, while they fit
  long long significant = 0;      // count of significant digits (leading zeros dropped)
  long long scale = 0;            // value = significant digits * 10^scale
  bool anyDigit = false;
  bool seenPoint = false;
  for (; i < n; ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      anyDigit = true;
      if (significant > 0 || c != '0') {
        if (significant < 9) significand = significand * 10 + static_cast<std::uint32_t>(c - '0');
        ++significant;
      }
      if (seenPoint) --scale;
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
  }
  const std::size_t digitsEnd = i;
  if (!anyDigit || significant == 0) return 0.0f;
  if (allowExponent && i < n &&
      (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    bool expNegative = false;
    if (j < n && (text[j] == '+' || text[j] == '-')) {
      expNegative = text[j] == '-';
      ++j;
    }
    if (j < n && IsDigit(text[j])) {
      long long exponent = 0;
      for (; j < n && IsDigit(text[j]); ++j) {
        exponent = std::min<long long>(exponent * 10 + (text[j] - '0'), 1000000);
      }
      scale += expNegative ? -exponent : exponent;
    }
  }
  // Seven digits and the powers of ten up to 10^10 are exact singles, so one
  // correctly rounded multiplication or division gives the decimal's value:
  // the files' numbers all take this way.
  static constexpr float kExactPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  if (significant <= 7 && scale >= -10 && scale <= 10) {
    const float digits = static_cast<float>(significand);
    const float power = kExactPowers[scale < 0 ? -scale : scale];
    const float value = scale < 0 ? digits / power : digits * power;
    return negative ? -value : value;
  }
  // A number too large for a single reads as the largest single (the PC
  // stopped with an overflow); one too small to show reads as 0.
  const long long magnitude = significant + scale;
  const float largest = negative ? -FLT_MAX : FLT_MAX;
  if (magnitude > 40) return largest;
  if (magnitude < -50) return 0.0f;
  std::string number;
  for (std::size_t k = digitsStart; k < digitsEnd; ++k) {
    if (IsDigit(text[k]) && (!number.empty() || text[k] != '0')) number.push_back(text[k]);
  }
  number += 'e';
  number += std::to_string(scale);
  float value = 0.0f;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) return magnitude > 0 ? largest : 0.0f;
  return negative ? -value : value;
}

std::string GroupThousands(const std::string& integerDigits) {
  std::string grouped;
  const std::size_t n = integerDigits.size();
  for (std::size_t k = 0; k < n; ++k) {
    if (k > 0 && (n - k) % 3 == 0) grouped.push_back(',');
    grouped.push_back(integerDigits[k]);
  }
  return grouped;
}

struct Field {
  int width = 0;          // characters of the field, commas and point included
  int integerPlaces = 0;  // "#" and "," before the point
  int decimals = 0;       // "#" after the point
  bool commas = false;
};

bool StartsField(std::string_view picture, std::size_t i) {
  if (picture[i] == '#') return true;
  return picture[i] == '.' && i + 1 < picture.size() && picture[i + 1] == '#';
}

// Reads the field starting at i; i is left after it.
Field ReadField(std::string_view picture, std::size_t& i) {
  Field field;
  const std::size_t n = picture.size();
  while (i < n) {
    if (picture[i] == '#') {
      ++field.integerPlaces;
    } else if (picture[i] == ',' && i + 1 < n && StartsField(picture, i + 1)) {
      ++field.integerPlaces;
      field.commas = true;
    } else {
      break;
    }
    ++i;
  }
  if (i + 1 < n && picture[i] == '.' && picture[i + 1] == '#') {
    ++i;
    while (i < n && picture[i] == '#') {
      ++field.decimals;
      ++i;
    }
  }
  field.width = field.integerPlaces + (field.decimals > 0 ? field.decimals + 1 : 0);
  return field;
}

std::string FormatField(const Field& field, double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "%NAN" : value < 0 ? "%-INF" : "%INF";
  const std::string digits = FixedDigits(std::fabs(value), field.decimals);
  const std::string_view fixed(digits);
  const std::size_t point = fixed.find('.');
  std::string integerDigits(fixed.substr(0, point));
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : fixed.substr(point);
  // A value that rounds to zero prints without a minus sign.
  const bool negative =
      value < 0 && fixed.find_first_not_of("0.") != std::string::npos;
  if (field.commas) integerDigits = GroupThousands(integerDigits);
  std::string text = negative ? "-" : "";
  text += integerDigits;
  text += fraction;
  const auto width = static_cast<std::size_t>(field.width);
  // The zero before the point of a value below 1 is printed when it fits.
  if (integerDigits == "0" && !fraction.empty() &&
      (field.integerPlaces == 0 || text.size() > width)) {
    text.clear();  // not assigned from a literal: GCC 12's -Wrestrict false alarm
    if (negative) text += '-';
    text += fraction;
  }
  if (text.size() > width) return "%" + text;
  return std::string(width - text.size(), ' ') + text;
}

}  // namespace

namespace {
// Wide enough for a 53-bit mantissa times 10^9.
__extension__ typedef unsigned __int128 Wide;
}  // namespace

std::string FixedDigits(double magnitude, int decimals) {
  // By integer arithmetic where it reaches: magnitude = m * 2^e exactly, so
  // magnitude * 10^decimals = m * 10^decimals / 2^-e, rounded on the exact
  // remainder, halves to even. A table prints thousands of these.
  constexpr int kMostDecimals = 9;
  if (magnitude >= 0.0 && magnitude < 4294967296.0 && decimals >= 0 && decimals <= kMostDecimals) {
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int shift = 53 - exponent;  // at least 21 below 2^32
    std::uint64_t scale = 1;
    for (int d = 0; d < decimals; ++d) scale *= 10;
    const Wide scaled = static_cast<Wide>(mantissa) * scale;
    std::uint64_t units = 0;  // magnitude * 10^decimals, rounded
    // scaled is below 2^(53 + 30): shifted by more, it is below a half.
    if (shift < 100) {
      units = static_cast<std::uint64_t>(scaled >> shift);
      const Wide rest = scaled & ((Wide{1} << shift) - 1);
      const Wide half = Wide{1} << (shift - 1);
      if (rest > half || (rest == half && (units & 1) != 0)) ++units;
    }
    std::string text = std::to_string(units);
    if (decimals > 0) {
      if (text.size() <= static_cast<std::size_t>(decimals)) {
        text.insert(0, static_cast<std::size_t>(decimals) + 1 - text.size(), '0');
      }
      text.insert(text.size() - static_cast<std::size_t>(decimals), 1, '.');
    }
    return text;
  }
  std::string text(320 + static_cast<std::size_t>(std::max(decimals, 0)), '\0');
  const auto result = std::to_chars(text.data(), text.data() + text.size(), magnitude, std::chars_format::fixed, decimals);
  text.resize(static_cast<std::size_t>(result.ptr - text.data()));
  return text;
}

std::string FormatUsing(std::string_view picture, std::span<const float> values) {
  const std::vector<double> widened(values.begin(), values.end());
  return FormatUsing(picture, std::span<const double>(widened));
}

std::string FormatUsing(std::string_view picture, std::span<const double> values) {
  std::string out;
  std::size_t next = 0;
  bool hasField = false;
  // Values beyond the picture's fields start the picture again, as the DOS
  // version printed them; a field without a value ends the output.
  while (true) {
    std::size_t i = 0;
    while (i < picture.size()) {
      if (StartsField(picture, i)) {
        hasField = true;
        if (next >= values.size()) return out;
        const Field field = ReadField(picture, i);
        out += FormatField(field, values[next++]);
      } else {
        out.push_back(picture[i++]);
      }
    }
    if (!hasField || next >= values.size()) return out;
  }
}

std::string FormatUsing(std::string_view picture, std::initializer_list<float> values) {
  return FormatUsing(picture, std::span<const float>(values.begin(), values.size()));
}

std::string NumberText(float value) {
  // Not numbers the PC could hold; shown plainly rather than as digits.
  if (std::isnan(value)) return " NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : " INF";
  if (value == 0.0f) return " 0";
  const std::string sign = value < 0 ? "-" : " ";
  char buffer[32] = {};
  const auto result = std::to_chars(buffer, buffer + sizeof buffer,
                                    std::fabs(static_cast<double>(value)),
                                    std::chars_format::scientific, 6);
  const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
  // scientific is "d.ddddddE+xx": seven significant digits and the exponent.
  std::string digits;
  digits.push_back(scientific[0]);
  digits.append(scientific.substr(2, 6));
  const std::size_t ePos = scientific.find('e');
  int exponent = 0;
  std::from_chars(scientific.data() + ePos + (scientific[ePos + 1] == '+' ? 2 : 1),
                  scientific.data() + scientific.size(), exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int significant = static_cast<int>(digits.size());

  if (exponent >= 0 && exponent + 1 <= 7) {
    const int integerDigits = exponent + 1;
    if (significant <= integerDigits) {
      return sign + digits + std::string(static_cast<std::size_t>(integerDigits - significant), '0');
    }
    return sign + digits.substr(0, static_cast<std::size_t>(integerDigits)) + "." +
           digits.substr(static_cast<std::size_t>(integerDigits));
  }
  if (exponent < 0 && -exponent - 1 + significant <= 7) {
    return sign + "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  std::string text = sign;
  text.push_back(digits.front());
  if (significant > 1) {
    text.push_back('.');
    text.append(digits, 1);
  }
  const int absExponent = exponent < 0 ? -exponent : exponent;
  text += exponent < 0 ? "E-" : "E+";
  if (absExponent < 10) text.push_back('0');
  text += std::to_string(absExponent);
  return text;
}

std::string PrintedNumberText(float value) { return NumberText(value) + " "; }

float ReadNumber(std::string_view text) { return ReadLeadingNumber(text, true); }

float ReadDecimal(std::string_view text) { return ReadLeadingNumber(text, false); }

std::vector<float> ReadNumberList(std::string_view line, int count) {
  std::vector<float> values;
  std::size_t i = 0;
  const std::size_t n = line.size();
  for (int k = 0; k < count; ++k) {
    while (i < n && IsBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < n && !IsBlank(line[i]) && line[i] != ',') ++i;
    values.push_back(ReadNumber(line.substr(start, i - start)));
    while (i < n && IsBlank(line[i])) ++i;
    if (i < n && line[i] == ',') ++i;
  }
  return values;
}

std::string PrintZones(std::span<const std::string> items) {
  constexpr std::size_t kZone = 14;
  std::string line;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k > 0) {
      // The next item starts in the first zone after the printed text's end;
      // text that fills a zone to its last column pushes it one zone on.
      const std::size_t start = (line.size() / kZone + 1) * kZone;
      line.append(start - line.size(), ' ');
    }
    line += items[k];
  }
  return line;
}

std::string NumberRow(std::span<const float> values) {
  std::vector<std::string> items;
  items.reserve(values.size());
  for (const float v : values) items.push_back(PrintedNumberText(v));
  return PrintZones(items);
}

int RoundEven(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::nearbyint(value);
  if (rounded >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (rounded <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(rounded);
}

std::string OutsideRangeText(int line, std::string_view what, ValueRange range) {
  const auto text = [](float value) {
    std::string shown = NumberText(value);
    if (!shown.empty() && shown.front() == ' ') shown.erase(0, 1);
    return shown;
  };
  return "line " + std::to_string(line) + ", " + std::string(what) + ", is outside " + text(range.low) + " to " +
         text(range.high) + ".";
}

}  // namespace quivora
