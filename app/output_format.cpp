#include "app/output_format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/cp437.h"

namespace quivora {

namespace {

constexpr std::uint64_t kPowersOfTen[] = {1,           10,           100,           1000,           10000,
                                          100000,      1000000,      10000000,      100000000,      1000000000,
                                          10000000000, 100000000000, 1000000000000};

// The count of decimal digits of value.
int DigitCount(std::uint64_t value) {
  int count = 1;
  while (count < 12 && value >= kPowersOfTen[count]) ++count;
  return count;
}

// The count digits of value (below 10^10) at out, two at a time; returns their end.
char* WriteDigits(char* out, std::uint64_t value, int count) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  auto rest = static_cast<std::uint32_t>(value);
  char* end = out + count;
  char* at = end;
  while (at - out >= 2) {
    const std::uint32_t pair = rest % 100;
    rest /= 100;
    at -= 2;
    at[0] = kPairs[2 * pair];
    at[1] = kPairs[2 * pair + 1];
  }
  if (at != out) *--at = static_cast<char>('0' + rest);
  return end;
}

// The shortest form of a value that is not whole, of magnitude 0.001 to
// 100000: there it is always the fixed form, with the fewest decimals that
// read back as the same single and, of those, the decimal nearest its exact
// value (a tie to the even one), as std::to_chars chooses it. Counted in
// exact integers: with at most 11 decimals, the value and the bounds of the
// values that read back as it, times 10^decimals, are numerators of at most
// 52 bits over a power of two. Writes into out and returns the end, or
// returns nullptr (not reached at that magnitude) having written nothing.
char* FractionForm(char* out, float value) {
  static constexpr std::uint64_t kPowersOfFive[] = {1,       5,        25,        125,        625,        3125,
                                                    15625,   78125,    390625,    1953125,    9765625,    48828125};
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t fraction = bits & 0x7fffff;
  const std::uint64_t mantissa = fraction | 0x800000;
  // |value| = mantissa * 2^exponent = 4 * mantissa / 2^quarters
  const int quarters = 152 - static_cast<int>((bits >> 23) & 0xff);
  // The neighbours' midpoints, in quarters of the last place: the one below
  // is nearer at a power of two. An even mantissa owns its midpoints.
  const std::uint64_t centre = 4 * mantissa;
  const std::uint64_t below = centre - (fraction == 0 ? 1 : 2);
  const std::uint64_t above = centre + 2;
  const bool boundsOwned = (mantissa & 1) == 0;
  // The first and last whole numbers within the bounds times 10^decimals
  // (each times 5^decimals over 2^(quarters - decimals)).
  std::uint64_t first = 0, last = 0;
  const auto wholeIn = [&](int decimals) {
    const int shift = quarters - decimals;
    const std::uint64_t mask = (std::uint64_t{1} << shift) - 1;
    const std::uint64_t low = below * kPowersOfFive[decimals];
    const std::uint64_t high = above * kPowersOfFive[decimals];
    first = (low >> shift) + ((low & mask) != 0 || !boundsOwned ? 1 : 0);
    last = (high >> shift) - ((high & mask) == 0 && !boundsOwned ? 1 : 0);
    return first <= last;
  };
  // Bounds wider than 1 hold a whole number: the fewest decimals that make
  // them so are enough, and mostly what it takes. A whole number at some
  // count of decimals stays one at every larger count, so fewer are tried
  // downwards from there.
  const std::uint64_t width = above - below;
  int decimals = (quarters * 1233) >> 12;  // about quarters * log10(2)
  while (decimals > 0 && width * kPowersOfTen[decimals - 1] > (std::uint64_t{1} << quarters)) --decimals;
  while (width * kPowersOfTen[decimals] <= (std::uint64_t{1} << quarters)) ++decimals;
  if (decimals < 1 || decimals > 11 || decimals >= quarters || !wholeIn(decimals)) return nullptr;
  std::uint64_t keptFirst = first, keptLast = last;
  while (decimals > 1 && wholeIn(decimals - 1)) {
    --decimals;
    keptFirst = first;
    keptLast = last;
  }
  const int shift = quarters - decimals;
  const std::uint64_t exact = centre * kPowersOfFive[decimals];
  std::uint64_t nearest = exact >> shift;
  const std::uint64_t rest = exact & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (rest > half || (rest == half && (nearest & 1) != 0)) ++nearest;
  nearest = std::clamp(nearest, keptFirst, keptLast);

  // The digits, then the point put in among them (or zeros before them).
  if ((bits >> 31) != 0) *out++ = '-';
  const int count = DigitCount(nearest);
  if (count > decimals) {
    char digits[16];
    WriteDigits(digits, nearest, count);
    const int wholeDigits = count - decimals;
    std::memcpy(out, digits, sizeof digits);
    out[wholeDigits] = '.';
    std::memcpy(out + wholeDigits + 1, digits + wholeDigits, sizeof digits - static_cast<std::size_t>(wholeDigits));
    return out + count + 1;
  }
  *out++ = '0';
  *out++ = '.';
  for (int i = count; i < decimals; ++i) *out++ = '0';
  return WriteDigits(out, nearest, count);
}

}  // namespace

char* ShortestFloatTo(char* out, float value) {
  const float magnitude = std::fabs(value);
  // Whole numbers below 100000 are their digits (to_chars prefers the fixed
  // form on a tie); the common case in every table.
  if (value == std::trunc(value) && magnitude < 100000.0f && !(value == 0.0f && std::signbit(value))) {
    if (value < 0.0f) *out++ = '-';
    const auto whole = static_cast<std::uint64_t>(magnitude);
    return WriteDigits(out, whole, DigitCount(whole));
  }
  if (magnitude >= 0.001f && magnitude < 100000.0f) {
    if (char* end = FractionForm(out, value)) return end;
  }
  return std::to_chars(out, out + kShortestFloatChars, value).ptr;
}

std::string ShortestFloat(float value) {
  char buffer[kShortestFloatChars];
  return std::string(buffer, ShortestFloatTo(buffer, value));
}

Json JsonText(std::string_view cp437) { return Json(Cp437ToUtf8(cp437)); }

namespace {

// A string as JSON writes it: printable ASCII without quotes or backslashes
// stands as it is (every key and nearly every value), the rest goes through
// the library's escaping.
void AppendString(std::string& out, const std::string& text) {
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
  });
  if (!plain) {
    out += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
    return;
  }
  out += '"';
  out += text;
  out += '"';
}

// Appended in place: a batch run writes hundreds of thousands of members.
void AppendInline(std::string& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::number_float: {
      char number[kShortestFloatChars];
      out.append(number, ShortestFloatTo(number, value.get<float>()));
      return;
    }
    case Json::value_t::number_integer:
      out += std::to_string(value.get<std::int64_t>());
      return;
    case Json::value_t::string:
      AppendString(out, value.get_ref<const std::string&>());
      return;
    case Json::value_t::object: {
      out += '{';
      for (auto it = value.begin(); it != value.end(); ++it) {
        if (it != value.begin()) out += ", ";
        AppendString(out, it.key());
        out += ": ";
        AppendInline(out, it.value());
      }
      out += '}';
      return;
    }
    case Json::value_t::array: {
      out += '[';
      for (std::size_t i = 0; i < value.size(); ++i) {
        if (i > 0) out += ", ";
        AppendInline(out, value[i]);
      }
      out += ']';
      return;
    }
    default:
      out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

}  // namespace

void AppendJsonInline(std::string& out, const Json& value) { AppendInline(out, value); }

void AppendJsonString(std::string& out, const std::string& text) { AppendString(out, text); }

void AppendJsonNumber(std::string& out, float value) {
  char number[kShortestFloatChars];
  out.append(number, ShortestFloatTo(number, value));
}

std::string JsonLayout(const Json& document) {
  std::string out = "{\n";
  for (auto it = document.begin(); it != document.end(); ++it) {
    if (it != document.begin()) out += ",\n";
    out += "  ";
    AppendString(out, it.key());
    out += ": ";
    const Json& value = it.value();
    if (!value.is_array()) {
      AppendInline(out, value);
      continue;
    }
    out += "[";
    for (std::size_t i = 0; i < value.size(); ++i) {
      out += i > 0 ? ",\n    " : "\n    ";
      AppendInline(out, value[i]);
    }
    out += "\n  ]";
  }
  out += "\n}\n";
  return out;
}

}  // namespace quivora
