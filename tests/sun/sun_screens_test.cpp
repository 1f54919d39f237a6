// Local, Target and Mutual Sunrise/Sunset on the headless console, with the
// date fixed and the small target table of tests/fixtures/sun.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/display_config.h"
#include "console/screen_dump.h"
#include "engine/geometry.h"
#include "forecast/forecast_formats.h"
#include "shell/main_menu.h"
#include "shell/run_state.h"
#include "tests/support/headless_run.h"
#include "world/screens/distance_bearing.h"
#include "world/screens/sun_screens.h"

namespace quivora {
namespace {

struct Home {
  float latitude = 42.0f;
  float longitude = 72.0f;
};

constexpr CalendarDate kMidsummer{2026, 6, 21};

class SunScreenTest : public ::testing::Test, public test::HeadlessRun {
 protected:
  using HeadlessRun::Run;  // not the Test's own

  // A fresh run on the script with the fixture's targets, a blue backdrop
  // with a marker on row 1, and a grayline width of 60 minutes.
  void Start(std::string_view script, CalendarDate today = kMidsummer, Home home = {}) {
    ASSERT_TRUE(Open(script));
    console_->SetToday(today);
    state_->displayConfig = MakeDisplayConfig(7, false, console_->MouseReset());
    state_->homeLatitude = home.latitude;
    state_->homeLongitude = home.longitude;
    state_->settings.graylineWidth = 60;
    TargetsResult loaded = LoadTargets(std::string(QUIVORA_FIXTURES) + "/sun");
    ASSERT_TRUE(loaded.opened) << loaded.error;
    state_->targetTable = std::move(loaded.table);
    MarkedBackdrop();
  }
};

// An entry labelled as the target database labels it.
TargetEntry Entry(std::string key, float latitude, float longitude) {
  std::string label = key.append(key.size() < 6 ? 6 - key.size() : 0, ' ') + " - Test place";
  label.resize(35, ' ');
  return TargetEntry{label + "  ", latitude, longitude, 0, false};
}

void SetTargets(RunState& state, const std::vector<TargetEntry>& entries) {
  state.targetTable = TargetTable{};
  for (std::size_t i = 0; i < entries.size(); ++i) state.targetTable.entries[i + 1] = entries[i];
  state.targetTable.count = static_cast<std::int16_t>(entries.size());
}

// The keys of the lines of the mutual list on screen (rows 4 and down).
std::vector<std::string> ListedKeys(const Console& con) {
  std::vector<std::string> keys;
  for (int row = 4; row <= 22; ++row) {
    const std::string text = ScreenLines(con, row, 20, row, 75)[0];
    if (text.find(" - ") == std::string::npos) break;
    keys.push_back(text.substr(0, text.find(' ')));
  }
  return keys;
}

TEST(SunScreenTexts, LinesAndBearings) {
  const SunTimesResult times{"0545", "2010", 5.75f, 20.1667f};
  EXPECT_EQ(SunTimesLine(times), "Sunrise: 0545 UTC   Sunset: 2010 UTC");

  const std::map<float, std::string> bearings = {
      {0.0f, "   0"}, {5.0f, "   5"}, {10.0f, "  10"}, {99.0f, "  99"}, {100.0f, " 100"}, {359.0f, " 359"}};
  for (const auto& [bearing, text] : bearings) EXPECT_EQ(BearingText(bearing), text) << bearing;

  TargetEntry entry;
  ASSERT_TRUE(BuildTargetEntry(
      "VE3             Canada, Ontario                          42d00m N  83d00m W   -5", entry));
  const std::string line = MutualLine(entry, times, 7.0f);
  EXPECT_EQ(line, "VE3    - Canada, Ontario               0545  2010    7deg");
  EXPECT_EQ(line.size(), 57u);
}

// The times of 37 N 21 E on 13 July, from the independent reference cases.
TEST_F(SunScreenTest, LocalBoxAndWayOut) {
  Start("", CalendarDate{2026, 7, 13}, Home{37.0f, -21.0f});
  EXPECT_FALSE(Run(LocalSunriseSunset));
  EXPECT_EQ(Cut(10, 20, 59), "╔══════════════════════════════════════╗");
  EXPECT_EQ(Cut(11, 20, 59), "║ Sunrise: 0333 UTC   Sunset: 1751 UTC ║");
  EXPECT_EQ(Cut(12, 20, 59), "╚══════════════════════════════════════╝");
  EXPECT_EQ(AttrRows(*console_, 10, 20, 12, 59, {{79, 'R'}}),
            std::vector<std::string>(3, std::string(40, 'R')));
  EXPECT_EQ(Cut(9, 20, 59), std::string(40, ' '));

  Start("x", CalendarDate{2026, 7, 13}, Home{37.0f, -21.0f});
  const std::string before = ScreenText(*console_);
  EXPECT_TRUE(Run(LocalSunriseSunset));
  EXPECT_EQ(ScreenText(*console_), before);
}

TEST_F(SunScreenTest, LocalPolarDayAndNightSaySo) {
  for (const Home home : {Home{76.0f, 68.0f}, Home{-78.0f, -166.0f}}) {
    Start("", kMidsummer, home);
    EXPECT_FALSE(Run(LocalSunriseSunset));
    EXPECT_EQ(Cut(11, 20, 59), "║ No sunrise or sunset today           ║") << home.latitude;
  }
}

// By prefix the line goes inside the prefix box, below the name; the next
// prompt clears it. Borneo's times on 14 December are reference figures.
TEST_F(SunScreenTest, TargetByPrefix) {
  const CalendarDate december{2026, 12, 14};
  Start("Enter \"yb\" Enter", december);
  EXPECT_FALSE(Run(TargetSunriseSunset));
  EXPECT_EQ(Cut(13, 24, 63), "┌──────────────────────────────────────┐");
  EXPECT_EQ(Cut(14, 24, 63), "│ Target: YB - Indonesia, Borneo       │");
  EXPECT_EQ(Cut(15, 24, 63), "│ Sunrise: 2221 UTC   Sunset: 1021 UTC │");
  EXPECT_EQ(Cut(16, 24, 63), "└──────────────────────────────────────┘");
  EXPECT_EQ(AttrRows(*console_, 15, 25, 15, 62, {{79, 'R'}})[0], std::string(38, 'R'));

  // Polar day (McMurdo) and polar night (Thule) after a place with times:
  // nothing of the earlier place is shown for them.
  for (const char* key : {"kc4", "ox"}) {
    Start(std::string("Enter \"yb\" Enter x \"") + key + "\" Enter", december);
    EXPECT_FALSE(Run(TargetSunriseSunset));
    EXPECT_EQ(Cut(15, 24, 63), "│ No sunrise or sunset today           │") << key;
  }

  Start("Enter \"yb\" Enter x", december);
  EXPECT_FALSE(Run(TargetSunriseSunset));
  EXPECT_EQ(Cut(14, 24, 63), "│ Target:                              │");
  EXPECT_EQ(Cut(15, 24, 63), "│                                      │");
}

// From the full list the line has a box of its own, which the next key
// removes, leaving the list as it was.
TEST_F(SunScreenTest, TargetFromTheFullList) {
  const CalendarDate december{2026, 12, 14};
  Start("Down Enter End Enter", december);
  EXPECT_FALSE(Run(TargetSunriseSunset));
  EXPECT_EQ(Cut(18, 17, 56), "┌──────────────────────────────────────┐");
  EXPECT_EQ(Cut(19, 17, 56), "│ Sunrise: 2221 UTC   Sunset: 1021 UTC │");
  EXPECT_EQ(Cut(20, 17, 56), "└──────────────────────────────────────┘");
  EXPECT_EQ(AttrRows(*console_, 18, 17, 20, 56, {{79, 'R'}}),
            std::vector<std::string>(3, std::string(40, 'R')));

  Start("Down Enter End", december);
  EXPECT_FALSE(Run(TargetSunriseSunset));
  const std::string listShown = ScreenText(*console_);
  Start("Down Enter End Enter x", december);
  EXPECT_FALSE(Run(TargetSunriseSunset));
  EXPECT_EQ(ScreenText(*console_), listShown);

  Start("Down Enter Down Down Down Down Enter", december);  // KC4, polar day
  EXPECT_FALSE(Run(TargetSunriseSunset));
  EXPECT_EQ(Cut(19, 17, 56), "│ No sunrise or sunset today           │");

  Start("Down Enter Esc Esc", december);
  const std::string before = ScreenText(*console_);
  EXPECT_TRUE(Run(TargetSunriseSunset));
  EXPECT_EQ(ScreenText(*console_), before);
}

// Home in New England at midsummer, grayline 60 minutes. Japan's sunset
// falls 38 minutes after the home sunrise; Michigan, Ontario and "W" are 56,
// 44 and 8 minutes west. Not listed: Illinois, exactly 60 minutes west;
// Uzbekistan, whose sunrise is 25 minutes from the home sunset on the clock
// but on the other side of midnight UTC; McMurdo and Thule, without a sunrise
// or sunset; W1, a call-area entry; England, Australia and Borneo.
TEST_F(SunScreenTest, MutualList) {
  Start("Wait 1");
  EXPECT_FALSE(Run(MutualSunriseSunsetInFormat));
  EXPECT_EQ(Cut(3, 18, 77), "┌──────────────────────────────────────────────────────────┐");
  EXPECT_EQ(Cut(4, 18, 77), "│ JA     - Japan                         1928  0956  334de │");
  EXPECT_EQ(Cut(5, 18, 77), "│ K8     - United States, Michigan       1014  0118  275de │");
  EXPECT_EQ(Cut(6, 18, 77), "│ VE3    - Canada, Ontario               1002  0106  274de │");
  EXPECT_EQ(Cut(7, 18, 77), "│ W      - United States                 0926  0030  271de │");
  EXPECT_EQ(Cut(8, 18, 77), "└──────── F Forecast  D Distance & bearing  M Map ─────────┘");
  // The scan's box stays under the list, at 100 per cent.
  EXPECT_EQ(Cut(11, 27, 58), "╔══════════════════════════════╗");
  EXPECT_EQ(Cut(12, 27, 58), "║ Calculations 100% completed  ║");
  EXPECT_EQ(Cut(13, 27, 58), "╚══════════════════════════════╝");
  EXPECT_EQ(AttrRows(*console_, 11, 27, 13, 58, {{79, 'R'}}),
            std::vector<std::string>(3, std::string(32, 'R')));

  Start("Wait 1 Enter");
  const std::string before = ScreenText(*console_);
  EXPECT_TRUE(Run(MutualSunriseSunsetInFormat));
  EXPECT_EQ(ScreenText(*console_), before);
}

// The list's F makes its forecast with the saved space-weather files, as
// Make Forecast does: the outlook's flux for the working date.
TEST_F(SunScreenTest, MutualListForecastTakesTheSavedSpaceWeather) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "mutual_solar";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(std::string(QUIVORA_FIXTURES) + "/solar/27DO.TXT", dir / "27DO.TXT");
  Start("Esc");
  state_->workDir = dir.string();
  state_->settings.forecastFormat = "TEXT";
  state_->startDate = "12-21-2026";
  state_->workingDate = "12-21-2026";
  state_->forecastFlux = 150.0f;
  state_->forecastAIndex = 12.0f;
  Run([](RunState& s) { ShowTargetForecast(s, 1); });  // the text screen ends at its key
  EXPECT_EQ(state_->forecast.flux, 135.0f);
  EXPECT_EQ(state_->forecast.aIndex, 10.0f);
  std::filesystem::remove_all(dir);
}

// F, D and M on a line of the list open that line's target: its forecast
// in the chosen format, its distance and bearing, its place on the map. The
// key that closes that screen brings back the list just as it was, the same
// line highlighted. VE3 is the third line.
TEST_F(SunScreenTest, MutualListKeysOpenTheHighlightedTarget) {
  const auto start = [this](const std::string& script) {
    Start(script);
    state_->settings.forecastFormat = "TEXT";
    state_->workingDate = "06-21-2026";
    state_->forecastFlux = 150.0f;
    state_->forecastAIndex = 10.0f;
  };
  start("Wait 1");
  int ve3 = 0;
  for (int i = 1; i <= state_->targetTable.count; ++i) {
    if (state_->targetTable.entries[static_cast<std::size_t>(i)].label.starts_with("VE3 ")) ve3 = i;
  }
  ASSERT_GT(ve3, 0);
  const TargetEntry& entry = state_->targetTable.entries[static_cast<std::size_t>(ve3)];
  const PathResult path = ShortPath(42.0f, 72.0f, entry.latitude, entry.longitude);

  const struct {
    const char* name;
    const char* keys;  // after the scan and Down Down; the last one closes the screen
    int row;
    int col;
    std::string shown;
  } cases[] = {
      {"forecast", "F Esc", 3, 5, entry.label},
      {"forecast, small f", "f Esc", 3, 5, entry.label},
      {"distance", "D x", 14, 11, ShortPathLine(path)},
      {"distance, small d", "d Esc", 15, 11, LongPathLine(path)},
      {"map", "M Esc", 23, 3, "Target: " + entry.label},
  };
  start("Wait 1 Down Down");
  EXPECT_FALSE(Run(MutualSunriseSunsetInFormat));
  EXPECT_EQ(Cut(6, 20, 33), "VE3    - Canad");
  const std::vector<Cell> list = console_->Cells();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start(std::string("Wait 1 Down Down ") + c.keys);
    EXPECT_FALSE(Run(MutualSunriseSunsetInFormat));
    EXPECT_TRUE(Presented(c.row, c.col, c.shown));
    EXPECT_EQ(console_->Mode(), ScreenMode::Text80x25);
    EXPECT_EQ(console_->Cells(), list);
  }

  // The map needs graphics: with graphics off M only beeps.
  start("Wait 1 Down Down M");
  state_->settings.graphicsOff = -1;
  EXPECT_FALSE(Run(MutualSunriseSunsetInFormat));
  EXPECT_EQ(backend_->bellCount(), 1);
  EXPECT_EQ(console_->Cells(), list);
  EXPECT_FALSE(PresentedAnywhere("Target: "));

  // Enter still ends the list, as it did.
  start("Wait 1 Down Down Enter");
  const std::string before = ScreenText(*console_);
  EXPECT_TRUE(Run(MutualSunriseSunsetInFormat));
  EXPECT_EQ(ScreenText(*console_), before);
}

// In a list scrolled down the key takes the highlighted line's own target,
// and the list comes back scrolled as it was. Other letters still move to the
// next line beginning with them.
TEST_F(SunScreenTest, MutualListKeysInAScrolledList) {
  // Each listed place follows one that is not listed (England), so that a
  // line's number is not its place in the table.
  std::vector<TargetEntry> entries;
  for (int i = 1; i <= 40; ++i) {
    std::string key = std::to_string(1000 + i);  // K001 ... K040
    key[0] = 'K';
    entries.push_back(Entry("G", 52.0f, 0.0f));
    entries.push_back(Entry(key, 42.0f, 74.0f));
  }
  entries.push_back(Entry("XX1", 42.0f, 74.0f));
  const auto start = [&](const std::string& script) {
    Start(script);
    SetTargets(*state_, entries);
    state_->settings.forecastFormat = "TEXT";
    state_->workingDate = "06-21-2026";
  };
  start("Wait 1 End Up Up");
  EXPECT_FALSE(Run(MutualSunriseSunsetInFormat));
  EXPECT_EQ(Cut(20, 20, 23), "K039");  // highlighted, two rows above the bottom
  EXPECT_EQ(Cut(4, 20, 23), "K023");
  const std::vector<Cell> list = console_->Cells();

  start("Wait 1 End Up Up F Esc");
  EXPECT_FALSE(Run(MutualSunriseSunsetInFormat));
  EXPECT_TRUE(Presented(3, 5, "K039   - Test place"));
  EXPECT_EQ(console_->Cells(), list);

  start("Wait 1 X");
  EXPECT_FALSE(Run(MutualSunriseSunsetInFormat));
  EXPECT_EQ(Cut(22, 20, 22), "XX1");
  EXPECT_EQ(console_->CellAt(22, 20).attr, state_->displayConfig.highlightColor);
}

TEST_F(SunScreenTest, MutualWidths) {
  const std::map<int, std::vector<std::string>> listed = {
      {15, {"W"}}, {30, {"W"}}, {45, {"JA", "VE3", "W"}}, {60, {"JA", "K8", "VE3", "W"}}};
  for (const auto& [width, keys] : listed) {
    Start("Wait 1");
    state_->settings.graylineWidth = static_cast<std::int16_t>(width);
    EXPECT_FALSE(Run(MutualSunriseSunsetInFormat));
    EXPECT_EQ(ListedKeys(*console_), keys) << width;
  }
}

// Only W and a digit is a call-area key; one character, three characters or
// another first letter stay in the list.
TEST_F(SunScreenTest, MutualLeavesOutCallAreasW0ToW9) {
  Start("Wait 1");
  std::vector<TargetEntry> entries;
  for (const char* key : {"W0", "W", "W5", "WA1", "W1A", "W9", "K1", "W10", "WX"}) {
    entries.push_back(Entry(key, 42.0f, 74.0f));
  }
  SetTargets(*state_, entries);
  EXPECT_FALSE(Run(MutualSunriseSunsetInFormat));
  EXPECT_EQ(ListedKeys(*console_), (std::vector<std::string>{"W", "WA1", "W1A", "K1", "W10", "WX"}));
}

TEST_F(SunScreenTest, MutualKeepsTheFirst150Lines) {
  Start("Wait 1 End");
  std::vector<TargetEntry> entries;
  for (int i = 1; i <= 200; ++i) {
    std::string key = std::to_string(1000 + i);  // K001 ... K200
    key[0] = 'K';
    entries.push_back(Entry(key, 42.0f, 74.0f));
  }
  SetTargets(*state_, entries);
  EXPECT_FALSE(Run(MutualSunriseSunsetInFormat));
  EXPECT_EQ(Cut(22, 20, 23), "K150");
  EXPECT_EQ(Cut(21, 20, 23), "K149");
  EXPECT_EQ(Cut(23, 18, 19), "└─");
}

// Esc is read between places: after the first place (8 per cent of 12) the
// scan ends with the screen as it was and no list. Other keys are ignored.
TEST_F(SunScreenTest, EscDuringTheScan) {
  Start("x Esc");
  const std::string before = ScreenText(*console_);
  EXPECT_TRUE(Run(MutualSunriseSunsetInFormat));
  EXPECT_EQ(ScreenText(*console_), before);
  EXPECT_TRUE(Presented(12, 29, "Calculations   8% completed"));
  EXPECT_FALSE(Presented(12, 42, " 17"));
  EXPECT_FALSE(Presented(3, 18, "\xDA"));  // no list frame was ever shown
}

TEST_F(SunScreenTest, MutualWithNothingToList) {
  Start("Wait 1");
  state_->settings.graylineWidth = 5;  // only W1, four minutes away, which is left out
  EXPECT_FALSE(Run(MutualSunriseSunsetInFormat));
  EXPECT_EQ(Cut(12, 27, 58), "║ Calculations 100% completed  ║");
  EXPECT_NE(Row(15).find("No targets share the grayline today."), std::string::npos);
  EXPECT_EQ(Cut(3, 18, 19), "  ");

  Start("Wait 1");
  state_->targetTable = TargetTable{};
  EXPECT_FALSE(Run(MutualSunriseSunsetInFormat));
  EXPECT_NE(Row(15).find("No targets share the grayline today."), std::string::npos);

  Start("Wait 1 x");
  const std::string before = ScreenText(*console_);
  state_->settings.graylineWidth = 5;
  EXPECT_TRUE(Run(MutualSunriseSunsetInFormat));
  EXPECT_EQ(ScreenText(*console_), before);
}

TEST_F(SunScreenTest, MutualWithoutSunriseAtHome) {
  Start("", kMidsummer, Home{76.0f, 68.0f});
  EXPECT_FALSE(Run(MutualSunriseSunsetInFormat));
  EXPECT_NE(Row(12).find("No sunrise or sunset at home today."), std::string::npos);
  EXPECT_FALSE(Presented(12, 29, "Calculations"));

  Start("x", kMidsummer, Home{76.0f, 68.0f});
  const std::string before = ScreenText(*console_);
  EXPECT_TRUE(Run(MutualSunriseSunsetInFormat));
  EXPECT_EQ(ScreenText(*console_), before);
}

// Propagation items 6, 7 and 8 open the three screens.
TEST_F(SunScreenTest, MainMenuItems) {
  const std::map<int, std::pair<int, std::string>> opened = {
      {6, {11, "║ Sunrise: 0918 UTC   Sunset: 0022 UTC ║"}},
      {7, {11, "│ Enter callsign/prefix   │"}},
      {8, {12, "║ Calculations 100% completed  ║"}}};
  for (const auto& [item, seen] : opened) {
    Start("Wait 1");
    const int choice = item;  // clang 14 cannot capture a structured binding
    EXPECT_FALSE(Run([choice](RunState& s) { DispatchMenuChoice(s, 0, choice); })) << item;
    const std::string& text = seen.second;
    EXPECT_NE(Row(seen.first).find(text), std::string::npos) << item << ": " << Row(seen.first);
  }
}

}  // namespace
}  // namespace quivora
