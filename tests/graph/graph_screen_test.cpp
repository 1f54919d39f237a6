// The graph forecast screen: its layouts, scales, colours, the growing day
// loop, breaking off, and the closing key, through the headless console.
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "console/backends/headless/key_script.h"
#include "console/pc_palette.h"
#include "console/screen_dump.h"
#include "forecast/graph_screen.h"
#include "tests/graph/graph_support.h"

namespace quivora::graph_test {
namespace {

const TargetEntry kEngland = MakeTarget("G", "England", 52.0f, 0.0f, 0);

std::set<int> FilledSlots(const Forecast& forecast) {
  std::set<int> slots;
  for (int i = 0; i < kForecastSlots; ++i) {
    if (forecast.hpf[static_cast<std::size_t>(i)] != 0.0f) slots.insert(i);
  }
  return slots;
}

std::set<int> EverySlot(int stride) {
  std::set<int> slots;
  for (int i = 0; i < kForecastSlots; i += stride) slots.insert(i);
  return slots;
}

int CountColour(const Console& con, int colour) {
  int count = 0;
  for (std::uint8_t p : con.Pixels()) count += p == colour ? 1 : 0;
  return count;
}

// ---- Scales --------------------------------------------------------------

TEST(GraphScales, PositionsRoundToTheNearestPixelWithTiesToEven) {
  struct Case {
    GraphMonitor monitor;
    bool time;  // x of a time, else y of a frequency
    float value;
    int expected;
  };
  const Case cases[] = {
      {GraphMonitor::Ega43, true, 0.0f, 48},       {GraphMonitor::Ega25, true, 24.0f, 624},
      {GraphMonitor::CgaHiRes, true, 12.5f, 348},  {GraphMonitor::CgaLoRes, true, 24.0f, 312},
      {GraphMonitor::CgaLoRes, true, 0.25f, 27},   {GraphMonitor::Ega43, false, 0.0f, 284},
      {GraphMonitor::Ega43, false, 0.125f, 284},   // 283.5
      {GraphMonitor::Ega43, false, 0.375f, 282},   // 282.5
      {GraphMonitor::Ega43, false, 1.8f, 277},     {GraphMonitor::Ega25, false, 0.5f, 298},  // 297.5
      {GraphMonitor::Ega25, false, 1.5f, 290},     // 290.5
      {GraphMonitor::Ega25, false, 28.3f, 103},    {GraphMonitor::CgaHiRes, false, 0.125f, 172},  // 171.5
      {GraphMonitor::CgaLoRes, false, 0.375f, 170},  // 170.5
      {GraphMonitor::CgaLoRes, false, 50.0f, -28},   // above the screen: not clipped
      {GraphMonitor::Ega25, false, 1e9f, -32767},    // held to the 16-bit range
  };
  for (const Case& c : cases) {
    const int got = c.time ? GraphX(c.monitor, c.value) : GraphY(c.monitor, c.value);
    EXPECT_EQ(got, c.expected) << "monitor " << static_cast<int>(c.monitor) << " value " << c.value;
  }
}

TEST(GraphScales, TargetHoursWrapPastMidnight) {
  struct Case {
    float homeOffset;
    int targetOffset;
    int localHour;
    int expected;
  };
  const Case cases[] = {
      {-5.0f, 9, 0, 14}, {-5.0f, 9, 12, 2}, {-5.0f, 9, 24, 14},
      {5.5f, 0, 0, 18},  // 18.5 to even
      {5.5f, 0, 1, 20},  // 19.5 to even
      {10.0f, -14, 2, 2},
  };
  for (const Case& c : cases) {
    const GraphLayout layout = MadeGraphLayout(GraphMonitor::Ega25, {}, "EST", c.homeOffset, c.targetOffset);
    EXPECT_EQ(layout.targetHour[static_cast<std::size_t>(c.localHour)], c.expected)
        << c.homeOffset << " " << c.targetOffset << " at " << c.localHour;
  }
  Forecast stored;
  stored.targetHourOffset = 14.0f;
  stored.zoneLabel = "JST";
  const GraphLayout fromFile = StoredGraphLayout(GraphMonitor::Ega25, {}, stored);
  EXPECT_EQ(fromFile.targetHour[12], 2);
  EXPECT_EQ(fromFile.zoneName, "JST");
  EXPECT_TRUE(fromFile.fromFile);
}

TEST(GraphScales, MonitorFlagsChooseTheMode) {
  Settings settings;
  EXPECT_EQ(GraphMonitorOf(settings), GraphMonitor::Ega25);  // no flag set
  settings.monitorCgaLoResColor = kTrue;
  EXPECT_EQ(GraphMonitorOf(settings), GraphMonitor::CgaLoRes);
  settings.monitorCgaHiResBw = kTrue;
  EXPECT_EQ(GraphMonitorOf(settings), GraphMonitor::CgaHiRes);
  settings.monitorEga43 = kTrue;
  EXPECT_EQ(GraphMonitorOf(settings), GraphMonitor::Ega43);
  EXPECT_EQ(GraphScreenMode(GraphMonitor::Ega43), ScreenMode::Graphics9Tall);
  EXPECT_EQ(GraphScreenMode(GraphMonitor::Ega25), ScreenMode::Graphics9);
  EXPECT_EQ(GraphScreenMode(GraphMonitor::CgaHiRes), ScreenMode::Graphics2);
  EXPECT_EQ(GraphScreenMode(GraphMonitor::CgaLoRes), ScreenMode::Graphics1);
}

// ---- Header and axes ---------------------------------------------------------

class GraphDrawing : public GraphTest {
 protected:
  void SetUp() override { Start(""); }
  GraphLayout Layout(GraphMonitor monitor, bool fromFile = false) {
    GraphLayout layout = MadeGraphLayout(monitor, GraphColours{}, "EST", -5.0f, 9);
    layout.fromFile = fromFile;
    if (monitor == GraphMonitor::CgaLoRes) ReduceGraphColours(layout.colours);
    con().SetMode(GraphScreenMode(monitor));
    return layout;
  }
  std::vector<std::string> Rows(int top, int bottom) {
    std::vector<std::string> rows;
    for (int row = top; row <= bottom; ++row) rows.push_back(Row(row));
    return rows;
  }
};

TEST_F(GraphDrawing, HeaderOfTheWideLayoutsLabelsThenValues) {
  DrawGraphHeader(con(), SampleForecast(), Layout(GraphMonitor::Ega43));
  const std::vector<std::string> expected = {
      "TO: TEST   - Somewhere                                            A-INDEX: 10",
      "BEARING:  45 degrees      DISTANCE:  1,234 miles    DATE: 03-15   FLUX: 150",
      "         225 degrees                23,621 miles",
      "",
      "IONOSPHERIC CONDITIONS: High Normal",
  };
  EXPECT_EQ(Rows(1, 5), expected);
  const std::map<std::uint8_t, char> legend = {{15, '.'}, {14, 'V'}};
  EXPECT_EQ(AttrRows(con(), 2, 1, 2, 75, legend)[0],
            std::string(9, '.') + "VVV" + std::string(24, '.') + "VVVVVV" + std::string(16, '.') +
                "VVVVV" + std::string(9, '.') + "VVV");
  EXPECT_EQ(AttrRows(con(), 5, 1, 5, 35, legend)[0], std::string(24, '.') + std::string(11, 'V'));
}

TEST_F(GraphDrawing, HeaderOfAStoredForecastIsOneRowLower) {
  DrawGraphHeader(con(), SampleForecast(), Layout(GraphMonitor::Ega25, true));
  const std::vector<std::string> expected = {
      "TO: TEST   - Somewhere                                            A-INDEX: 10",
      "",
      "BEARING:  45 degrees      DISTANCE:  1,234 miles    DATE: 03-15   FLUX: 150",
      "         225 degrees                23,621 miles",
      "",
      "IONOSPHERIC CONDITIONS: High Normal",
  };
  EXPECT_EQ(Rows(1, 6), expected);
  EXPECT_EQ(Fg(1, 4), 15);  // the blank of "TO: " is a label cell
}

TEST_F(GraphDrawing, HeaderOfTheNarrowLayout) {
  Forecast forecast = SampleForecast();
  forecast.aIndex = 100.0f;
  forecast.flux = 100.0f;
  DrawGraphHeader(con(), forecast, Layout(GraphMonitor::CgaLoRes));
  const std::vector<std::string> expected = {
      "TO: TEST   - Somewhere      A-INDEX: %10",
      "BEARING:  45 deg   DISTANCE:  1,234 mi",
      "         225 deg             23,621 mi",
      "DATE: 03-15        FLUX: 100",
      "IONOSPHERIC CONDITIONS: Unknown (require",
      "s A-Index value)",
  };
  // "%100" and the long conditions text run on to the next row as printed text
  // does; the "0" at row 2 column 1 is covered by the BEARING label after it.
  EXPECT_EQ(Rows(1, 6), expected);
  for (int col = 1; col <= 40; ++col) EXPECT_EQ(Fg(2, col), 3) << col;  // the mode's white
}

TEST_F(GraphDrawing, Ega43FrequencyLabelsHighlightTheBandNumbers) {
  const GraphLayout layout = Layout(GraphMonitor::Ega43);
  DrawGraphAxes(con(), layout);
  const std::set<int> highlighted = {2, 4, 10, 14, 18, 28, 50};
  for (int n = 0; n <= 54; n += 2) {
    const int row = 36 - n / 2;
    const std::string text = ScreenLines(con(), row, 4, row, 5)[0];
    EXPECT_EQ(text, (n < 10 ? " " : "") + std::to_string(n));
    EXPECT_EQ(Fg(row, 4), highlighted.count(n) ? 14 : 7) << n;
  }
  std::string letters;
  for (int row = 14; row <= 30; row += 2) {
    letters += ScreenLines(con(), row, 1, row, 1)[0];
    EXPECT_EQ(Fg(row, 1), 4);
  }
  EXPECT_EQ(letters, "FREQUENCY");
  EXPECT_EQ(Row(40), " EST:00    02    04    06    08    10    12    14    16    18    20    22    24");
  EXPECT_EQ(Row(41), " Tar:14    16    18    20    22     0     2     4     6     8    10    12    14");
  EXPECT_EQ(Fg(41, 6), 14);
  EXPECT_EQ(Row(43), std::string(31, ' ') + "LOCAL TIME / TARGET TIME");
  EXPECT_EQ(Fg(43, 32), 7);
}

TEST_F(GraphDrawing, GridLinesRunAtTheBandFrequenciesInTheAxisColour) {
  struct Case {
    GraphMonitor monitor;
    int lines;
    int left, right;
    int colour;
  };
  const Case cases[] = {
      {GraphMonitor::Ega43, 10, 48, 622, 7},
      {GraphMonitor::Ega25, 9, 48, 622, 7},
      {GraphMonitor::CgaHiRes, 9, 48, 622, 1},
      {GraphMonitor::CgaLoRes, 9, 24, 311, 3},
  };
  for (const Case& c : cases) {
    const GraphLayout layout = Layout(c.monitor);
    DrawGraphAxes(con(), layout);
    for (int i = 1; i <= c.lines; ++i) {
      const int y = GraphY(c.monitor, kGraphBandFrequencies[static_cast<std::size_t>(i)]);
      for (int x = c.left; x <= c.right; ++x) ASSERT_EQ(con().Point(x, y), c.colour) << i << " at " << x;
      EXPECT_EQ(con().Point(c.left - 1, y), 0);
      EXPECT_EQ(con().Point(c.right + 1, y), 0);
    }
  }
  // Only EGA 43 reaches up to 50.1 MHz (y = 84).
  EXPECT_EQ(GraphY(GraphMonitor::Ega43, 50.1f), 84);
}

TEST_F(GraphDrawing, TimeRowsOfTheNarrowAndTheEga25Layouts) {
  DrawGraphAxes(con(), Layout(GraphMonitor::CgaLoRes));
  const std::vector<std::string> narrow = {
      "EST",
      "  00   03  06  09   12   15  18  21   24",
      "  14   17  20  23    2    5   8  11   14",
      "TAR      LOCAL TIME / TARGET TIME",
  };
  EXPECT_EQ(Rows(22, 25), narrow);
  EXPECT_EQ(Row(8), " 28");
  EXPECT_EQ(Row(21), "  2");

  DrawGraphAxes(con(), Layout(GraphMonitor::Ega25));
  EXPECT_EQ(Row(8), "  28");  // FREQUENCY is on rows 10 to 18
  EXPECT_EQ(Row(10), "F");
  EXPECT_EQ(Row(11), "R 21");
  EXPECT_EQ(Row(19), "   7");
  EXPECT_EQ(Fg(19, 4), 15);
  EXPECT_EQ(Row(23).substr(0, 14), " EST:00    02 ");
  EXPECT_EQ(Row(24).substr(0, 14), " Tar:14    16 ");
  EXPECT_EQ(Row(25), std::string(31, ' ') + "LOCAL TIME / TARGET TIME");
}

TEST_F(GraphDrawing, ZoneNamesOfOtherLengthsKeepTheHoursInPlace) {
  GraphLayout layout = Layout(GraphMonitor::Ega25);
  layout.zoneName = "UT";
  DrawGraphAxes(con(), layout);
  EXPECT_EQ(Row(23).substr(0, 13), "  UT:00    02");
  layout.zoneName = "AEST";
  DrawGraphAxes(con(), layout);
  EXPECT_EQ(Row(23).substr(0, 13), " AES:00    02");
}

// ---- Curve segments --------------------------------------------------------------

TEST_F(GraphDrawing, SegmentsJoinTheSlotsOfOneStepInCurveOrder) {
  Forecast forecast = SampleForecast();
  forecast.hpf[0] = 10.0f;
  forecast.hpf[16] = 20.0f;
  forecast.muf = forecast.hpf;  // drawn over HPF
  const GraphLayout layout = Layout(GraphMonitor::Ega25);
  DrawGraphStep(con(), forecast, layout, 0.0f, 4.0f);
  EXPECT_EQ(CountColour(con(), 0), 640 * 350);  // nothing at t = 0

  DrawGraphStep(con(), forecast, layout, 4.0f, 4.0f);
  // MUF from (48, 231) to (144, 161) over the HPF; FOT and LUF at 0 MHz on
  // y = 301, the LUF last and in the HPF colour.
  EXPECT_EQ(con().Point(48, 231), 4);
  EXPECT_EQ(con().Point(96, 196), 4);
  EXPECT_EQ(con().Point(144, 161), 4);
  EXPECT_EQ(con().Point(145, 160), 0);
  EXPECT_EQ(con().Point(100, 301), 12);
  EXPECT_EQ(CountColour(con(), 6), 0);
  EXPECT_EQ(CountColour(con(), 12), 97);
}

TEST_F(GraphDrawing, CurveColoursOfTheCgaLayouts) {
  struct Case {
    GraphMonitor monitor;
    bool fromFile;
    int hpf, muf, fot, luf;
  };
  const Case cases[] = {
      {GraphMonitor::CgaHiRes, false, 1, 1, 1, 1},
      {GraphMonitor::CgaLoRes, false, 1, 2, 3, 1},
      {GraphMonitor::CgaLoRes, true, 1, 2, 3, 3},
  };
  Forecast forecast = SampleForecast();
  for (int slot : {0, 16}) {
    forecast.hpf[static_cast<std::size_t>(slot)] = 30.0f;
    forecast.muf[static_cast<std::size_t>(slot)] = 20.0f;
    forecast.fot[static_cast<std::size_t>(slot)] = 10.0f;
    forecast.luf[static_cast<std::size_t>(slot)] = 5.0f;
  }
  for (const Case& c : cases) {
    const GraphLayout layout = Layout(c.monitor, c.fromFile);
    DrawGraphStep(con(), forecast, layout, 4.0f, 4.0f);
    const int x = GraphX(c.monitor, 2.0f);
    EXPECT_EQ(con().Point(x, GraphY(c.monitor, 30.0f)), c.hpf);
    EXPECT_EQ(con().Point(x, GraphY(c.monitor, 20.0f)), c.muf);
    EXPECT_EQ(con().Point(x, GraphY(c.monitor, 10.0f)), c.fot);
    EXPECT_EQ(con().Point(x, GraphY(c.monitor, 5.0f)), c.luf);
  }
}

TEST_F(GraphDrawing, ValuesThatAreNotNumbersDrawNothing) {
  Forecast forecast = SampleForecast();
  forecast.hpf[0] = NAN;
  forecast.hpf[16] = 20.0f;
  forecast.muf[16] = INFINITY;
  DrawGraphStep(con(), forecast, Layout(GraphMonitor::Ega25), 4.0f, 4.0f);
  EXPECT_EQ(CountColour(con(), 12), 97);  // the LUF at 0 MHz only
  EXPECT_EQ(CountColour(con(), 4), 0);
}

// ---- The screen ------------------------------------------------------------------

// The screen grown step by step ends up as the record drawn whole.
TEST_F(GraphTest, TheGrownScreenIsTheRecordDrawnWhole) {
  for (GraphMonitor monitor : {GraphMonitor::Ega43, GraphMonitor::Ega25, GraphMonitor::CgaHiRes,
                               GraphMonitor::CgaLoRes}) {
    Start("Wait 100000", monitor);
    state().settings.timeIncrement = 2.0f;
    EXPECT_FALSE(Show(kEngland));  // the script ends while the graph waits
    EXPECT_EQ(con().Mode(), GraphScreenMode(monitor));
    EXPECT_EQ(FilledSlots(state().forecast), EverySlot(8));

    HeadlessBackend backend;
    Console whole(backend);
    GraphColours colours;
    if (monitor == GraphMonitor::CgaLoRes) ReduceGraphColours(colours);
    DrawGraph(whole, state().forecast, MadeGraphLayout(monitor, colours, "EST", -5.0f, 0));
    EXPECT_TRUE(whole.Pixels() == con().Pixels()) << static_cast<int>(monitor);
    EXPECT_TRUE(whole.Cells() == con().Cells()) << static_cast<int>(monitor);
    // The curves are there: more than the header, axes and grid.
    HeadlessBackend bare;
    Console axes(bare);
    Forecast empty = state().forecast;
    empty.timeIncrement = 100.0f;  // only t = 0: no segment
    DrawGraph(axes, empty, MadeGraphLayout(monitor, colours, "EST", -5.0f, 0));
    EXPECT_FALSE(axes.Pixels() == con().Pixels());
  }
}

TEST_F(GraphTest, TargetHourRowsFollowTheTargetsClock) {
  Start("Wait 100000", GraphMonitor::Ega25);
  EXPECT_FALSE(Show(MakeTarget("JA", "Japan", 36.0f, -140.0f, 9)));
  EXPECT_EQ(ScreenLines(con(), 24, 6, 24, 7)[0], "14");
  EXPECT_EQ(ScreenLines(con(), 24, 42, 24, 43)[0], " 2");

  Start("Wait 100000", GraphMonitor::CgaLoRes);
  EXPECT_FALSE(Show(MakeTarget("JA", "Japan", 36.0f, -140.0f, 9)));
  EXPECT_EQ(ScreenLines(con(), 24, 3, 24, 4)[0], "14");
  EXPECT_EQ(ScreenLines(con(), 24, 21, 24, 22)[0], " 2");
}

TEST_F(GraphTest, NoMonitorFlagDrawsTheEga25Screen) {
  Start("Wait 100000");
  state().settings.monitorEga25 = kFalse;
  EXPECT_FALSE(Show(kEngland));
  EXPECT_EQ(con().Mode(), ScreenMode::Graphics9);
  EXPECT_EQ(Row(25), std::string(31, ' ') + "LOCAL TIME / TARGET TIME");
}

TEST_F(GraphTest, CgaLoResReducesTheColoursForTheRestOfTheRun) {
  Start("Wait 100000", GraphMonitor::CgaLoRes);
  EXPECT_FALSE(Show(kEngland));
  const GraphColours& c = state().graphColours;
  EXPECT_EQ((std::vector<int>{c.label, c.value, c.axis, c.spare, c.muf, c.fot, c.hpf}),
            (std::vector<int>{7, 6, 7, 2, 4, 6, 4}));

  backend_->Append(ParseKeyScript("Wait 100000").steps);
  SetMonitor(GraphMonitor::Ega25);
  EXPECT_FALSE(Show(kEngland));
  EXPECT_EQ(con().Mode(), ScreenMode::Graphics9);
  EXPECT_EQ(Fg(1, 1), 7);   // white labels as light grey
  EXPECT_EQ(Fg(1, 5), 6);   // yellow values as brown
  EXPECT_GT(CountColour(con(), 4), 0);  // light red curves as red
  for (int colour : {12, 14, 15}) EXPECT_EQ(CountColour(con(), colour), 0) << colour;
}

TEST_F(GraphTest, StepsFillTheirOwnSlots) {
  struct Case {
    float increment;
    int stride;
    float stored;
  };
  const Case cases[] = {
      {4.0f, 16, 4.0f}, {0.25f, 1, 0.25f}, {3.0f, 12, 3.0f},
      {0.0f, 1, 0.25f},   // a step that would never end the day: a quarter hour
      {-2.0f, 1, 0.25f},
  };
  for (const Case& c : cases) {
    Start("Wait 100000");
    state().settings.timeIncrement = c.increment;
    EXPECT_FALSE(Show(kEngland));
    EXPECT_EQ(FilledSlots(state().forecast), EverySlot(c.stride)) << c.increment;
    EXPECT_EQ(state().forecast.timeIncrement, c.stored);
  }
}

// Cases of the independent reference implementation: the slots the day loop
// fills and their values, bit for bit, and the header it writes.
TEST_F(GraphTest, ForecastValuesMatchTheReferenceCases) {
  std::ifstream inputs(std::string(QUIVORA_FIXTURES) + "/graph/graph_cases_in.tsv");
  std::ifstream outputs(std::string(QUIVORA_FIXTURES) + "/graph/graph_cases_out.tsv");
  ASSERT_TRUE(inputs && outputs);
  std::map<std::string, std::vector<std::vector<std::string>>> expected;
  std::string line;
  while (std::getline(outputs, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    expected[fields[1]].push_back(fields);
  }
  int cases = 0;
  while (std::getline(inputs, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::stringstream in(line);
    std::string id, date;
    float homeLat, homeLon, homeOffset, targetLat, targetLon, flux, aIndex, increment;
    int targetOffset;
    in >> id >> homeLat >> homeLon >> homeOffset >> targetLat >> targetLon >> targetOffset >> date >> flux >>
        aIndex >> increment;
    Start("Wait 100000");
    state().homeLatitude = homeLat;
    state().homeLongitude = homeLon;
    state().settings.utcOffset = homeOffset;
    state().workingDate = date;
    state().forecastFlux = flux;
    state().forecastAIndex = aIndex;
    state().settings.timeIncrement = increment;
    EXPECT_FALSE(Show(MakeTarget("REF", id, targetLat, targetLon, targetOffset)));
    const Forecast& f = state().forecast;
    std::set<int> filled;
    for (const auto& row : expected[id]) {
      if (row[0] == "H") {
        EXPECT_EQ(f.distance, std::stof(row[2])) << id;
        EXPECT_EQ(f.bearing, std::stof(row[3])) << id;
        EXPECT_EQ(f.targetHourOffset, std::stof(row[6])) << id;
        EXPECT_EQ(f.timeIncrement, std::stof(row[16])) << id;
        continue;
      }
      const auto slot = static_cast<std::size_t>(std::stoi(row[2]));
      filled.insert(static_cast<int>(slot));
      EXPECT_EQ(f.hpf[slot], std::stof(row[5])) << id << " slot " << slot;
      EXPECT_EQ(f.muf[slot], std::stof(row[6])) << id << " slot " << slot;
      EXPECT_EQ(f.fot[slot], std::stof(row[7])) << id << " slot " << slot;
      EXPECT_EQ(f.luf[slot], std::stof(row[8])) << id << " slot " << slot;
    }
    EXPECT_EQ(FilledSlots(f), filled) << id;
    ++cases;
  }
  EXPECT_EQ(cases, 5);
}

TEST_F(GraphTest, EscOrTheRightButtonBreakOffAfterTheStepsBefore) {
  struct Case {
    const char* script;
    std::set<int> filled;
    bool returns;  // false: the day ran to its end and the script ended in the wait
  };
  // One key or press is read before the loop and one per step.
  const Case cases[] = {
      {"x y Esc", {0, 16}, true},
      {"Esc", {}, true},
      {"x y RightClick 1,1", {0}, true},
      {"RightClick 1,1 Wait 100000", EverySlot(16), false},  // pressed before the run
      {"x y z Wait 100000", EverySlot(16), false},           // other keys are lost
  };
  for (const Case& c : cases) {
    Start(c.script);
    state().settings.timeIncrement = 4.0f;
    EXPECT_EQ(Show(kEngland), c.returns) << c.script;
    EXPECT_EQ(FilledSlots(state().forecast), c.filled) << c.script;
    EXPECT_EQ(con().Mode(), c.returns ? ScreenMode::Text80x25 : ScreenMode::Graphics9) << c.script;
    EXPECT_EQ(static_cast<MemoryPrinter&>(con().printer()).bytes().size(), 0u) << c.script;
  }
}

TEST_F(GraphTest, MouseButtonsDoNotCloseTheFinishedGraph) {
  Start("Wait 100000 Click 1,1 RightClick 1,1");
  EXPECT_FALSE(Show(kEngland));
  EXPECT_EQ(con().Mode(), ScreenMode::Graphics9);
}

// ---- Closing and printing -----------------------------------------------------------

TEST_F(GraphTest, PAfterTheDayPrintsTheScreenAndEndsThePage) {
  struct Case {
    GraphMonitor monitor;
    const char* key;
    std::size_t bytes;
  };
  const Case cases[] = {
      {GraphMonitor::Ega43, "p", 28483 + 1},
      {GraphMonitor::Ega25, "P", 28483 + 1},
      {GraphMonitor::CgaHiRes, "p", 32483 + 1},
      {GraphMonitor::CgaLoRes, "P", 8243 + 1},
      {GraphMonitor::Ega25, "q", 0},
  };
  for (const Case& c : cases) {
    Start(std::string("Wait 100000 ") + c.key, c.monitor);
    EXPECT_TRUE(Show(kEngland));
    EXPECT_EQ(con().Mode(), ScreenMode::Text80x25);
    const auto& bytes = static_cast<MemoryPrinter&>(con().printer()).bytes();
    ASSERT_EQ(bytes.size(), c.bytes) << c.key;
    if (c.bytes == 0) continue;
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 3),
              (std::vector<std::uint8_t>{0x1B, 0x33, 0x18}));
    EXPECT_EQ(bytes.back(), 0x0C);
  }
}

TEST_F(GraphTest, APrinterThatFailsGetsNothingMoreAndTheOperatorIsTold) {
  Start("Wait 100000 p");
  auto printer = std::make_unique<FailingPrinter>(10);
  FailingPrinter& failing = *printer;
  con().SetPrinter(std::move(printer));
  EXPECT_FALSE(Show(kEngland));  // the script ends at the message
  EXPECT_EQ(failing.sent.size(), 10u);  // no form feed after the failed byte
  EXPECT_EQ(con().Mode(), ScreenMode::Text80x25);
  bool told = false;
  for (int row = 1; row <= 25; ++row) told = told || Row(row).find("The printer is not ready.") != std::string::npos;
  EXPECT_TRUE(told);
}

// A page printer gets the picture as the screen shows it when P is pressed,
// captioned with the target and the date, and no printer codes at all; one
// that refuses the page has its reason on the message.
TEST_F(GraphTest, APagePrinterTakesTheScreensPicture) {
  for (GraphMonitor monitor : {GraphMonitor::Ega25, GraphMonitor::CgaHiRes, GraphMonitor::CgaLoRes}) {
    Start("Wait 100000 p", monitor);
    auto printer = std::make_unique<MemoryPagePrinter>();
    const MemoryPagePrinter& pages = *printer;
    con().SetPrinter(std::move(printer));
    EXPECT_TRUE(Show(kEngland));
    ASSERT_EQ(pages.pages().size(), 1u);
    const PrintedPage& page = pages.pages().front();
    const ModeInfo& info = InfoOf(GraphScreenMode(monitor));
    EXPECT_TRUE(page.graphics);
    EXPECT_EQ(page.width, info.pixelWidth);
    EXPECT_EQ(page.height, info.pixelHeight);
    EXPECT_EQ(page.palette, PaletteOfMode(info));
    EXPECT_EQ(page.caption.title, "Forecast to G - England");
    EXPECT_EQ(page.caption.date, state().forecast.date);
    // The page is the finished graph: drawn whole on a console of its own, it matches.
    HeadlessSession drawn;
    drawn.console.SetMode(GraphScreenMode(monitor));
    GraphLayout layout = MadeGraphLayout(monitor, state().graphColours, state().settings.timeZoneName,
                                         state().settings.utcOffset, kEngland.utcOffset);
    layout.bandFrequencies = state().bandFrequencies;
    DrawGraph(drawn.console, state().forecast, layout);
    EXPECT_EQ(page.pixels, drawn.console.Pixels()) << static_cast<int>(monitor);
  }

  Start("Wait 100000 p");
  con().SetPrinter(std::make_unique<MemoryPagePrinter>("lp: No default destination."));
  EXPECT_FALSE(Show(kEngland));  // the script ends at the message
  EXPECT_NE(ScreenText(con()).find("The printer is not ready: lp: No default"), std::string::npos) << ScreenText(con());
}

}  // namespace
}  // namespace quivora::graph_test
