// Make Forecast: its value dialogs' rules, its menu and the hand-over to the
// forecast formats.
#include <filesystem>
#include <fstream>
#include <optional>

#include "base/number_format.h"
#include "base/text_file.h"
#include "console/screen_dump.h"
#include "engine/geometry.h"
#include "forecast/forecast_formats.h"
#include "forecast/make_forecast.h"
#include "tests/screens/screens_support.h"

namespace quivora::screens_test {
namespace {

std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(MakeForecastRules, DateDialog) {
  struct Case {
    const char* typed;
    std::optional<std::string> stored;
  };
  const Case cases[] = {
      {"3/5", "03-05"},   {"3-5", "03-05"},   {"12-31", "12-31"}, {"02-31", "02-31"},
      {"3.6-5", "04-05"}, {"13-01", {}},      {"00-10", {}},      {"12-32", {}},
      {"1205", {}},       {"3-5/6", {}},      {"-3-5", {}},       {"99999", {}},
      {"9999-1", {}},     {"A-5", {}},        {"", "12-21"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AcceptForecastDate(c.typed, "12-21-2026"), c.stored) << '"' << c.typed << '"';
  }
}

TEST(MakeForecastRules, FluxDialog) {
  struct Case {
    const char* typed;
    float current;
    std::optional<float> stored;
  };
  const Case cases[] = {
      {"65", 150.0f, 65.0f}, {"300", 150.0f, 300.0f}, {"64", 150.0f, {}},    {"1E2", 150.0f, {}},
      {"150.5", 150.0f, {}}, {"-70", 150.0f, {}},     {"", 150.0f, 150.0f}, {"", 65.0f, 65.0f},
      {"", 60.0f, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AcceptForecastFlux(c.typed, c.current), c.stored) << '"' << c.typed << "\" at " << c.current;
  }
}

TEST(MakeForecastRules, AIndexDialog) {
  struct Case {
    const char* typed;
    std::optional<float> stored;
  };
  const Case cases[] = {{"0", 0.0f}, {"100", 100.0f}, {"-5", {}}, {"7.5", {}}, {"1E1", {}}, {"", 25.0f}};
  for (const Case& c : cases) {
    EXPECT_EQ(AcceptForecastAIndex(c.typed, 25.0f), c.stored) << '"' << c.typed << '"';
  }
}

class MakeForecastTest : public ScreenTest {
 protected:
  std::vector<std::string> MenuItems() {
    std::vector<std::string> items;
    for (int row = 11; row <= 16; ++row) items.push_back(TrimRight(Cut(row, 22, 42)));
    return items;
  }
};

TEST_F(MakeForecastTest, ValueDialogsRefuseSilentlyAndTheLabelsFollow) {
  Start("Down Down Down Enter \"13-01\" Enter");
  EXPECT_FALSE(Run(MakeForecast));  // ends in the field shown again
  EXPECT_EQ(Cut(10, 29, 52), "╔══════════════════════╗");
  EXPECT_EQ(Cut(11, 29, 52), "║ Please enter the     ║");
  EXPECT_EQ(Cut(12, 29, 52), "║ forecast date:       ║");
  EXPECT_EQ(Cut(13, 29, 52), "╚══════════════════════╝");
  EXPECT_EQ(Cut(12, 46, 50), "     ");
  EXPECT_EQ(state().workingDate, "03-15-2026");

  Start("Down Down Down Enter \"13-01\" Enter \"3/5\" Enter "
        "Down Enter \"64\" Enter \"210\" Enter "
        "Down Enter \"7.5\" Enter \"100\" Enter");
  EXPECT_FALSE(Run(MakeForecast));  // ends in the menu
  EXPECT_EQ(state().workingDate, "03-05");
  EXPECT_EQ(state().forecastFlux, 210.0f);
  EXPECT_EQ(state().forecastAIndex, 100.0f);
  EXPECT_EQ(MenuItems(), (std::vector<std::string>{"Enter callsign/prefix", "Select from list",
                                                    "─────────────────────", "Change Date [03-05]",
                                                    "Change Flux [210]", "Change A-Index [100]"}));
}

// The rule line does nothing; Esc leaves the record and the screen as they
// were and keeps the changed values.
TEST_F(MakeForecastTest, EscapeLeavesForecastAndScreenUntouched) {
  Start("Down Down Enter Down Down Enter \"210\" Enter Esc");
  state().forecast.targetLabel = "earlier";
  state().forecast.hpf[3] = 1.5f;
  const std::string before = ScreenText(con());
  EXPECT_TRUE(Run(MakeForecast));
  EXPECT_EQ(ScreenText(con()), before);
  EXPECT_EQ(state().forecast.targetLabel, "earlier");
  EXPECT_EQ(state().forecast.hpf[3], 1.5f);
  EXPECT_EQ(state().forecastFlux, 210.0f);
}

TEST_F(MakeForecastTest, PrefixPickRunsTheTableAndRestoresTheScreen) {
  Start("Enter \"g\" Enter Wait 5000");
  EXPECT_FALSE(Run(MakeForecast));  // ends at the table's closing prompt
  EXPECT_EQ(Row(3), "TO: G      - England");
  EXPECT_EQ(Row(25), "                        Any key to continue ...");

  Start("Enter \"g\" Enter Wait 5000 q");
  const std::string before = ScreenText(con());
  EXPECT_TRUE(Run(MakeForecast));
  EXPECT_EQ(ScreenText(con()), before);
  const Forecast& f = state().forecast;
  EXPECT_EQ(f.targetLabel, state().targetTable.entries[2].label);
  EXPECT_EQ(f.date, "03-15");
  EXPECT_EQ(f.targetHourOffset, 5.0f);
  EXPECT_GT(f.hpf[24], 0.0f);
}

// A locator typed in the prefix box forecasts to its square: the header
// names it and gives the square's distance and bearing, and the target's
// clock runs on the hour of its longitude.
TEST_F(MakeForecastTest, ALocatorForecastsToItsSquare) {
  Start("Enter \"jo62qm\" Enter Wait 5000");
  EXPECT_FALSE(Run(MakeForecast));
  const PathResult path = ShortPath(42.0f, 85.0f, 52.520832f, -13.375f);
  EXPECT_EQ(TrimRight(Row(3)), "TO: JO62qm");
  EXPECT_EQ(Cut(5, 1, 20), FormatUsing("BEARING: ### degrees", {path.bearing}));
  EXPECT_EQ(Cut(5, 27, 48), FormatUsing("DISTANCE: ##,### miles", {path.distance}));
  EXPECT_EQ(state().forecast.targetLabel, "JO62qm");
  EXPECT_EQ(state().forecast.targetHourOffset, 6.0f);  // EST home, UTC+1 at 13 E
}

TEST_F(MakeForecastTest, ListPickRunsTheTable) {
  Start("Down Enter Down Enter Wait 5000");
  EXPECT_FALSE(Run(MakeForecast));
  EXPECT_EQ(Row(3), "TO: G      - England");
}

// Formats without a display clear the arrays and compute nothing.
TEST_F(MakeForecastTest, FormatChoosesTheDisplay) {
  struct Case {
    const char* format;
    int graphicsOff;
  };
  for (const Case& c : {Case{"GRAPH", -1}, Case{"LIST", 0}, Case{"table", 0}}) {
    Start("Enter \"g\" Enter");
    state().settings.forecastFormat = c.format;
    state().settings.graphicsOff = static_cast<std::int16_t>(c.graphicsOff);
    state().forecast.targetLabel = "earlier";
    state().forecast.hpf[3] = 1.5f;
    state().forecast.luf[60] = 2.5f;
    const std::string before = ScreenText(con());
    EXPECT_TRUE(Run(MakeForecast)) << c.format;
    EXPECT_EQ(ScreenText(con()), before) << c.format;
    EXPECT_EQ(state().forecast.targetLabel, "earlier") << c.format;
    EXPECT_EQ(state().forecast.hpf[3], 0.0f) << c.format;
    EXPECT_EQ(state().forecast.luf[60], 0.0f) << c.format;
  }

  Start("Enter \"g\" Enter Wait 5000");
  state().settings.forecastFormat = "TEXT";
  EXPECT_FALSE(Run(MakeForecast));
  EXPECT_EQ(Row(1), "                     Quivora III Text Propagation Forecast");

  // The graph fills the quarter-hour slots of its own time step.
  Start("Enter \"g\" Enter Wait 5000");
  state().settings.forecastFormat = "GRAPH";
  EXPECT_FALSE(Run(MakeForecast));
  EXPECT_NE(con().Mode(), ScreenMode::Text80x25);
  EXPECT_GT(state().forecast.hpf[96], 0.0f);
  EXPECT_EQ(state().forecast.hpf[2], 0.0f);
}

// The dialog over a working folder holding saved space-weather files (from
// tests/fixtures/solar, or given bytes), on 21 December 2026.
class MakeForecastSolarTest : public MakeForecastTest {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(testing::TempDir()) /
           ("solar_dialog_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void Save(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  static std::string Fixture(const std::string& name) {
    return ReadFileBytes(std::string(QUIVORA_FIXTURES) + "/solar/" + name).value_or("");
  }
  // Today is the working date unless the case names another.
  void StartOn(std::string_view script, const std::string& date = "12-21-2026", const std::string& today = "") {
    Start(script);
    state().workDir = dir_.string();
    state().startDate = today.empty() ? date : today;
    state().workingDate = date;
  }

  // The source line as the dialog centres it, with a blank either side.
  static std::string Centred(const std::string& line) {
    return std::string((80 - line.size() - 2) / 2 + 1, ' ') + line;
  }

  std::filesystem::path dir_;
};

TEST_F(MakeForecastSolarTest, SourceLineInEachCase) {
  std::string crlfOutlook;
  for (char c : Fixture("27DO.TXT")) (c == '\n' ? crlfOutlook += "\r\n" : crlfOutlook += c);
  const std::string outlook = Fixture("27DO.TXT");
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    const char* date;
    const char* line;
    const char* fluxLabel;
    const char* aIndexLabel;
    const char* today = "";
  };
  const Case cases[] = {
      {"outlook", {{"27DO.TXT", outlook}}, "12-21-2026",
       "Flux 135, A 10, Kp 3 from 27DO.TXT issued 2026 Dec 15", "Change Flux [135]", "Change A-Index [10]"},
      {"outlook CR LF, saved in lower case", {{"27do.txt", crlfOutlook}}, "12-22-2026",
       "Flux 135, A 8, Kp 3 from 27do.txt issued 2026 Dec 15", "Change Flux [135]", "Change A-Index [8]"},
      {"newer alert wins", {{"27DO.TXT", outlook}, {"WWV.TXT", Fixture("WWV.TXT")}}, "12-21-2026",
       "Flux 141, A 9, Kp 2.33 from WWV.TXT issued 2026 Dec 21", "Change Flux [141]", "Change A-Index [9]"},
      {"daily tables, the day after", {{"DSD.TXT", Fixture("DSD.TXT")}, {"DGD.TXT", Fixture("DGD.TXT")}},
       "12-15-2026", "Flux 151 from DSD.TXT, A 11, Kp 3.67 from DGD.TXT issued 2026 Dec 16", "Change Flux [151]",
       "Change A-Index [11]", "12-16-2026"},
      // Under the publisher's names; the day in progress has no A-index yet.
      {"publisher's names",
       {{"27-day-outlook.txt", outlook}, {"daily-geomagnetic-indices.txt", Fixture("DGD.TXT")}}, "12-16-2026",
       "Flux 145, A 8, Kp 3 from 27-day-outlook.txt issued 2026 Dec 15", "Change Flux [145]",
       "Change A-Index [8]"},
      {"an issue after today", {{"DGD.TXT", Fixture("DGD.TXT")}}, "12-15-2026",
       "DGD.TXT not used: issued 2026 Dec 16, after today", "Change Flux [150]", "Change A-Index [10]"},
      {"no file", {}, "12-21-2026", "No saved space-weather file (27DO, WWV, DSD, DGD .TXT)", "Change Flux [150]",
       "Change A-Index [10]"},
      {"other dates", {{"27DO.TXT", outlook}}, "12-14-2026", "27DO.TXT issued 2026 Dec 15 does not cover 2026 Dec 14",
       "Change Flux [150]", "Change A-Index [10]", "12-21-2026"},
      {"error page", {{"27DO.TXT", "<html><body>502 Bad Gateway</body></html>\n"}}, "12-21-2026",
       "27DO.TXT not used: an HTML page, not the product", "Change Flux [150]", "Change A-Index [10]"},
      {"truncated", {{"27DO.TXT", outlook.substr(0, outlook.find("2026 Dec 23"))}}, "12-21-2026",
       "27DO.TXT not used: the table is cut short: 8 of its 27 days", "Change Flux [150]", "Change A-Index [10]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    for (const auto& [name, bytes] : c.files) Save(name, bytes);
    StartOn("", c.date, c.today);
    EXPECT_FALSE(Run(MakeForecast));  // ends in the menu
    const std::string line = c.line;
    const int left = 1 + (80 - static_cast<int>(line.size()) - 2) / 2;
    EXPECT_EQ(Row(22), Centred(line));
    // An error colour only for a file not used.
    const int colour = line.find(" not used: ") != std::string::npos ? 79 : state().displayConfig.itemColor;
    EXPECT_EQ(con().CellAt(22, left).attr, colour);
    EXPECT_EQ(con().CellAt(22, left + static_cast<int>(line.size()) + 1).attr, colour);
    const std::vector<std::string> items = MenuItems();
    EXPECT_EQ(items[0], "Enter callsign/prefix");
    EXPECT_EQ(items[4], c.fluxLabel);
    EXPECT_EQ(items[5], c.aIndexLabel);
  }
}

// Under the publisher's long names the line takes the next row too, broken
// after the flux's part; a shorter line leaves that row as it was.
TEST_F(MakeForecastSolarTest, ALongLineGoesOnToTheNextRow) {
  Save("27-day-outlook.txt", Fixture("27DO.TXT"));
  Save("daily-geomagnetic-indices.txt", Fixture("DGD.TXT"));
  StartOn("", "12-15-2026", "12-16-2026");
  const std::string backdrop = Row(23);
  EXPECT_FALSE(Run(MakeForecast));
  EXPECT_EQ(Row(22), Centred("Flux 148 from 27-day-outlook.txt issued 2026 Dec 15;"));
  EXPECT_EQ(Row(23), Centred("A 11, Kp 3.67 from daily-geomagnetic-indices.txt issued 2026 Dec 16"));

  StartOn("Down Down Down Enter \"12-16\" Enter", "12-15-2026");
  EXPECT_FALSE(Run(MakeForecast));
  EXPECT_EQ(Row(22), Centred("Flux 145, A 8, Kp 3 from 27-day-outlook.txt issued 2026 Dec 15"));
  EXPECT_EQ(Row(23), backdrop);
}

// What the operator types wins for the rest of the run; a date the files do
// not cover brings the operator's own values back.
TEST_F(MakeForecastSolarTest, TypedValuesWinAndUncoveredDatesGiveTheOwnValuesBack) {
  Save("27DO.TXT", Fixture("27DO.TXT"));
  StartOn("Down Down Down Down Enter \"160\" Enter");
  EXPECT_FALSE(Run(MakeForecast));
  EXPECT_EQ(Row(22), Centred("Flux 135, A 10, Kp 3 from 27DO.TXT issued 2026 Dec 15 (typed flux kept)"));
  EXPECT_EQ(state().forecastFlux, 160.0f);
  EXPECT_EQ(state().forecastAIndex, 10.0f);

  // An empty input types nothing; the A-index typed stays over the date change.
  StartOn("Down Down Down Enter \"1-5\" Enter Down Enter \"\" Enter Down Enter \"25\" Enter");
  EXPECT_FALSE(Run(MakeForecast));
  EXPECT_EQ(Row(22), Centred("Flux 145, A 8, Kp 3 from 27DO.TXT issued 2026 Dec 15 (typed A-index kept)"));
  EXPECT_EQ(MenuItems()[4], "Change Flux [145]");
  StartOn("Down Down Down Enter \"1-5\" Enter Down Enter \"\" Enter Down Enter \"25\" Enter "
          "Up Up Enter \"1-11\" Enter");
  EXPECT_FALSE(Run(MakeForecast));
  EXPECT_EQ(Row(22), Centred("27DO.TXT issued 2026 Dec 15 does not cover 2027 Jan 11"));
  EXPECT_EQ(state().forecastFlux, 150.0f);
  EXPECT_EQ(state().forecastAIndex, 25.0f);

  // On 3 January, 12-31 is last week's.
  StartOn("Down Down Down Enter \"12-31\" Enter", "01-03-2027");
  EXPECT_FALSE(Run(MakeForecast));
  EXPECT_EQ(Row(22), Centred("Flux 155, A 5, Kp 2 from 27DO.TXT issued 2026 Dec 15"));

  // From one forecast to the next: a flux set in the Defaults dialog in
  // between is the operator's own, which comes back where no file covers.
  StartOn("Esc Esc");
  EXPECT_FALSE(Run([](RunState& s) {
    MakeForecast(s);
    EXPECT_EQ(s.forecastFlux, 135.0f);
    s.forecastFlux = 170.0f;
    s.workingDate = "01-11";
    MakeForecast(s);
    EXPECT_EQ(s.forecastFlux, 170.0f);
    EXPECT_EQ(s.forecastAIndex, 10.0f);
    s.workingDate = "12-22";
    MakeForecast(s);
  }));
  EXPECT_EQ(Row(22), Centred("Flux 135, A 8, Kp 3 from 27DO.TXT issued 2026 Dec 15"));
  EXPECT_EQ(state().forecastAIndex, 8.0f);
}

}  // namespace
}  // namespace quivora::screens_test
