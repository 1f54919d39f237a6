// Make Forecast: its value dialogs' rules, its menu and the hand-over to the
// forecast formats.
#include <optional>

#include "console/screen_dump.h"
#include "engine/make_forecast.h"
#include "forecast/forecast_formats.h"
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
  EXPECT_FALSE(Run(MakeForecastInFormat));  // ends in the field shown again
  EXPECT_EQ(Cut(10, 29, 52), "╔══════════════════════╗");
  EXPECT_EQ(Cut(11, 29, 52), "║ Please enter the     ║");
  EXPECT_EQ(Cut(12, 29, 52), "║ forecast date:       ║");
  EXPECT_EQ(Cut(13, 29, 52), "╚══════════════════════╝");
  EXPECT_EQ(Cut(12, 46, 50), "     ");
  EXPECT_EQ(state().workingDate, "03-15-2026");

  Start("Down Down Down Enter \"13-01\" Enter \"3/5\" Enter "
        "Down Enter \"64\" Enter \"210\" Enter "
        "Down Enter \"7.5\" Enter \"100\" Enter");
  EXPECT_FALSE(Run(MakeForecastInFormat));  // ends in the menu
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
  EXPECT_TRUE(Run(MakeForecastInFormat));
  EXPECT_EQ(ScreenText(con()), before);
  EXPECT_EQ(state().forecast.targetLabel, "earlier");
  EXPECT_EQ(state().forecast.hpf[3], 1.5f);
  EXPECT_EQ(state().forecastFlux, 210.0f);
}

TEST_F(MakeForecastTest, PrefixPickRunsTheTableAndRestoresTheScreen) {
  Start("Enter \"g\" Enter Wait 5000");
  EXPECT_FALSE(Run(MakeForecastInFormat));  // ends at the table's closing prompt
  EXPECT_EQ(Row(3), "TO: G      - England");
  EXPECT_EQ(Row(25), "                        Any key to continue ...");

  Start("Enter \"g\" Enter Wait 5000 q");
  const std::string before = ScreenText(con());
  EXPECT_TRUE(Run(MakeForecastInFormat));
  EXPECT_EQ(ScreenText(con()), before);
  const Forecast& f = state().forecast;
  EXPECT_EQ(f.targetLabel, state().targetTable.entries[2].label);
  EXPECT_EQ(f.date, "03-15");
  EXPECT_EQ(f.targetHourOffset, 5.0f);
  EXPECT_GT(f.hpf[24], 0.0f);
}

TEST_F(MakeForecastTest, ListPickRunsTheTable) {
  Start("Down Enter Down Enter Wait 5000");
  EXPECT_FALSE(Run(MakeForecastInFormat));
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
    EXPECT_TRUE(Run(MakeForecastInFormat)) << c.format;
    EXPECT_EQ(ScreenText(con()), before) << c.format;
    EXPECT_EQ(state().forecast.targetLabel, "earlier") << c.format;
    EXPECT_EQ(state().forecast.hpf[3], 0.0f) << c.format;
    EXPECT_EQ(state().forecast.luf[60], 0.0f) << c.format;
  }

  Start("Enter \"g\" Enter Wait 5000");
  state().settings.forecastFormat = "TEXT";
  EXPECT_FALSE(Run(MakeForecastInFormat));
  EXPECT_EQ(Row(1), "                     Quivora III Text Propagation Forecast");

  // The graph fills the quarter-hour slots of its own time step.
  Start("Enter \"g\" Enter Wait 5000");
  state().settings.forecastFormat = "GRAPH";
  EXPECT_FALSE(Run(MakeForecastInFormat));
  EXPECT_NE(con().Mode(), ScreenMode::Text80x25);
  EXPECT_GT(state().forecast.hpf[96], 0.0f);
  EXPECT_EQ(state().forecast.hpf[2], 0.0f);
}

}  // namespace
}  // namespace quivora::screens_test
