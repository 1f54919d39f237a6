// The band-by-hour grid's rules: the band rule's states at their bounds,
// the licence table against the shipped reference texts, the home clock and
// the "Open now / Next" line at chosen clocks.
#include "engine/band_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <tuple>

namespace quivora {
namespace {

TEST(BandState, StatesAtTheirBounds) {
  struct Case {
    float f, hpf, muf, fot, luf;
    BandState state;
  };
  const Case cases[] = {
      {14.0f, 13.9f, 12.0f, 8.0f, 3.0f, BandState::Closed},
      {14.0f, 14.0f, 12.0f, 8.0f, 3.0f, BandState::Marginal},  // exactly the HPF
      {14.0f, 16.0f, 14.0f, 10.0f, 3.0f, BandState::Open},     // exactly the MUF
      {14.0f, 25.0f, 20.0f, 14.0f, 3.0f, BandState::Best},     // exactly the FOT
      {14.0f, 25.0f, 20.0f, 16.0f, 14.0f, BandState::Best},    // exactly the LUF
      {14.0f, 25.0f, 20.0f, 16.0f, 14.1f, BandState::Absorbed},
      // The LUF above the FOT and even the MUF: below it is absorbed all the same.
      {14.0f, 15.0f, 13.0f, 9.0f, 14.5f, BandState::Absorbed},
      // Above the HPF closes whatever the LUF.
      {14.0f, 12.0f, 10.0f, 7.0f, 20.0f, BandState::Closed},
      // An uncomputed slot (all 0.0) is closed.
      {1.8f, 0.0f, 0.0f, 0.0f, 0.0f, BandState::Closed},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BandStateAt(c.f, PathHour{c.hpf, c.muf, c.fot, c.luf}), c.state)
        << c.f << " in " << c.hpf << "/" << c.muf << "/" << c.fot << "/" << c.luf;
  }
  // A slot the forecast does not have is an hour of zeros: closed.
  Forecast f;
  f.hpf.fill(30.0f);
  EXPECT_EQ(BandStateAt(14.0f, PathHourOf(f, kForecastSlots)), BandState::Closed);
  EXPECT_EQ(BandStateAt(14.0f, PathHourOf(f, -1)), BandState::Closed);
}

TEST(BandGrid, GridTakesHourlySlotsZeroToTwentyThree) {
  Forecast f;
  f.hpf.fill(0.0f);
  f.hpf[0] = f.muf[0] = f.fot[0] = 60.0f;  // everything best at hour 0
  f.hpf[23] = 60.0f;                        // and marginal everywhere at 23
  f.hpf[24] = f.muf[24] = f.fot[24] = 60.0f;  // hour 24 is not a column
  const BandGrid grid = MakeBandGrid(f);
  for (std::size_t b = 0; b < kGridBands.size(); ++b) {
    EXPECT_EQ(grid.states[b][0], BandState::Best) << kGridBands[b].name;
    EXPECT_EQ(grid.states[b][1], BandState::Closed) << kGridBands[b].name;
    EXPECT_EQ(grid.states[b][23], BandState::Marginal) << kGridBands[b].name;
  }
}

// What each class holds of each band, 160 m first: W whole, P part, - none.
TEST(LicenceTable, PrivilegesPerClass) {
  const std::pair<int, std::string_view> cases[] = {
      {1, "WWWWWWWWWWW"}, {2, "WPWPWPWPWWW"}, {3, "WPWPWPWPWWW"},
      {4, "-P-P---P-PW"}, {5, "-P-P---P-P-"},
      // A class the program does not know restricts nothing.
      {0, "WWWWWWWWWWW"}, {6, "WWWWWWWWWWW"},
  };
  for (const auto& [licenceClass, expected] : cases) {
    std::string got;
    for (int b = 0; b < kGridBandCount; ++b) {
      const BandPrivilege p = PrivilegeOn(licenceClass, b);
      got += p == BandPrivilege::Whole ? 'W' : p == BandPrivilege::Part ? 'P' : '-';
    }
    EXPECT_EQ(got, expected) << "class " << licenceClass;
  }
}

using SegmentRow = std::tuple<int, int, float, float, std::string>;

int GridBandNamed(const std::string& name) {
  for (std::size_t b = 0; b < kGridBands.size(); ++b) {
    if (kGridBands[b].name == name) return static_cast<int>(b);
  }
  return -1;
}

std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(" \r") + 1);
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

// The rows of a reference text's band tables on the grid's bands, for the
// classes each table is headed for.
std::vector<SegmentRow> RowsOfReferenceText(const std::string& file, std::vector<int> classes) {
  std::ifstream in(std::string(QUIVORA_SOURCE_DIR) + "/data/" + file, std::ios::binary);
  EXPECT_TRUE(in) << file;
  std::vector<SegmentRow> rows;
  std::string line;
  bool inTable = false;
  std::string band;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // NOVTECH.FRQ heads each of its tables with the classes it is for.
    if (line.starts_with("BELOW 30 MHz, TECHNICIAN AND NOVICE")) classes = {4, 5};
    if (line.starts_with("ABOVE 50 MHz, TECHNICIAN")) classes = {4};
    if (line.starts_with("ABOVE 50 MHz, NOVICE")) classes = {5};
    if (line.starts_with("------")) {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    if (Trimmed(line).empty()) {
      inTable = false;
      continue;
    }
    if (const std::string named = Trimmed(line.substr(0, 6)); !named.empty()) band = named;
    const int index = GridBandNamed(band);
    if (index < 0) continue;
    std::istringstream words(line.substr(8));
    std::vector<std::string> tokens;
    for (std::string w; words >> w;) tokens.push_back(w);
    const float low = std::strtof(tokens.at(0).c_str(), nullptr);
    std::size_t next = 1;
    float high = low;
    if (tokens.size() > 2 && tokens[1] == "-") {
      high = std::strtof(tokens[2].c_str(), nullptr);
      next = 3;
    }
    std::string modes;
    for (; next < tokens.size(); ++next) {
      const std::string& t = tokens[next];
      if (t != "USB" && t != "CW" && t != "DATA" && t != "PHONE") break;
      modes += (modes.empty() ? "" : " ") + t;
    }
    for (int c : classes) rows.emplace_back(c, index, low, high, modes);
  }
  return rows;
}

TEST(LicenceTable, AgreesWithTheShippedReferenceTexts) {
  std::vector<SegmentRow> fromTexts;
  for (const auto& [file, classes] : std::vector<std::pair<std::string, std::vector<int>>>{
           {"Extra.FRQ", {1}}, {"Advanced.FRQ", {2}}, {"General.FRQ", {3}}, {"NOVTECH.FRQ", {4, 5}}}) {
    const std::vector<SegmentRow> rows = RowsOfReferenceText(file, classes);
    fromTexts.insert(fromTexts.end(), rows.begin(), rows.end());
  }
  std::vector<SegmentRow> fromTable;
  for (const PrivilegeSegment& s : PrivilegeSegments()) {
    fromTable.emplace_back(s.licenceClass, s.band, s.lowMHz, s.highMHz, std::string(s.modes));
  }
  std::sort(fromTexts.begin(), fromTexts.end());
  std::sort(fromTable.begin(), fromTable.end());
  ASSERT_GT(fromTexts.size(), 80u);  // the texts were read
  EXPECT_EQ(fromTable, fromTexts);
}

TEST(OpenNow, HomeClockFromTheWallClock) {
  struct Case {
    const char* name;
    std::int64_t utc;
    float offset;
    const char* monthDay;
    int hour, minute;
  };
  constexpr std::int64_t k2026_03_15 = 1773532800;  // 2026-03-15T00:00Z
  const Case cases[] = {
      {"EST afternoon", k2026_03_15 + 19 * 3600 + 5 * 60, -5.0f, "03-15", 14, 5},
      {"EST before UTC midnight's local day ends", k2026_03_15 + 2 * 3600 + 30 * 60, -5.0f, "03-14", 21, 30},
      {"half an hour east", k2026_03_15 + 20 * 3600, 5.5f, "03-16", 1, 30},
      {"the year's end", 1798772400 /* 2027-01-01T03:00Z */, -5.0f, "12-31", 22, 0},
      {"before 1970", -3600, 0.0f, "12-31", 23, 0},
  };
  for (const Case& c : cases) {
    const HomeClock clock = HomeClockAt(c.utc, c.offset);
    EXPECT_EQ(clock.monthDay, c.monthDay) << c.name;
    EXPECT_EQ(clock.hour, c.hour) << c.name;
    EXPECT_EQ(clock.minute, c.minute) << c.name;
  }
}

void SetHours(Forecast& f, std::size_t from, std::size_t to, float hpf, float muf, float fot, float luf) {
  for (std::size_t h = from; h <= to; ++h) {
    f.hpf[h] = hpf;
    f.muf[h] = muf;
    f.fot[h] = fot;
    f.luf[h] = luf;
  }
}

// Nothing workable but from 14 to 17: 20 m (14.0) best from 14, 17 m (18.1)
// and 15 m (21.0) open at 16 and 17. The LUF of 12 keeps 30 m absorbed then,
// and the bands below 30 m lie under the LUF all day.
Forecast ConstructedDay() {
  Forecast f;
  f.date = "03-15";
  SetHours(f, 0, 24, 12.0f, 10.0f, 8.0f, 7.5f);
  SetHours(f, 14, 15, 22.0f, 17.0f, 16.2f, 12.0f);
  SetHours(f, 16, 17, 22.0f, 21.5f, 16.2f, 12.0f);
  return f;
}

TEST(OpenNow, LineAtInjectedClocks) {
  struct Case {
    const char* name;
    Forecast forecast;
    int licenceClass;
    HomeClock now;
    std::string line;
  };
  Forecast noneAllDay = ConstructedDay();
  noneAllDay.hpf.fill(5.0f);
  noneAllDay.muf.fill(4.0f);
  noneAllDay.fot.fill(3.1f);
  const Case cases[] = {
      {"before the first opening", ConstructedDay(), 3, {"03-15", 9, 40},
       "Open now: none (FOT 8.0 MHz). Next: 20 m at 1400 EST (1900 UTC)"},
      {"during one, two bands opening later", ConstructedDay(), 3, {"03-15", 14, 0},
       "Open now: 20 m (FOT 16.2 MHz). Next: 17 m, 15 m at 1600 EST (2100 UTC)"},
      {"three open, nothing new later", ConstructedDay(), 3, {"03-15", 16, 59},
       "Open now: 20 m, 17 m, 15 m (FOT 16.2 MHz). Next: none later today"},
      {"after the last", ConstructedDay(), 3, {"03-15", 18, 0},
       "Open now: none (FOT 8.0 MHz). Next: none later today"},
      {"the last hour of the day", ConstructedDay(), 3, {"03-15", 23, 59},
       "Open now: none (FOT 8.0 MHz). Next: none later today"},
      {"a day with none", noneAllDay, 3, {"03-15", 12, 0},
       "Open now: none (FOT 3.1 MHz). Next: none later today"},
      {"a Technician has no 20 m and no 17 m", ConstructedDay(), 4, {"03-15", 15, 0},
       "Open now: none (FOT 16.2 MHz). Next: 15 m at 1600 EST (2100 UTC)"},
      {"a forecast for another date", ConstructedDay(), 3, {"03-16", 15, 0},
       "Forecast for 03-15, not today. First opening: 20 m at 1400 EST (1900 UTC)"},
      {"another date without an opening", noneAllDay, 3, {"03-14", 15, 0},
       "Forecast for 03-15, not today. First opening: none all day"},
  };
  for (const Case& c : cases) {
    const OpenNow now = FindOpenNow(c.forecast, MakeBandGrid(c.forecast), c.licenceClass, c.now);
    EXPECT_EQ(OpenNowLine(now, c.forecast.date, "EST", -5.0f), c.line) << c.name;
  }
}

TEST(OpenNow, SeveralBandsOpeningTogetherAndAReopening) {
  Forecast f = ConstructedDay();
  // 20 m and 17 m close at 18 and open again at 20, together.
  SetHours(f, 20, 21, 22.0f, 19.0f, 16.2f, 12.0f);
  const OpenNow now = FindOpenNow(f, MakeBandGrid(f), 1, {"03-15", 18, 30});
  EXPECT_EQ(now.next.hour, 20);
  EXPECT_EQ(now.next.bands, (std::vector<int>{5, 6}));
  EXPECT_EQ(OpenNowLine(now, f.date, "EST", -5.0f),
            "Open now: none (FOT 8.0 MHz). Next: 20 m, 17 m at 2000 EST (0100 UTC)");
}

TEST(OpenNow, UtcTimesOfFractionalZones) {
  EXPECT_EQ(UtcHourText(0, 5.5f), "1830");
  EXPECT_EQ(UtcHourText(23, -5.0f), "0400");
  EXPECT_EQ(UtcHourText(14, 0.0f), "1400");
  EXPECT_EQ(UtcHourText(3, 9.75f), "1715");
}

}  // namespace
}  // namespace quivora
