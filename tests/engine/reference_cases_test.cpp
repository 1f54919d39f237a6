// Regression table from an independent implementation: the figures must come
// out bit for bit, except where a case is flagged degenerate (checked only for
// a finite, sound result) or fragile (compared loosely).
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/forecast.h"
#include "engine/forecast_run.h"
#include "engine/geometry.h"
#include "engine/text_lines.h"
#include "tsv.h"
#include "world/sun.h"

namespace quivora {
namespace {

using testing::F;
using testing::I;
using testing::ReadTsv;
using testing::TsvRow;

// The reference tables carry two flag columns. This bit and kHourOffsetBelowZero are tested
// against the degenerate column, the other constants against the fragile one.
constexpr int kZeroLength = 0x0001;
constexpr int kHourOffsetBelowZero = 0x0200;
// A mask of several bits, not one flag. It includes kRawNearHalf and kIllConditioned but leaves
// out 0x0800, 0x4000 and 0x8000, so a value carrying nothing but those is still compared exactly.
constexpr int kLooseValue = 0x37FF;
constexpr int kRawNearHalf = 0x1000;
constexpr int kIllConditioned = 0x0400;
constexpr int kNotAClockTime = 0x8000;

// Indexes the rows by id so that inputs and expected figures need not be in the same order. With a
// repeated id the last row wins. The callers look up with at(), so an id without an expected row
// throws and fails the test.
std::map<std::string, TsvRow> ById(const std::vector<TsvRow>& rows, std::size_t idColumn = 0) {
  std::map<std::string, TsvRow> byId;
  for (const TsvRow& row : rows) byId[row[idColumn]] = row;
  return byId;
}

// Compares exactly unless a loose bit is set. The loose tolerance is 0.2 percent of the expected
// value, so 20 may be off by about 0.04; the small constant keeps it above zero when the expected
// value is zero.
void ExpectValue(float actual, float expected, int fragile, const std::string& what) {
  if ((fragile & kLooseValue) == 0) {
    EXPECT_EQ(actual, expected) << what;
  } else {
    EXPECT_NEAR(actual, expected, 2e-3f * std::fabs(expected) + 1e-6f) << what;
  }
}

TEST(ReferenceCases, Conversions) {
  const auto expected = ById(ReadTsv("conversions_out.tsv"));
  const auto cases = ReadTsv("conversions_in.tsv");
  // Guards against an empty or truncated table, with which the loop would check little or nothing.
  ASSERT_GT(cases.size(), 200u);
  for (const TsvRow& in : cases) {
    const std::string& id = in[0];
    const std::string& kind = in[1];
    // The columns after the kind are that conversion's arguments; the expected result is in column
    // 4 of the other table, as a number or as text.
    const std::string& result = expected.at(id)[4];
    if (kind == "DAY") {
      EXPECT_EQ(DayNumber(I(in[2]), I(in[3])), F(result)) << id;
    } else if (kind == "UT") {
      EXPECT_EQ(UtHour(F(in[2]), F(in[3])), F(result)) << id;
    } else if (kind == "THO") {
      EXPECT_EQ(TargetHourOffset(F(in[2]), I(in[3])), F(result)) << id;
    } else if (kind == "COND") {
      EXPECT_EQ(ConditionsText(F(in[2]), F(in[3])), result) << id;
    } else {
      ADD_FAILURE() << "unknown kind " << kind;
    }
  }
}

TEST(ReferenceCases, ShortPath) {
  const auto expected = ById(ReadTsv("shortpath_out.tsv"));
  for (const TsvRow& in : ReadTsv("shortpath_in.tsv")) {
    const TsvRow& out = expected.at(in[0]);
    const int degenerate = I(out[7]);
    const int fragile = I(out[8]);
    const float homeLat = F(in[1]);
    const float homeLon = F(in[2]);
    const float targetLat = F(in[3]);
    const float targetLon = F(in[4]);
    const PathResult path = ShortPath(homeLat, homeLon, targetLat, targetLon);
    const PathResult longPath = LongPath(path);
    ASSERT_TRUE(std::isfinite(path.distance) && std::isfinite(path.bearing)) << in[0];
    // Asked of degenerate rows as well, since the two distances must make the full circle whatever
    // the path.
    EXPECT_EQ(path.distance + longPath.distance, 24855.0f) << in[0];
    // For a degenerate path the reference figures are not compared: just the range of the bearing,
    // and the fixed answer for zero length.
    if (degenerate != 0) {
      if (degenerate & kZeroLength) {
        EXPECT_EQ(path.distance, 0.0f) << in[0];
        EXPECT_EQ(path.bearing, 90.0f) << in[0];
      }
      EXPECT_GE(path.bearing, 0.0f) << in[0];
      EXPECT_LE(path.bearing, 360.0f) << in[0];
      continue;
    }
    // When the unrounded value is close to a half, or the path is ill-conditioned, a tiny
    // difference can tip the rounding, so one whole mile or degree is allowed.
    const float slack = (fragile & (kRawNearHalf | kIllConditioned)) ? 1.0f : 0.0f;
    EXPECT_NEAR(path.distance, F(out[1]), slack) << in[0];
    EXPECT_NEAR(path.bearing, F(out[2]), slack) << in[0];
    EXPECT_NEAR(longPath.distance, F(out[3]), slack) << in[0];
    // The reverse bearing jumps at 180: one degree of difference there can turn 0 into 359. A
    // slack of 1 would not cover that, so it is compared only when the bearing itself had to
    // match.
    if (slack == 0.0f) {
      EXPECT_EQ(longPath.bearing, F(out[4])) << in[0];
    }
  }
}

TEST(ReferenceCases, SunTimes) {
  const auto expected = ById(ReadTsv("suntimes_out.tsv"));
  for (const TsvRow& in : ReadTsv("suntimes_in.tsv")) {
    const TsvRow& out = expected.at(in[0]);
    const int fragile = I(out[7]);
    const auto sun = SunTimes(F(in[1]), F(in[2]), I(in[3]), I(in[4]));
    // Whether there is a result at all must agree with the reference before its times are
    // compared.
    ASSERT_EQ(sun.has_value(), out[1] == "1") << in[0];
    if (!sun) continue;
    EXPECT_EQ(sun->rise, F(out[4])) << in[0];
    EXPECT_EQ(sun->set, F(out[5])) << in[0];
    if (fragile & kNotAClockTime) {
      // The literal rule printed minute 60 ("2260"); the real clock time is
      // the next whole hour.
      for (const auto& [ours, theirs] : {std::pair{sun->riseText, out[2]}, std::pair{sun->setText, out[3]}}) {
        if (theirs.substr(2) == "60") {
          // The remainder carries past midnight: 2260 becomes 2300, and 2360 becomes 0.
          EXPECT_EQ(ours, HhmmText((I(theirs.substr(0, 2)) + 1) % 24 * 100)) << in[0];
        } else {
          EXPECT_EQ(ours, theirs) << in[0];
        }
      }
      continue;
    }
    EXPECT_EQ(sun->riseText, out[2]) << in[0];
    EXPECT_EQ(sun->setText, out[3]) << in[0];
  }
}

struct ForecastCase {
  ForecastInputs inputs;
  TargetEntry target;
};

// Maps the input columns that the table and graph files share. The label and the zone name are
// fixed, and the graph test adds the time increment from column 10 itself.
ForecastCase CaseFrom(const TsvRow& in) {
  ForecastCase c;
  c.inputs.homeLatitude = F(in[1]);
  c.inputs.homeLongitude = F(in[2]);
  c.inputs.utcOffset = F(in[3]);
  c.target.label = "T";
  c.target.latitude = F(in[4]);
  c.target.longitude = F(in[5]);
  c.target.utcOffset = static_cast<std::int16_t>(I(in[6]));
  c.inputs.date = in[7];
  c.inputs.flux = F(in[8]);
  c.inputs.aIndex = F(in[9]);
  c.inputs.timeZoneName = "EST";
  return c;
}

// Checks an H row; returns the case's degenerate flags.
int CheckHeader(const Forecast& forecast, const TsvRow& h) {
  const std::string& id = h[1];
  const int degenerate = I(h[8]);
  const int fragile = I(h[9]);
  EXPECT_EQ(ConditionsText(forecast.flux, forecast.aIndex), h[7]) << id;
  // Where the reference offset fell below zero, its figure is left out; the range of 0 to 23 is
  // still required.
  if (!(degenerate & kHourOffsetBelowZero)) {
    EXPECT_EQ(forecast.targetHourOffset, F(h[6])) << id;
  }
  EXPECT_GE(forecast.targetHourOffset, 0.0f) << id;
  EXPECT_LE(forecast.targetHourOffset, 23.0f) << id;
  const PathResult longPath = LongPath(PathResult{forecast.distance, forecast.bearing});
  // Masking out the hour offset flag matters: that flag alone concerns no path figure, so such a
  // case still goes through the full comparison. Flags 0x0200 give 0 here, while 0x0201 gives 1
  // and ends the check early.
  if (degenerate & ~kHourOffsetBelowZero) {
    EXPECT_TRUE(std::isfinite(forecast.distance) && std::isfinite(forecast.bearing)) << id;
    if (degenerate & kZeroLength) {
      EXPECT_EQ(forecast.distance, 0.0f) << id;
      EXPECT_EQ(forecast.bearing, 90.0f) << id;
    }
    return degenerate;
  }
  const float slack = (fragile & (kRawNearHalf | kIllConditioned)) ? 1.0f : 0.0f;
  EXPECT_NEAR(forecast.distance, F(h[2]), slack) << id;
  EXPECT_NEAR(forecast.bearing, F(h[3]), slack) << id;
  EXPECT_NEAR(longPath.distance, F(h[4]), slack) << id;
  if (slack == 0.0f) {
    EXPECT_EQ(longPath.bearing, F(h[5])) << id;
  }
  return degenerate;
}

// Checks one slot against its row. firstValue is the column of the HPF; MUF, FOT and LUF follow
// it, the UT stands just before and the fragile flags just after. The table rows start at 4, and
// the graph rows at 5 because they have an extra column telling whether the slot is filled. A
// failing ASSERT leaves this function but not the calling test.
void CheckSlot(const Forecast& forecast, const TsvRow& s, int degenerate, int slot, int firstValue,
               float ut) {
  const std::string what = s[1] + " slot " + std::to_string(slot);
  const float values[4] = {forecast.hpf[slot], forecast.muf[slot], forecast.fot[slot], forecast.luf[slot]};
  for (const float v : values) ASSERT_TRUE(std::isfinite(v)) << what;
  EXPECT_LE(values[0], 110.0f) << what;
  EXPECT_GE(values[3], 0.0f) << what;
  EXPECT_EQ(ut, F(s[firstValue - 1])) << what;
  // The UT and the bounds are checked for degenerate cases too; just the comparison with the
  // reference values is dropped.
  if (degenerate & ~kHourOffsetBelowZero) return;
  const int fragile = I(s[firstValue + 4]);
  for (int i = 0; i < 4; ++i) ExpectValue(values[i], F(s[firstValue + i]), fragile, what + " value " + std::to_string(i));
}

TEST(ReferenceCases, TableForecasts) {
  const auto cases = ReadTsv("forecast-table_in.tsv");
  std::map<std::string, TsvRow> headers;
  std::map<std::string, std::vector<TsvRow>> slots;
  for (const TsvRow& row : ReadTsv("forecast-table_out.tsv")) {
    // H rows hold one header per case; the other rows are slots, collected under the same case id.
    if (row[0] == "H") headers[row[1]] = row;
    else slots[row[1]].push_back(row);
  }
  ASSERT_EQ(cases.size(), 300u);
  for (const TsvRow& in : cases) {
    const ForecastCase c = CaseFrom(in);
    Forecast forecast;
    StartForecast(forecast, c.inputs, c.target, false);
    const int degenerate = CheckHeader(forecast, headers.at(in[0]));
    // One plan for the whole day, as the formats run it.
    const ForecastPlan plan = PlanForecast(c.inputs, c.target);
    for (int t = 0; t <= 24; ++t) ForecastStep(forecast, plan, static_cast<float>(t), SlotOf(static_cast<float>(t), false));
    const auto& rows = slots.at(in[0]);
    ASSERT_EQ(rows.size(), 25u);
    for (const TsvRow& s : rows) {
      const int slot = I(s[2]);
      CheckSlot(forecast, s, degenerate, slot, 4, UtHour(static_cast<float>(slot), c.inputs.utcOffset));
    }
    // Slot 25 lies past the last hour and must stay untouched. This relies on a new Forecast
    // starting with zeros.
    EXPECT_EQ(forecast.hpf[25], 0.0f) << in[0];
  }
}

TEST(ReferenceCases, GraphForecasts) {
  const auto cases = ReadTsv("forecast-graph_in.tsv");
  std::map<std::string, TsvRow> headers;
  std::map<std::string, std::vector<TsvRow>> slots;
  for (const TsvRow& row : ReadTsv("forecast-graph_out.tsv")) {
    if (row[0] == "H") headers[row[1]] = row;
    else slots[row[1]].push_back(row);
  }
  ASSERT_EQ(cases.size(), 30u);
  for (const TsvRow& in : cases) {
    ForecastCase c = CaseFrom(in);
    c.inputs.timeIncrement = F(in[10]);
    Forecast forecast;
    // Slots between the steps are expected to read zero below, so the values are cleared before
    // the run.
    ClearForecastValues(forecast);
    StartForecast(forecast, c.inputs, c.target, true);
    EXPECT_EQ(forecast.timeIncrement, F(headers.at(in[0])[16])) << in[0];
    const int degenerate = CheckHeader(forecast, headers.at(in[0]));
    std::map<int, float> utOfSlot;
    // The time is summed step by step in float, not computed from an index. The increment must be
    // above zero, or the loop would not end.
    for (float t = 0.0f; t <= 24.0f; t = t + c.inputs.timeIncrement) {
      const int slot = SlotOf(t, true);
      ForecastStep(forecast, c.inputs, c.target, t, slot);
      utOfSlot[slot] = UtHour(t, c.inputs.utcOffset);
    }
    const auto& rows = slots.at(in[0]);
    // Four slots an hour over 24 hours, plus the closing one. A half-hour increment takes 49
    // steps, so many slots stay empty.
    ASSERT_EQ(rows.size(), 97u);
    for (const TsvRow& s : rows) {
      const int slot = I(s[2]);
      const bool filled = s[3] == "1";
      // The slots reached here must be exactly those the reference marks as filled. That also
      // means the lookup in CheckSlot's arguments below finds an existing entry.
      ASSERT_EQ(utOfSlot.count(slot) == 1, filled) << in[0] << " slot " << slot;
      if (!filled) {
        EXPECT_EQ(forecast.hpf[slot], 0.0f);
        EXPECT_EQ(forecast.luf[slot], 0.0f);
        continue;
      }
      CheckSlot(forecast, s, degenerate, slot, 5, utOfSlot[slot]);
    }
  }
}

TEST(ReferenceCases, TextLines) {
  std::map<std::string, std::vector<TsvRow>> expected;
  for (const TsvRow& row : ReadTsv("textlines_out.tsv")) expected[row[0]].push_back(row);
  for (const TsvRow& in : ReadTsv("textlines_in.tsv")) {
    Forecast forecast;
    for (int i = 0; i <= 24; ++i) {
      // The three series lie one after the other, 25 columns each: HPF from 2, MUF from 27, FOT
      // from 52.
      forecast.hpf[i] = F(in[2 + i]);
      forecast.muf[i] = F(in[27 + i]);
      forecast.fot[i] = F(in[52 + i]);
    }
    const auto lines = TextForecastLines(forecast, in[1]);
    const auto& rows = expected.at(in[0]);
    // Fatal on purpose of the loop below, which indexes both lists by the same position.
    ASSERT_EQ(lines.size(), rows.size()) << in[0];
    for (std::size_t k = 0; k < rows.size(); ++k) {
      EXPECT_EQ(lines[k].row, I(rows[k][2])) << in[0] << " line " << k + 1;
      EXPECT_EQ(lines[k].text, rows[k][3]) << in[0] << " line " << k + 1;
    }
  }
}

}  // namespace
}  // namespace quivora
