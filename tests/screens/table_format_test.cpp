// The table-format forecast screen, through the headless console.
#include <map>

#include "base/number_format.h"
#include "console/printer.h"
#include "console/screen_dump.h"
#include "engine/forecast_run.h"
#include "forecast/table_format.h"
#include "tests/screens/screens_support.h"

namespace quivora::screens_test {
namespace {

class TableFormatTest : public ScreenTest {
 protected:
  // The path to England (52 N 0) from the standard home.
  ForecastTargets England() {
    ForecastTargets targets;
    targets.entries[1] = state().targetTable.entries[2];
    targets.count = 1;
    return targets;
  }
  void RunTable(const ForecastTargets& targets, bool expectReturn) {
    EXPECT_EQ(Run([&](RunState& s) { TableForecast(s, ForecastInputsFor(s), targets); }), expectReturn);
  }
};

// Case T5 of the independent reference implementation: an A-index of 100
// (shown as %100), a fractional flux and a half-hour home offset.
TEST_F(TableFormatTest, ScreenMatchesTheReferenceCase) {
  Start("Wait 5000");
  RunState& s = state();
  s.homeLatitude = 7.0f;
  s.homeLongitude = -173.2f;
  s.settings.utcOffset = 10.5f;
  s.settings.timeZoneName = "XYZ";
  s.workingDate = "05-31";
  s.forecastFlux = 206.8f;
  s.forecastAIndex = 100.0f;
  ForecastTargets targets;
  targets.entries[1] = MakeEntry("TEST", "Reference T5", 2.0f, 94.0f, 0);
  targets.count = 1;
  RunTable(targets, false);  // the script ends at the closing prompt

  const std::vector<std::string> expected = {
      "                       Quivora III Propagation Forecast",
      "",
      "TO: TEST   - Reference T5",
      "                                                                  A-INDEX: %100",
      "BEARING:  88 degrees      DISTANCE:  6,390 miles    DATE: 05-31   FLUX: 207",
      "         268 degrees                18,465 miles",
      "GENERAL IONOSPHERIC CONDITIONS: Disturbed",
      "",
      " XYZ",
      "TIME    HPF    MUF    FOT    LUF         TIME    HPF    MUF    FOT    LUF",
      "   0    24.5   21.4   15.0   12.8        1200    49.0   42.6   29.9   22.6",
      " 100    24.5   21.4   15.0   12.8        1300    49.0   42.6   29.9   22.6",
      " 200    22.1   19.2   13.5   20.6        1400    41.4   36.1   25.3   16.1",
      " 300    22.1   19.2   13.5   20.6        1500    41.4   36.1   25.3   16.1",
      " 400    31.4   27.3   19.1   24.6        1600    34.0   29.6   20.8    5.2",
      " 500    31.4   27.3   19.1   24.6        1700    34.0   29.6   20.8    5.2",
      " 600    39.3   34.2   24.0   25.1        1800    28.6   24.9   17.4    1.9",
      " 700    39.3   34.2   24.0   25.1        1900    28.6   24.9   17.4    1.9",
      " 800    44.7   38.9   27.3   24.9        2000    24.7   21.5   15.1    1.9",
      " 900    44.7   38.9   27.3   24.9        2100    24.7   21.5   15.1    1.9",
      "1000    48.2   41.9   29.4   25.5        2200    22.1   19.2   13.5    1.9",
      "1100    48.2   41.9   29.4   25.5        2300    22.1   19.2   13.5    1.9",
      "1200    49.0   42.6   29.9   22.6        2400    24.5   21.4   15.0   12.8",
      "",
      "                        Any key to continue ...",
  };
  EXPECT_EQ(Rows(1, 25), expected);

  // Labels in 15, title and values in 14, all on black.
  const std::map<std::uint8_t, char> legend = {{15, '.'}, {14, 'V'}};
  EXPECT_EQ(AttrRows(con(), 1, 1, 1, 60, legend)[0],
            std::string(23, '.') + std::string(32, 'V') + std::string(5, '.'));
  EXPECT_EQ(AttrRows(con(), 5, 1, 5, 80, legend)[0],
            std::string(9, '.') + "VVV" + std::string(24, '.') + "VVVVVV" + std::string(16, '.') +
                "VVVVV" + std::string(9, '.') + "VVV" + std::string(5, '.'));
  EXPECT_EQ(AttrRows(con(), 11, 1, 11, 80, legend)[0],
            std::string(33, 'V') + std::string(8, '.') + std::string(33, 'V') + std::string(6, '.'));
  EXPECT_EQ(AttrRows(con(), 25, 1, 25, 80, legend)[0], std::string(80, '.'));

  // The record holds what the engine computes for these inputs.
  Forecast direct;
  ForecastInputs in;
  in.homeLatitude = 7.0f;
  in.homeLongitude = -173.2f;
  in.utcOffset = 10.5f;
  in.timeZoneName = "XYZ";
  in.date = "05-31";
  in.flux = 206.8f;
  in.aIndex = 100.0f;
  StartForecast(direct, in, targets.entries[1], false);
  for (int t = 0; t <= 24; ++t) ForecastStep(direct, in, targets.entries[1], static_cast<float>(t), t);
  const Forecast& shown = s.forecast;
  EXPECT_EQ(shown.targetLabel, direct.targetLabel);
  EXPECT_EQ(shown.date, "05-31");
  EXPECT_EQ(shown.zoneLabel, "XYZ");
  EXPECT_EQ(shown.targetHourOffset, direct.targetHourOffset);
  EXPECT_EQ(shown.hpf, direct.hpf);
  EXPECT_EQ(shown.muf, direct.muf);
  EXPECT_EQ(shown.fot, direct.fot);
  EXPECT_EQ(shown.luf, direct.luf);
  EXPECT_EQ(shown.hpf[25], 0.0f);
}

// The inputs come from the run state: the first five characters of the
// working date, the working flux and A-index, the home offset.
TEST_F(TableFormatTest, RowsAreTheEngineValuesOfTheRunState) {
  Start("Wait 5000 q");
  state().workingDate = "07-04-2026";
  state().forecastFlux = 90.0f;
  state().forecastAIndex = 35.0f;
  const ForecastTargets targets = England();
  RunTable(targets, true);

  ForecastInputs in;
  in.homeLatitude = 42.0f;
  in.homeLongitude = 85.0f;
  in.utcOffset = -5.0f;
  in.date = "07-04";
  in.flux = 90.0f;
  in.aIndex = 35.0f;
  Forecast direct;
  for (int t = 0; t <= 24; ++t) ForecastStep(direct, in, targets.entries[1], static_cast<float>(t), t);
  auto rowText = [&](int t) {
    const auto i = static_cast<std::size_t>(t);
    return FormatUsing("####    ##.#   ##.#   ##.#   ##.#",
                       {static_cast<float>(t * 100), direct.hpf[i], direct.muf[i], direct.fot[i], direct.luf[i]});
  };
  for (int t = 0; t <= 12; ++t) EXPECT_EQ(Cut(t + 11, 1, 33), rowText(t)) << "hour " << t;
  EXPECT_EQ(Cut(11, 42, 74), rowText(12));
  for (int t = 13; t <= 24; ++t) EXPECT_EQ(Cut(t - 1, 42, 74), rowText(t)) << "hour " << t;
  EXPECT_EQ(Row(5), "BEARING:  48 degrees      DISTANCE:  3,829 miles    DATE: 07-04   FLUX:  90");
  EXPECT_EQ(Row(6), "         228 degrees                21,026 miles");
  EXPECT_EQ(Row(7), "GENERAL IONOSPHERIC CONDITIONS: Disturbed");
  EXPECT_EQ(Row(9), " EST");
}

// Six other keys are swallowed by hours 0 to 5; the Esc after them is read
// at the start of hour 6, so hour 5 is the last one computed and shown.
TEST_F(TableFormatTest, EscStopsAfterTheHourBeingComputed) {
  Start("x y z 1 2 3 Esc q");
  RunTable(England(), true);
  EXPECT_EQ(Cut(16, 1, 4), " 500");
  EXPECT_EQ(Row(17), "");
  for (int row = 11; row <= 23; ++row) EXPECT_EQ(Cut(row, 34, 80), std::string(47, ' ')) << row;
  EXPECT_EQ(Row(25), "                        Any key to continue ...");
  const Forecast& f = state().forecast;
  EXPECT_EQ(f.targetLabel, state().targetTable.entries[2].label);
  for (int t = 0; t <= 5; ++t) EXPECT_GT(f.hpf[static_cast<std::size_t>(t)], 0.0f) << t;
  for (int t = 6; t <= 24; ++t) {
    const auto i = static_cast<std::size_t>(t);
    EXPECT_EQ(f.hpf[i] + f.muf[i] + f.fot[i] + f.luf[i], 0.0f) << t;
  }
}

// A right press made before the run does not stop it; one made during the
// run stops it before the next hour.
TEST_F(TableFormatTest, RightButtonStopsTheRun) {
  Start("RightClick 1,1 Wait 5000 q");
  RunTable(England(), true);
  EXPECT_EQ(Cut(23, 42, 45), "2400");

  Start("x y z RightClick 1,1 q");
  RunTable(England(), true);
  // x is read at hour 0 and y at hour 1; the press comes in at hour 2.
  EXPECT_EQ(Cut(12, 1, 4), " 100");
  EXPECT_EQ(Row(13), "");
  EXPECT_GT(state().forecast.hpf[1], 0.0f);
  EXPECT_EQ(state().forecast.hpf[2], 0.0f);
}

TEST_F(TableFormatTest, PrintKeyPrintsTheScreenAndEnds) {
  for (const char* key : {"p", "P"}) {
    Start(std::string("Wait 5000 ") + key);
    auto printer = std::make_unique<MemoryPrinter>();
    const MemoryPrinter& sink = *printer;
    con().SetPrinter(std::move(printer));
    RunTable(England(), true);
    std::string expected;
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) expected.push_back(static_cast<char>(con().CellAt(row, col).ch));
      expected += "\r\n";
    }
    EXPECT_EQ(std::string(sink.bytes().begin(), sink.bytes().end()), expected) << key;
  }
}

TEST_F(TableFormatTest, PrinterNotReadyIsReported) {
  Start("Wait 5000 p");
  con().SetPrinter(std::make_unique<MemoryPrinter>(1));
  RunTable(England(), false);  // the script ends while the message is shown
  EXPECT_NE(ScreenText(con()).find("The printer is not ready."), std::string::npos);

  Start("Wait 5000 p x");
  con().SetPrinter(std::make_unique<MemoryPrinter>(1));
  RunTable(England(), true);
  EXPECT_EQ(ScreenText(con()).find("The printer is not ready."), std::string::npos);
  EXPECT_EQ(Row(25), "                        Any key to continue ...");
}

// A page printer takes the table's cells as the screen shows them, captioned
// with the target and the date; one that refuses has its reason on the message.
TEST_F(TableFormatTest, APagePrinterTakesTheScreenAsAPage) {
  Start("Wait 5000 p");
  auto printer = std::make_unique<MemoryPagePrinter>();
  const MemoryPagePrinter& pages = *printer;
  con().SetPrinter(std::move(printer));
  RunTable(England(), true);
  ASSERT_EQ(pages.pages().size(), 1u);
  const PrintedPage& page = pages.pages().front();
  EXPECT_FALSE(page.graphics);
  ASSERT_EQ(page.rows, 25);
  ASSERT_EQ(page.cols, 80);
  std::string printed;
  for (const Cell& cell : page.cells) printed.push_back(static_cast<char>(cell.ch));
  std::string shown;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) shown.push_back(static_cast<char>(con().CellAt(row, col).ch));
  }
  EXPECT_EQ(printed, shown);
  EXPECT_EQ(page.caption.title, "Forecast to G - England");
  EXPECT_EQ(page.caption.date, state().forecast.date);

  Start("Wait 5000 p");
  con().SetPrinter(std::make_unique<MemoryPagePrinter>("lp: Destination \"Office\" is not accepting jobs."));
  RunTable(England(), false);  // the script ends while the message is shown
  const std::string screen = ScreenText(con());
  EXPECT_NE(screen.find("The printer is not ready: lp: Destination"), std::string::npos) << screen;
  EXPECT_NE(screen.find("\"Office\" is not accepting jobs."), std::string::npos) << screen;
}

}  // namespace
}  // namespace quivora::screens_test
