// The number formats of the DOS version's screens and files, in one place:
//  - pictures ("###", "##,###", "##.#", literal text between fields, "%" in
//    front of a value too wide for its field),
//  - the free number form of single-precision values (" 30", " .25", "-5",
//    " 1.234568E+07"), with or without the blank printed after a number,
//  - reading a number from text the console's way,
//  - print lists laid out in 14-character print zones.
// Pure functions: no console, no I/O.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quivora {

// Formats the values through the picture. Each run of "#" (with an optional
// "," before the point and an optional "." and more "#") is one numeric
// field; other characters are copied. Values are used in order; when the
// picture has more fields than values, formatting stops at the first field
// without a value. A value below 1 in a field with decimals keeps its leading
// zero, as the DOS version printed it (0.3 in "##.#" is " 0.3"). Ties round to the
// even neighbour on the exact binary value of the single.
std::string FormatUsing(std::string_view picture, std::span<const float> values);
std::string FormatUsing(std::string_view picture, std::initializer_list<float> values);
// The same for values held in double precision (rounded on their own exact value).
std::string FormatUsing(std::string_view picture, std::span<const double> values);

// A non-negative value in fixed notation with that many decimals, rounded
// on its exact binary value, halves to even: what std::to_chars gives.
std::string FixedDigits(double magnitude, int decimals);

// The free number form of a single: "-" or a blank, then at most seven
// significant digits without leading zero before the point, without trailing
// zeros, exponent form when the fixed form would need more than seven digit
// positions. NumberText has no trailing blank (as in a text conversion);
// PrintedNumberText adds the blank that printing a number puts after it.
std::string NumberText(float value);
std::string PrintedNumberText(float value);

// Reads the number a text begins with: leading blanks skipped, optional sign,
// digits with one optional point, optional exponent (E or D); reading stops at
// the first character that does not fit. No number gives 0.
float ReadNumber(std::string_view text);

// The plain decimal value a text begins with: leading blanks skipped, optional
// sign, digits with one optional point, no exponent (so "42d58" reads 42, as
// the target database's fields need). No number gives 0.
float ReadDecimal(std::string_view text);

// Reads the numbers of one list line (numbers separated by blanks or commas),
// as a data file is read item by item. Missing or non-numeric items read as 0;
// `count` says how many items are expected.
std::vector<float> ReadNumberList(std::string_view line, int count);

// Lays printed items out in 14-character print zones (columns 1, 15, 29 ...):
// every item but the last is followed by blanks up to the next zone start; an
// item reaching into a zone pushes the next item to the zone after it.
std::string PrintZones(std::span<const std::string> items);

// The line a print list of numbers writes: PrintZones of PrintedNumberText of each.
std::string NumberRow(std::span<const float> values);

// Round to nearest, ties to even, as the PC's conversions to integer did.
int RoundEven(double value);

// The values a number field of a data file may hold: what the dialog that
// sets it accepts (or, for values no dialog sets, what the screens that show
// them can show). Anything else, infinities and NaN included, marks the file
// as damaged rather than garbling a screen.
struct ValueRange {
  float low = 0.0f;
  float high = 0.0f;
  bool Holds(float value) const { return value >= low && value <= high; }
};

// "line 3, the latitude, is outside -99.9 to 999.9."
std::string OutsideRangeText(int line, std::string_view what, ValueRange range);

}  // namespace quivora
