#include "forecast/graph_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/number_format.h"
#include "console/printer.h"
#include "console/toolkit/printer_prompts.h"
#include "console/toolkit/screen_put.h"
#include "console/toolkit/toolkit_words.h"
#include "engine/forecast_run.h"
#include "engine/geometry.h"
#include "forecast/graph_print.h"
#include "forecast/table_format.h"

namespace quivora {

namespace {

constexpr float kDayHours = 24.0f;
constexpr std::uint8_t kFormFeed = 0x0C;
constexpr int kCoordinateLimit = 32767;

constexpr const char* kFrequencyLetters = "FREQUENCY";
constexpr const char* kHourRow = ":00    02    04    06    08    10    12    14    16    18    20    22    24";
constexpr const char* kLoResHourRow = "  00   03  06  09   12   15  18  21   24";
constexpr const char* kTimeAxisTitle = "LOCAL TIME / TARGET TIME";
// The EGA 43 labels whose text (with its leading blank) occurs here are
// highlighted: 2, 4, 10, 14, 18, 28 and 50.
constexpr std::string_view kHighlightedLabels = " 4 10 14 18 28 50";

struct FrequencyLabel {
  int row;
  const char* text;
};
constexpr std::array<FrequencyLabel, 8> kShortLabels = {{
    {8, "28"}, {11, "21"}, {13, "18"}, {15, "14"}, {17, "10"}, {19, " 7"}, {20, " 4"}, {21, " 2"},
}};

// How the curves are coloured: in the colours asked for, all in the mode's
// foreground, or in the three colours of the CGA palette.
enum class CurveColours { Asked, Foreground, CgaPalette };
// The frequency and time labels: the 43-row EGA screen, the 640-wide 25-row
// screens, the 320-wide CGA screen (which also has the narrow header).
enum class AxesLayout { Tall, Wide, Narrow };

// One monitor type of the graph, as screen modes are rows of ModeInfo.
struct GraphMonitorInfo {
  GraphMonitor monitor;
  ScreenMode mode;
  float xPerHour;      // x = xPerHour * t + xAtMidnight
  float xAtMidnight;
  float yRows;         // y = (yRows - f / 2) * yRowPixels + yHalfRow
  float yRowPixels;
  float yHalfRow;
  int gridLeft;        // the grid lines' pixel bounds, and how many there are
  int gridRight;
  int gridLines;
  int textColour;      // the mode's foreground for all text and grid, or -1: as asked
  CurveColours curves;
  AxesLayout axes;
  bool fourColours;    // the made graph's colours are reduced modulo 8
};

// In the order of GraphMonitor.
constexpr std::array<GraphMonitorInfo, 4> kGraphMonitors = {{
    {GraphMonitor::Ega43, ScreenMode::Graphics9Tall, 24.0f, 48.0f, 35.0f, 8.0f, 4.0f, 48, 622, 10, -1,
     CurveColours::Asked, AxesLayout::Tall, false},
    {GraphMonitor::Ega25, ScreenMode::Graphics9, 24.0f, 48.0f, 21.0f, 14.0f, 7.0f, 48, 622, 9, -1,
     CurveColours::Asked, AxesLayout::Wide, false},
    {GraphMonitor::CgaHiRes, ScreenMode::Graphics2, 24.0f, 48.0f, 21.0f, 8.0f, 4.0f, 48, 622, 9, 1,
     CurveColours::Foreground, AxesLayout::Wide, false},
    {GraphMonitor::CgaLoRes, ScreenMode::Graphics1, 12.0f, 24.0f, 21.0f, 8.0f, 4.0f, 24, 311, 9, 3,
     CurveColours::CgaPalette, AxesLayout::Narrow, true},
}};

const GraphMonitorInfo& MonitorInfo(GraphMonitor monitor) {
  for (const GraphMonitorInfo& info : kGraphMonitors) {
    if (info.monitor == monitor) return info;
  }
  return kGraphMonitors[1];
}

int HourOfDay(long whole) { return static_cast<int>(((whole % 24) + 24) % 24); }

int Coordinate(float value) {
  const float rounded = std::nearbyint(value);
  if (std::isnan(rounded)) return kCoordinateLimit;
  return static_cast<int>(std::clamp(rounded, static_cast<float>(-kCoordinateLimit),
                                     static_cast<float>(kCoordinateLimit)));
}

// The CGA modes set no colour for text and grid: they come out in the mode's
// own foreground, its white. The EGA modes use the colour asked for.
int TextColour(const GraphLayout& layout, int colour) {
  const int fixed = MonitorInfo(layout.monitor).textColour;
  return fixed < 0 ? colour : fixed;
}

void Put(Console& con, const GraphLayout& layout, int row, int col, int colour, std::string_view text) {
  Put(con, row, col, TextColour(layout, colour), text);
}

void PutUsing(Console& con, const GraphLayout& layout, int row, int col, int colour,
              std::string_view picture, float value) {
  PutUsing(con, row, col, TextColour(layout, colour), picture, value);
}

void GridLines(Console& con, const GraphLayout& layout) {
  const GraphMonitorInfo& info = MonitorInfo(layout.monitor);
  const int colour = TextColour(layout, layout.colours.axis);
  for (int i = 1; i <= info.gridLines; ++i) {
    const int y = GraphY(layout.monitor, layout.bandFrequencies[static_cast<std::size_t>(i)]);
    con.Line(info.gridLeft, y, info.gridRight, y, colour);
  }
}

void FrequencyLetters(Console& con, const GraphLayout& layout, int firstRow, int rowStep) {
  std::string_view letters = kFrequencyLetters;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    Put(con, layout, firstRow + static_cast<int>(i) * rowStep, 1, layout.colours.muf, letters.substr(i, 1));
  }
}

// The zone name in front of ":00" is meant to be three characters; a shorter
// one is right-aligned and a longer one cut, so the hours stay over their columns.
std::string ZoneInThree(std::string_view zone) {
  const std::string_view name = zone.substr(0, 3);
  std::string text(3 - name.size(), ' ');
  text.append(name);
  return text;
}

// The local and target hour rows of the 640-wide layouts, every two hours.
void HourRows(Console& con, const GraphLayout& layout, int row) {
  const int value = layout.colours.value;
  std::string local = " ";
  local.append(ZoneInThree(layout.zoneName));
  local.append(kHourRow);
  Put(con, layout, row, 1, value, local);
  Put(con, layout, row + 1, 1, value, " Tar:");
  for (int s = 0; s <= 24; s += 2) {
    PutUsing(con, layout, row + 1, 3 * s + 6, value, "##",
             static_cast<float>(layout.targetHour[static_cast<std::size_t>(s)]));
  }
}

void DrawLoResHeader(Console& con, const Forecast& forecast, const GraphLayout& layout) {
  const PathResult shortPath{forecast.distance, forecast.bearing};
  const PathResult longPath = LongPath(shortPath);
  const int c = 0;  // no colours in this mode
  Put(con, layout, 1, 1, c, "TO:");
  Put(con, layout, 1, 5, c, std::string_view(forecast.targetLabel).substr(0, 24));
  Put(con, layout, 1, 29, c, "A-INDEX:");
  PutUsing(con, layout, 1, 38, c, "##", forecast.aIndex);
  Put(con, layout, 2, 1, c, "BEARING:     deg");
  PutUsing(con, layout, 2, 10, c, "###", shortPath.bearing);
  PutUsing(con, layout, 3, 10, c, "###", longPath.bearing);
  Put(con, layout, 3, 14, c, "deg");
  Put(con, layout, 2, 20, c, "DISTANCE:        mi");
  PutUsing(con, layout, 2, 30, c, "##,###", shortPath.distance);
  PutUsing(con, layout, 3, 30, c, "##,###", longPath.distance);
  Put(con, layout, 3, 37, c, "mi");
  Put(con, layout, 4, 1, c, "DATE:");
  Put(con, layout, 4, 7, c, forecast.date);
  Put(con, layout, 4, 20, c, "FLUX:");
  PutUsing(con, layout, 4, 26, c, "###", forecast.flux);
  Put(con, layout, 5, 1, c, "IONOSPHERIC CONDITIONS:");
  Put(con, layout, 5, 25, c, ConditionsText(forecast.flux, forecast.aIndex));
}

// Prints the screen and ends the page. Nothing more goes to a printer that
// failed, not even the form feed: it would be lost or end up on a page of
// its own once the printer is back. A page printer takes the screen's picture.
bool PrintAndEndPage(Console& con, const Forecast& forecast) {
  if (con.printer().TakesPages()) return con.printer().PrintPage(con.ScreenPage(ForecastCaption(forecast)));
  bool ok = PrintGraphScreen(con);
  if (ok) ok = PrinterOk(con.printer().Send(kFormFeed));
  const bool finished = con.printer().Finish();
  return ok && finished;
}

// Each target: header and axes, then the graph grows a step at a time until
// the operator stops it, which breaks the whole run off. A finished graph waits for a
// key, and "P" prints it.
class GraphView : public ForecastRunView {
 public:
  GraphView(RunState& state, GraphMonitor monitor, float step)
      : state_(state), monitor_(monitor), step_(step) {}

  void Begin(const Forecast& forecast, const TargetEntry& target) override {
    // The reduced colours stay for the rest of the run, as on the 4-colour adapter.
    if (MonitorInfo(monitor_).fourColours) ReduceGraphColours(state_.graphColours);
    layout_ = MadeGraphLayout(monitor_, state_.graphColours, state_.settings.timeZoneName,
                              state_.settings.utcOffset, target.utcOffset);
    layout_.bandFrequencies = state_.bandFrequencies;
    Console& con = state_.console;
    con.SetMode(GraphScreenMode(monitor_));
    DrawGraphHeader(con, forecast, layout_);
    DrawGraphAxes(con, layout_);
    ForgetEarlierStops(con);
  }
  bool BreakOff() override { return StopAsked(state_.console); }
  void Stepped(const Forecast& forecast, float t, int) override {
    DrawGraphStep(state_.console, forecast, layout_, t, step_);
  }
  bool End(const Forecast& forecast, DayEnd end) override {
    Console& con = state_.console;
    if (end == DayEnd::BrokenOff) {
      con.SetMode(ScreenMode::Text80x25);  // at once: no wait, no printing
      return false;
    }
    std::string key;
    ScreenAsk ask;
    ask.title = "Press Enter to go on, or p and Enter to print.";
    while (key.empty()) {
      con.SetAsk(ask);
      key = con.InKey();  // mouse buttons are not looked at here
    }
    const bool printFailed =
        (key == "P" || key == "p") && !PrintJob(con, [&] { return PrintAndEndPage(con, forecast); });
    con.SetMode(ScreenMode::Text80x25);
    if (printFailed) ReportPrinterNotReady(con, state_.displayConfig);
    return true;
  }

 private:
  RunState& state_;
  GraphMonitor monitor_;
  float step_;
  GraphLayout layout_;
};

}  // namespace

GraphMonitor GraphMonitorOf(const Settings& settings) {
  if (settings.monitorEga43 != 0) return GraphMonitor::Ega43;
  if (settings.monitorEga25 != 0) return GraphMonitor::Ega25;
  if (settings.monitorCgaHiResBw != 0) return GraphMonitor::CgaHiRes;
  if (settings.monitorCgaLoResColor != 0) return GraphMonitor::CgaLoRes;
  return GraphMonitor::Ega25;
}

ScreenMode GraphScreenMode(GraphMonitor monitor) { return MonitorInfo(monitor).mode; }

void ReduceGraphColours(GraphColours& colours) {
  for (int* c : {&colours.label, &colours.value, &colours.axis, &colours.spare, &colours.muf,
                 &colours.fot, &colours.hpf}) {
    *c %= 8;
  }
}

GraphLayout MadeGraphLayout(GraphMonitor monitor, const GraphColours& colours,
                            std::string_view zoneName, float homeOffset, int targetOffset) {
  GraphLayout layout;
  layout.monitor = monitor;
  layout.colours = colours;
  layout.zoneName = std::string(zoneName);
  for (int s = 0; s <= 24; ++s) {
    const float hour = static_cast<float>(s) - homeOffset + static_cast<float>(targetOffset) + 24.0f;
    layout.targetHour[static_cast<std::size_t>(s)] = HourOfDay(std::lrint(hour));
  }
  return layout;
}

GraphLayout StoredGraphLayout(GraphMonitor monitor, const GraphColours& colours,
                              const Forecast& forecast) {
  GraphLayout layout;
  layout.monitor = monitor;
  layout.colours = colours;
  layout.zoneName = forecast.zoneLabel;
  for (int s = 0; s <= 24; ++s) {
    const float hour = static_cast<float>(s) + forecast.targetHourOffset;
    layout.targetHour[static_cast<std::size_t>(s)] = HourOfDay(std::lrint(hour));
  }
  layout.fromFile = true;
  return layout;
}

int GraphX(GraphMonitor monitor, float t) {
  const GraphMonitorInfo& info = MonitorInfo(monitor);
  return Coordinate(info.xPerHour * t + info.xAtMidnight);
}

int GraphY(GraphMonitor monitor, float f) {
  const GraphMonitorInfo& info = MonitorInfo(monitor);
  return Coordinate((info.yRows - f / 2.0f) * info.yRowPixels + info.yHalfRow);
}

void DrawGraphHeader(Console& con, const Forecast& forecast, const GraphLayout& layout) {
  // The picture cannot be read aloud: in words the graph is the table of its
  // values, one line per step after these.
  if (con.Speaks()) {
    for (const std::string& line : ForecastHeaderWords(forecast, "Quivora III Graph Forecast")) con.Say(line);
    con.Say("TIME (" + toolkit::OneLine(layout.zoneName) + ") HPF MUF FOT LUF");
  }
  if (MonitorInfo(layout.monitor).axes == AxesLayout::Narrow) {
    DrawLoResHeader(con, forecast, layout);
    return;
  }
  const PathResult shortPath{forecast.distance, forecast.bearing};
  const PathResult longPath = LongPath(shortPath);
  const int label = layout.colours.label;
  const int value = layout.colours.value;
  const int down = layout.fromFile ? 1 : 0;  // a stored forecast's rows from 2 on are one lower
  const int pathRow = 2 + down;
  const int longRow = 3 + down;
  const int conditionsRow = 5 + down;
  Put(con, layout, 1, 1, label, layout.fromFile ? "TO: " : "TO:");
  Put(con, layout, 1, 67, label, "A-INDEX:");
  Put(con, layout, pathRow, 1, label, "BEARING:     degrees");
  Put(con, layout, longRow, 14, label, "degrees");
  Put(con, layout, pathRow, 27, label, "DISTANCE:        miles");
  Put(con, layout, longRow, 44, label, "miles");
  Put(con, layout, pathRow, 53, label, "DATE:");
  Put(con, layout, pathRow, 67, label, "FLUX:");
  Put(con, layout, conditionsRow, 1, label, "IONOSPHERIC CONDITIONS:");
  Put(con, layout, 1, 5, value, forecast.targetLabel);
  PutUsing(con, layout, 1, 76, value, "##", forecast.aIndex);
  PutUsing(con, layout, pathRow, 10, value, "###", shortPath.bearing);
  PutUsing(con, layout, longRow, 10, value, "###", longPath.bearing);
  PutUsing(con, layout, pathRow, 37, value, "##,###", shortPath.distance);
  PutUsing(con, layout, longRow, 37, value, "##,###", longPath.distance);
  Put(con, layout, pathRow, 59, value, forecast.date);
  PutUsing(con, layout, pathRow, 73, value, "###", forecast.flux);
  Put(con, layout, conditionsRow, 25, value, ConditionsText(forecast.flux, forecast.aIndex));
}

void DrawGraphAxes(Console& con, const GraphLayout& layout) {
  const GraphColours& colours = layout.colours;
  switch (MonitorInfo(layout.monitor).axes) {
    case AxesLayout::Tall: {
      for (int n = 0; n <= 54; n += 2) {
        const float label = static_cast<float>(n);
        const bool highlighted = kHighlightedLabels.find(NumberText(label)) != std::string_view::npos;
        PutUsing(con, layout, 36 - n / 2, 4, highlighted ? colours.value : colours.axis, "##", label);
      }
      FrequencyLetters(con, layout, 14, 2);
      GridLines(con, layout);
      HourRows(con, layout, 40);
      Put(con, layout, 43, 32, colours.axis, kTimeAxisTitle);
      break;
    }
    case AxesLayout::Wide: {
      for (const FrequencyLabel& label : kShortLabels) Put(con, layout, label.row, 3, colours.label, label.text);
      FrequencyLetters(con, layout, 10, 1);
      GridLines(con, layout);
      HourRows(con, layout, 23);
      Put(con, layout, 25, 32, colours.axis, kTimeAxisTitle);
      break;
    }
    case AxesLayout::Narrow: {
      const int c = 0;  // no colours in this mode
      for (const FrequencyLabel& label : kShortLabels) Put(con, layout, label.row, 2, c, label.text);
      FrequencyLetters(con, layout, 10, 1);
      GridLines(con, layout);
      Put(con, layout, 22, 1, c, std::string_view(layout.zoneName).substr(0, 40));
      Put(con, layout, 23, 1, c, kLoResHourRow);
      for (int s = 0; s <= 24; s += 3) {
        const int col = static_cast<int>(std::lrint(1.5f * static_cast<float>(s) + 3.0f));
        PutUsing(con, layout, 24, col, c, "##", static_cast<float>(layout.targetHour[static_cast<std::size_t>(s)]));
      }
      Put(con, layout, 25, 1, c, "TAR");
      Put(con, layout, 25, 10, c, kTimeAxisTitle);
      break;
    }
  }
}

std::string GraphStepWords(const Forecast& forecast, float t) {
  const long slot = std::lrint(4.0f * t);
  if (slot < 0 || slot >= kForecastSlots) return {};
  const auto s = static_cast<std::size_t>(slot);
  const long minutes = slot * 15;
  char time[8];
  std::snprintf(time, sizeof time, "%02ld%02ld", minutes / 60, minutes % 60);
  const auto value = [](float v) { return std::isfinite(v) ? toolkit::OneLine(FormatUsing("##.#", {v})) : "none"; };
  return std::string(time) + " " + value(forecast.hpf[s]) + " " + value(forecast.muf[s]) + " " +
         value(forecast.fot[s]) + " " + value(forecast.luf[s]);
}

void DrawGraphStep(Console& con, const Forecast& forecast, const GraphLayout& layout, float t,
                   float step) {
  if (con.Speaks()) {
    if (const std::string words = GraphStepWords(forecast, t); !words.empty()) con.Say(words);
  }
  if (!(t > 0.0f)) return;
  const long from = std::lrint(4.0f * t - 4.0f * step);
  const long to = std::lrint(4.0f * t);
  if (from < 0 || to < 0 || from >= kForecastSlots || to >= kForecastSlots) return;
  const auto a = static_cast<std::size_t>(from);
  const auto b = static_cast<std::size_t>(to);
  const int x0 = GraphX(layout.monitor, t - step);
  const int x1 = GraphX(layout.monitor, t);

  int hpfColour = layout.colours.hpf;
  int mufColour = layout.colours.muf;
  int fotColour = layout.colours.fot;
  int lufColour = layout.colours.hpf;
  switch (MonitorInfo(layout.monitor).curves) {
    case CurveColours::Asked: break;
    case CurveColours::Foreground: hpfColour = mufColour = fotColour = lufColour = 1; break;
    case CurveColours::CgaPalette:
      hpfColour = 1;
      mufColour = 2;
      fotColour = 3;
      lufColour = layout.fromFile ? 3 : 1;
      break;
  }
  const auto segment = [&](const std::array<float, kForecastSlots>& values, int colour) {
    // A value that is not a number has no place on the graph.
    if (!std::isfinite(values[a]) || !std::isfinite(values[b])) return;
    con.Line(x0, GraphY(layout.monitor, values[a]), x1, GraphY(layout.monitor, values[b]), colour);
  };
  segment(forecast.hpf, hpfColour);
  segment(forecast.muf, mufColour);
  segment(forecast.fot, fotColour);
  segment(forecast.luf, lufColour);
}

void DrawGraph(Console& con, const Forecast& forecast, const GraphLayout& layout) {
  con.SetMode(GraphScreenMode(layout.monitor));
  DrawGraphHeader(con, forecast, layout);
  DrawGraphAxes(con, layout);
  const float step = GraphTimeStep(forecast.timeIncrement);
  for (float t = 0.0f; t <= kDayHours; t += step) DrawGraphStep(con, forecast, layout, t, step);
}

void ShowGraphForecast(RunState& state, ForecastInputs inputs, const ForecastTargets& targets) {
  inputs.timeIncrement = GraphTimeStep(state.settings.timeIncrement);
  GraphView view(state, GraphMonitorOf(state.settings), inputs.timeIncrement);
  RunForecast(state.forecast, inputs, targets, true, view);
}

}  // namespace quivora
