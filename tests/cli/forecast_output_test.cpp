// The text screen of a forecast with more openings than one screen line holds.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "app/forecast_output.h"
#include "app/output_format.h"
#include "engine/text_lines.h"

namespace quivora {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// For the 6 METERS band (50 MHz) the hours cycle through the HPF, MUF and FOT
// ranges, so each of its three scans prints eight ranges: lines longer than
// 80 columns. The lower bands lie below the FOT all day.
Forecast FlickeringForecast() {
  Forecast f;
  f.targetLabel = "TEST";
  f.date = "03-15";
  f.flux = 150.0f;
  f.aIndex = 10.0f;
  f.zoneLabel = "EST";
  for (int t = 0; t <= 24; ++t) {
    auto s = static_cast<std::size_t>(t);
    static constexpr float kHpf[3] = {60.0f, 70.0f, 80.0f};
    static constexpr float kMuf[3] = {45.0f, 60.0f, 70.0f};
    static constexpr float kFot[3] = {40.0f, 45.0f, 60.0f};
    f.hpf[s] = kHpf[t % 3];
    f.muf[s] = kMuf[t % 3];
    f.fot[s] = kFot[t % 3];
  }
  return f;
}

TEST(ForecastTextText, LongLinesWrapAndNothingIsLost) {
  Forecast f = FlickeringForecast();
  std::vector<TextLine> expected = TextForecastLines(f, "EST");
  std::vector<std::string> lines = Lines(ForecastTextText(f));
  std::size_t longLines = 0;
  for (const TextLine& line : expected) {
    if (line.text.size() > 80) ++longLines;
    std::string shown;
    for (std::size_t row = static_cast<std::size_t>(line.row); shown.size() < line.text.size(); ++row) {
      ASSERT_LE(row, lines.size()) << "line of row " << line.row << " is cut short";
      std::string part = lines[row - 1];
      part.resize(80, ' ');
      shown += part;
    }
    shown.resize(line.text.size());
    EXPECT_EQ(shown, line.text) << "row " << line.row;
  }
  EXPECT_EQ(longLines, 3u);
  // The 6 METERS band ends below row 25 and still shows its last line.
  EXPECT_GT(expected.back().row, 25);
}

TEST(ShortestFloat, WholeNumbersReadAsToCharsWritesThem) {
  const auto reference = [](float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
  };
  for (int i = -100001; i <= 100001; ++i) {
    const float value = static_cast<float>(i);
    ASSERT_EQ(ShortestFloat(value), reference(value)) << i;
  }
  for (float value : {-0.0f, 0.5f, -0.25f, 1e5f, 1.5e6f, 16777216.0f, 3.4e38f, 1e-7f, 99999.5f}) {
    EXPECT_EQ(ShortestFloat(value), reference(value)) << value;
  }
}

// The fraction forms are worked out in integers of their own, so they are
// held against to_chars across every binade: singles spread evenly over all
// bit patterns, and those next to the powers of two (whose lower neighbour is
// nearer) and the edges of the magnitudes counted that way.
TEST(ShortestFloat, EverySingleReadsAsToCharsWritesIt) {
  const auto reference = [](float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
  };
  std::vector<float> values;
  for (std::uint32_t bits = 1; bits < 0x7f800000u; bits += 4999) values.push_back(std::bit_cast<float>(bits));
  for (int exponent = -20; exponent <= 20; ++exponent) {
    const float power = std::ldexp(1.0f, exponent);
    float value = std::nextafter(power, 0.0f);
    for (int k = 0; k < 6; ++k, value = std::nextafter(value, INFINITY)) values.push_back(value);
  }
  for (float edge : {0.001f, 100000.0f, 0.1f, 0.3f, 1.1f, 9.999999f, 99999.99f}) {
    values.push_back(std::nextafter(edge, 0.0f));
    values.push_back(edge);
    values.push_back(std::nextafter(edge, INFINITY));
  }
  for (float value : values) {
    for (float signed_ : {value, -value}) ASSERT_EQ(ShortestFloat(signed_), reference(signed_)) << signed_;
  }
}

TEST(UtcTimeText, LocalTimesAcrossMidnightAndTheYearEnd) {
  struct Case {
    int year;
    const char* monthDay;
    float local;
    float utcOffset;
    const char* utc;
  };
  const Case cases[] = {
      {2026, "03-15", 0.0f, -5.0f, "2026-03-15T05:00Z"},
      {2026, "03-15", 0.25f, -5.0f, "2026-03-15T05:15Z"},
      {2026, "03-15", 20.0f, -5.0f, "2026-03-16T01:00Z"},
      {2026, "12-31", 22.75f, -5.0f, "2027-01-01T03:45Z"},
      {2027, "01-01", 2.0f, 10.5f, "2026-12-31T15:30Z"},
      {2024, "02-28", 24.0f, 0.0f, "2024-02-29T00:00Z"},
      {2025, "02-28", 24.0f, 0.0f, "2025-03-01T00:00Z"},
      {2026, "06-21", 0.0f, 5.75f, "2026-06-20T18:15Z"},
  };
  for (const Case& c : cases) EXPECT_EQ(UtcTimeText(c.year, c.monthDay, c.local, c.utcOffset), c.utc) << c.utc;
}

// Strings that are not plain ASCII are escaped as the JSON library does:
// quotes, backslashes, control characters; UTF-8 kept; broken UTF-8 replaced.
TEST(JsonLayout, StringsEscapedAsTheLibraryDoes) {
  const std::string texts[] = {"plain 20m", "say \"hi\"", "back\\slash", "tab\there", "\x7f", "Zürich",
                               "bad \xff byte", ""};
  for (const std::string& text : texts) {
    Json doc;
    doc[text] = text;
    doc["rows"] = Json::array({Json{{text, Json::array({text, 1, 2.5f})}}});
    const std::string escaped = Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
    EXPECT_EQ(JsonLayout(doc), "{\n  " + escaped + ": " + escaped + ",\n  \"rows\": [\n    {" + escaped + ": [" +
                                   escaped + ", 1, 2.5]}\n  ]\n}\n")
        << text;
  }
}

}  // namespace
}  // namespace quivora
