// The text-format forecast screen, through the headless console.
#include "engine/forecast_run.h"
#include "forecast/text_format.h"
#include "engine/text_lines.h"
#include "tests/screens/screens_support.h"

namespace quivora::screens_test {
namespace {

class TextFormatTest : public ScreenTest {};

// Every hour below all four bands unless a case says otherwise.
Forecast Quiet() {
  Forecast f;
  f.hpf.fill(10.0f);
  f.muf.fill(8.0f);
  f.fot.fill(6.0f);
  return f;
}

void SetHours(Forecast& f, int from, int to, float hpf, float muf, float fot) {
  for (int n = from; n <= to; ++n) {
    const auto i = static_cast<std::size_t>(n);
    f.hpf[i] = hpf;
    f.muf[i] = muf;
    f.fot[i] = fot;
  }
}

struct SummaryCase {
  const char* name;
  Forecast forecast;
  std::vector<std::string> rows10To24;  // rows 10 to 24 with the band labels, trailing blanks cut
};

std::vector<SummaryCase> SummaryCases() {
  std::vector<SummaryCase> cases;
  {
    // 20 m: HPF range open at hour 0; hour 5 sits exactly on the HPF (neither
    // inside nor outside), so the range ends at 6; a second range runs to 24.
    // Hour 24 alone opens 15 m (MUF) and 10 m (HPF): not reported.
    Forecast f = Quiet();
    SetHours(f, 0, 4, 15.0f, 13.0f, 6.0f);
    SetHours(f, 5, 5, 14.0f, 13.0f, 6.0f);
    SetHours(f, 20, 23, 15.0f, 13.0f, 6.0f);
    SetHours(f, 24, 24, 30.0f, 27.0f, 6.0f);
    cases.push_back({"ranges", f,
                     {"   There is a HPF opening from: 0 - 6 ,  20 - 24 EST", "", "", "15 METERS",
                      "   no openings ...", "", "", "10 METERS", "   no openings ...", "", "",
                      "6 METERS", "   no openings ...", "", ""}});
  }
  {
    // 6 m: FOT opening at 8-9, MUF at 10-11, HPF at 12-13; the lower bands lie
    // below the FOT for all of 8-13.
    Forecast f = Quiet();
    SetHours(f, 8, 9, 60.0f, 55.0f, 52.0f);
    SetHours(f, 10, 11, 60.0f, 52.0f, 45.0f);
    SetHours(f, 12, 13, 55.0f, 45.0f, 40.0f);
    cases.push_back({"three lines", f,
                     {"   There is a FOT opening from: 8 - 14 EST", "", "", "15 METERS",
                      "   There is a FOT opening from: 8 - 14 EST", "", "", "10 METERS",
                      "   There is a FOT opening from: 8 - 14 EST", "", "", "6 METERS",
                      "   There is a HPF opening from: 12 - 14 EST",
                      "   There is a MUF opening from: 10 - 12 EST",
                      "   There is a FOT opening from: 8 - 10 EST"}});
  }
  return cases;
}

TEST_F(TextFormatTest, SummaryLinesOfConstructedForecasts) {
  for (const SummaryCase& c : SummaryCases()) {
    Start("");
    con().Color(15, 0);
    con().Cls();
    DrawTextHeader(con(), c.forecast);
    DrawTextSummary(con(), c.forecast, "EST");
    EXPECT_EQ(Rows(10, 24), c.rows10To24) << c.name;
    // Nothing scrolled: the title and the band labels stay where they were.
    EXPECT_EQ(Row(1), "                     Quivora III Text Propagation Forecast") << c.name;
    EXPECT_EQ(Row(25), "") << c.name;
  }
}

// The whole run: the date changed to 07-04 is shown on row 4 and used for
// the computation; the summary follows the computed values.
TEST_F(TextFormatTest, RunShowsHeaderAndTheComputedSummary) {
  Start("Wait 5000");
  state().workingDate = "07-04";
  state().settings.forecastFormat = "TEXT";
  ForecastTargets targets;
  targets.entries[1] = state().targetTable.entries[2];
  targets.count = 1;
  EXPECT_FALSE(Run([&](RunState& s) { TextForecast(s, ForecastInputsFor(s), targets); }));

  EXPECT_EQ(Rows(1, 9), (std::vector<std::string>{
                            "                     Quivora III Text Propagation Forecast",
                            "",
                            "TO: G      - England",
                            "                                                    DATE: 07-04   A-INDEX: 10",
                            "BEARING:  48 degrees      DISTANCE:  3,829 miles                  FLUX: 150",
                            "         228 degrees                21,026 miles",
                            "GENERAL IONOSPHERIC CONDITIONS: High Normal",
                            "",
                            "20 METERS",
                        }));
  EXPECT_EQ(Row(13), "15 METERS");
  EXPECT_EQ(Row(17), "10 METERS");
  EXPECT_EQ(Row(25), "                        Any key to continue ...");

  ForecastInputs in;
  in.homeLatitude = 42.0f;
  in.homeLongitude = 85.0f;
  in.utcOffset = -5.0f;
  in.date = "07-04";
  in.flux = 150.0f;
  in.aIndex = 10.0f;
  Forecast direct;
  for (int t = 0; t <= 24; ++t) ForecastStep(direct, in, targets.entries[1], static_cast<float>(t), t);
  EXPECT_EQ(state().forecast.hpf, direct.hpf);
  EXPECT_EQ(state().forecast.luf, direct.luf);
  EXPECT_EQ(state().forecast.date, "07-04");
  const std::vector<TextLine> lines = TextForecastLines(direct, "EST");
  ASSERT_FALSE(lines.empty());
  for (const TextLine& line : lines) EXPECT_EQ(Row(line.row), line.text) << "row " << line.row;
}

}  // namespace
}  // namespace quivora::screens_test
