#include "base/number_format.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core_test_support.h"

namespace quivora {
namespace {

using test::ReadTsv;
using test::ReadTsvById;
using test::Single;

std::vector<float> ValuesFrom(const std::vector<std::string>& row, std::size_t countColumn) {
  const int n = std::stoi(row[countColumn]);
  std::vector<float> values;
  for (int k = 0; k < n; ++k) values.push_back(Single(row[countColumn + 1 + static_cast<std::size_t>(k)]));
  return values;
}

std::uint32_t Bits(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

TEST(FormatUsing, ReferencePictures) {
  const auto expected = ReadTsvById("picture_out.tsv");
  const auto rows = ReadTsv("picture_in.tsv");
  ASSERT_FALSE(rows.empty());
  for (const auto& row : rows) {
    // The table's values are doubles (0.050000000000000003 is the double 0.05).
    std::vector<double> values;
    for (int k = 0; k < std::stoi(row[2]); ++k) values.push_back(std::stod(row[3 + static_cast<std::size_t>(k)]));
    EXPECT_EQ(FormatUsing(row[1], values), expected.at(row[0])[2]) << row[0] << " " << row[1] << " " << row[3];
  }
}

TEST(FormatUsing, RoundsTheSinglesOwnValue) {
  // The single nearest 28.95 lies above it, the double below it.
  EXPECT_EQ(FormatUsing("##.#", {28.95f}), "29.0");
  const std::vector<double> exact = {28.95};
  EXPECT_EQ(FormatUsing("##.#", exact), "28.9");
  // 14.25 is a true tie in both and goes to the even digit.
  EXPECT_EQ(FormatUsing("##.#", {14.25f}), "14.2");
  EXPECT_EQ(FormatUsing("##.#", {14.35f}), "14.4");
}

TEST(FormatUsing, LiteralTextAndSeveralFields) {
  struct Case {
    const char* picture;
    std::vector<float> values;
    const char* text;
  };
  const Case cases[] = {
      {"Short Path: ##,### miles @ ### degrees", {24855, 48}, "Short Path: 24,855 miles @  48 degrees"},
      {"####    ##.#   ##.#   ##.#   ##.#", {100, 14.25f, 12, 0.3f, 3.5f}, " 100    14.2   12.0    0.3    3.5"},
      // Fewer values than fields: the output stops at the first field left over.
      {"Short Path: ##,### miles @ ### degrees", {24855}, "Short Path: 24,855 miles @ "},
      {"Short Path: ##,### miles", {}, "Short Path: "},
      // More values than fields: the picture starts again.
      {"###", {1, 2}, "  1  2"},
      {"no fields", {5}, "no fields"},
      // A point not followed by "#" and a comma after a field are plain text.
      {"### degrees.", {7}, "  7 degrees."},
      {"##, ##", {1, 2}, " 1,  2"},
      // A minus sign needs a digit position; zero after rounding has no sign.
      {"##.#", {-0.04f}, " 0.0"},
      {"##.#", {-9.96f}, "%-10.0"},
      {"#.#", {-0.3f}, "-.3"},
      {".##", {0.25f}, ".25"},
      {".##", {1.5f}, "%1.50"},
      {"#,###,###", {1234567}, "1,234,567"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatUsing(c.picture, c.values), c.text) << c.picture;
  }
}

TEST(FormatUsing, HostileValuesStayReadable) {
  EXPECT_EQ(FormatUsing("##.#", {FLT_MAX}).substr(0, 5), "%3402");
  EXPECT_EQ(FormatUsing("###", {INFINITY}), "%INF");
  EXPECT_EQ(FormatUsing("###", {-INFINITY}), "%-INF");
  const std::string wide = "#." + std::string(300, '#');
  EXPECT_EQ(FormatUsing(wide, {0.5f}).size(), 302u);
}

TEST(NumberText, ReferenceFreeForm) {
  const auto expected = ReadTsvById("free_out.tsv");
  const auto rows = ReadTsv("free_in.tsv");
  ASSERT_FALSE(rows.empty());
  for (const auto& row : rows) {
    const float value = Single(row[1]);
    const auto& out = expected.at(row[0]);
    EXPECT_EQ(NumberText(value), out[3]) << row[0] << " " << row[1];
    EXPECT_EQ(PrintedNumberText(value), out[2]) << row[0] << " " << row[1];
  }
}

TEST(NumberText, ZeroAndNonNumbers) {
  EXPECT_EQ(NumberText(-0.0f), " 0");
  EXPECT_EQ(NumberText(NAN), " NAN");
  EXPECT_EQ(NumberText(-INFINITY), "-INF");
}

TEST(NumberText, ReadsBackAsTheSameSingleWithinSevenDigits) {
  for (const float value : {30.0f, 0.25f, -5.0f, 1234567.0f, 0.1234567f, 1e-8f, -2.4845926e-08f, 3.4e38f}) {
    const float back = ReadNumber(NumberText(value));
    EXPECT_NEAR(back, value, std::fabs(value) * 1e-6f) << NumberText(value);
  }
}

TEST(NumberRow, ReferencePrintZones) {
  const auto expected = ReadTsvById("zones_out.tsv");
  const auto rows = ReadTsv("zones_in.tsv");
  ASSERT_FALSE(rows.empty());
  for (const auto& row : rows) {
    EXPECT_EQ(NumberRow(ValuesFrom(row, 1)), expected.at(row[0])[1]) << row[0];
  }
}

TEST(PrintZones, ItemsAgainstZoneBoundaries) {
  const std::vector<std::string> none;
  EXPECT_EQ(PrintZones(none), "");
  const std::vector<std::string> thirteen = {std::string(13, 'a'), "b"};
  EXPECT_EQ(PrintZones(thirteen), std::string(13, 'a') + " b");
  const std::vector<std::string> fourteen = {std::string(14, 'a'), "b"};
  EXPECT_EQ(PrintZones(fourteen), std::string(14, 'a') + std::string(14, ' ') + "b");
  const std::vector<std::string> empties = {"", "", "x"};
  EXPECT_EQ(PrintZones(empties), std::string(28, ' ') + "x");
}

TEST(ReadNumber, TheConsolesReading) {
  struct Case {
    const char* text;
    float value;
  };
  const Case cases[] = {
      {" 30", 30},          {"30", 30},          {" .25", 0.25f},       {"-5", -5},
      {"-1", -1},           {"+7", 7},           {"1.5E3", 1500},       {"1.5D3", 1500},
      {"2e-2", 0.02f},      {"1d+1", 10},        {"12abc", 12},         {"abc", 0},
      {"", 0},              {".", 0},            {"-", 0},              {"1e", 1},
      {"1E+", 1},           {"1.2.3", 1.2f},     {" \t 4", 4},          {"- 4", 0},
      {"0.1", 0.1f},        {"16777217", 16777216}, {"000123", 123},    {"-0", 0},
      {"1E999", FLT_MAX},   {"-1E999", -FLT_MAX},   {"1E-999", 0},      {"3.5E38", FLT_MAX},
      {"1E-99999999999999999999", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bits(ReadNumber(c.text)), Bits(c.value)) << '"' << c.text << "\" read " << ReadNumber(c.text);
  }
}

TEST(ReadNumber, LongDigitRunsRoundCorrectly) {
  EXPECT_EQ(ReadNumber("1" + std::string(500, '0')), FLT_MAX);
  EXPECT_EQ(ReadNumber("0." + std::string(1000, '0') + "1"), 0.0f);
  EXPECT_EQ(ReadNumber("0.1" + std::string(1000, '0') + "1"), 0.1f);
  EXPECT_EQ(ReadNumber(std::string(1000, '0') + "2.5"), 2.5f);
}

// Short numbers are converted by one exact operation and the rest through
// from_chars: both give the correctly rounded single, on either side of where
// one gives way to the other (seven digits, powers of ten up to 10^10).
TEST(ReadNumber, AsCorrectlyRoundedAsFromChars) {
  const char* texts[] = {"1234567",      "12345678",     "16777217",   "9999999",     "0.1",         "0.3",
                         "2.675",        "0.0000000001", "0.00000000001", "1234567e10", "1234567e11", "9.999999e-4",
                         "3.4028235e38", "1.17549435e-38", "7e-46",    "8388608.5",   "0.1234567",   "123.4567",
                         "-0.0000001",   "999999.9e5",   "1.5e-10",    "4.4e-11",     "0000000.0001234567"};
  for (const char* text : texts) {
    float expected = 0.0f;
    std::from_chars(text + (text[0] == '-' ? 1 : 0), text + std::strlen(text), expected);
    if (text[0] == '-') expected = -expected;
    EXPECT_EQ(Bits(ReadNumber(text)), Bits(expected)) << text;
  }
}

TEST(ReadDecimal, StopsAtExponentLetters) {
  EXPECT_EQ(ReadDecimal("42d58m N"), 42.0f);
  EXPECT_EQ(ReadDecimal("5e1"), 5.0f);
  EXPECT_EQ(ReadDecimal("  +3"), 3.0f);
  EXPECT_EQ(ReadDecimal("-2.5  "), -2.5f);
  EXPECT_EQ(ReadDecimal("N85"), 0.0f);
}

TEST(ReadNumberList, ItemsOfADataLine) {
  struct Case {
    const char* line;
    int count;
    std::vector<float> values;
  };
  const Case cases[] = {
      {" 14.03456      12.21         8.56          3.5 ", 4, {14.03456f, 12.21f, 8.56f, 3.5f}},
      {"-1             0             0            -1            -1 ", 5, {-1, 0, 0, -1, -1}},
      {"1,2 , 3", 3, {1, 2, 3}},
      {"1,,3", 3, {1, 0, 3}},
      {"1", 3, {1, 0, 0}},
      {"x y", 2, {0, 0}},
      {"1D2 2E1 -1.5e-1", 3, {100, 20, -0.15f}},
      {" 1.234568E+07                1 ", 2, {12345680, 1}},
      {"7 8 9", 2, {7, 8}},
      {"", 0, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadNumberList(c.line, c.count), c.values) << '"' << c.line << '"';
  }
}

TEST(ReadNumberList, ReadsBackWhatNumberRowWrote) {
  const std::vector<float> row = {20.07767f, 5737672.0f, -0.25f, 0.0f};
  EXPECT_EQ(ReadNumberList(NumberRow(row), 4), row);
}

TEST(RoundEven, HalvesGoToEven) {
  struct Case {
    double value;
    int rounded;
  };
  const Case cases[] = {{0.5, 0},  {1.5, 2},   {2.5, 2},         {-0.5, 0},        {-1.5, -2},
                        {2.4, 2},  {-2.6, -3}, {1e300, INT_MAX}, {-1e300, INT_MIN}, {NAN, 0}};
  for (const Case& c : cases) EXPECT_EQ(RoundEven(c.value), c.rounded) << c.value;
}

// The fixed digits of every field go by integer arithmetic for the screens'
// magnitudes: they must be std::to_chars's to the last digit, halves (exact
// in binary) to even, tiny and huge values too.
TEST(FixedDigits, TheSameAsToChars) {
  std::vector<double> values = {0.0, 0.5, 1.5, 2.5, 0.125, 0.375, 1e-300, 5e-324, 4294967295.5, 4294967296.0,
                                1e20, 99999.995, 0.05, 0.15, 0.25, 0.35, 12.345, 1234567.0};
  std::uint32_t bits = 12345;
  for (int i = 0; i < 200000; ++i) {
    bits = bits * 1664525u + 1013904223u;  // floats of every exponent, as the engine's singles are
    float f = 0.0f;
    const std::uint32_t positive = bits & 0x7FFFFFFFu;
    std::memcpy(&f, &positive, sizeof f);
    if (std::isfinite(f)) values.push_back(f);
    values.push_back(static_cast<double>(bits % 100000) / 8.0);  // exact halves, quarters and eighths
  }
  for (double v : values) {
    for (int decimals = 0; decimals <= 4; ++decimals) {
      char expected[400];
      const auto end = std::to_chars(expected, expected + sizeof expected, v, std::chars_format::fixed, decimals).ptr;
      ASSERT_EQ(FixedDigits(v, decimals), std::string(expected, end)) << v << " to " << decimals;
    }
  }
}

}  // namespace
}  // namespace quivora
