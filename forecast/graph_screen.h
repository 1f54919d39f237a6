// The graph-format forecast: frequency against local time for each target,
// drawn in the graphics mode of the configured monitor type and grown one
// time step at a time while the forecast is computed.
//
// The drawing is split into header, axes and one step's segments, all taken
// from a Forecast record and a GraphLayout, so that a stored forecast and the
// PNG export draw exactly what this screen draws.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "console/console.h"
#include "engine/forecast.h"
#include "engine/forecast_run.h"
#include "shell/run_state.h"

namespace quivora {

// Computes and draws the forecast of each target in turn; Esc or the right
// mouse button breaks off. After the last step "P" prints the screen.
void ShowGraphForecast(RunState& state, ForecastInputs inputs, const ForecastTargets& targets);

enum class GraphMonitor { Ega43, Ega25, CgaHiRes, CgaLoRes };

// The monitor type of the settings' flags, tried in the order EGA 43, EGA 25,
// CGA HiRes, CGA LoRes. No flag set (a hand-edited DEFAULTS.DAT) gives EGA 25,
// the layout every colour display of today shows.
GraphMonitor GraphMonitorOf(const Settings& settings);
ScreenMode GraphScreenMode(GraphMonitor monitor);

// The grid-line frequencies of the graph, indices 1..10 (index 0 unused).
inline constexpr std::array<float, 11> kGraphBandFrequencies = {
    0.0f, 1.8f, 3.75f, 7.2f, 10.1f, 14.2f, 18.1f, 21.25f, 24.1f, 28.3f, 50.1f};

// Every colour number replaced by itself modulo 8 (the 4-colour mode).
void ReduceGraphColours(GraphColours& colours);

struct GraphLayout {
  GraphMonitor monitor = GraphMonitor::Ega25;
  GraphColours colours;  // as the screen uses them (already reduced for CGA LoRes)
  std::array<float, 11> bandFrequencies = kGraphBandFrequencies;
  std::string zoneName;             // the local-time row's zone name
  std::array<int, 25> targetHour{};  // target clock hour at each local hour 0..24
  // A stored forecast: header one row lower from row 2 on, "TO: " as the first
  // label, and in CGA LoRes the LUF curve in colour 3.
  bool fromFile = false;
};

// The layout of a forecast being made: the settings' zone name and the
// target hours round(s - homeOffset + targetOffset + 24) mod 24.
GraphLayout MadeGraphLayout(GraphMonitor monitor, const GraphColours& colours,
                            std::string_view zoneName, float homeOffset, int targetOffset);
// The layout of a stored forecast: its zoneLabel and round(s + targetHourOffset) mod 24.
GraphLayout StoredGraphLayout(GraphMonitor monitor, const GraphColours& colours,
                              const Forecast& forecast);

// Pixel position of local time t (hours) and of frequency f (MHz), rounded
// to the nearest pixel with ties to even. Far off-screen values are held to
// the 16-bit range of the PC graphics coordinates.
int GraphX(GraphMonitor monitor, float t);
int GraphY(GraphMonitor monitor, float f);

// One step's values as a line: local time t as four digits, then HPF, MUF,
// FOT and LUF ("0130 12.1 10.5 7.4 3.9"); empty outside the day.
std::string GraphStepWords(const Forecast& forecast, float t);

// The header rows: target, bearings, distances, date, flux, A-index, conditions;
// in words the header's labelled lines and the column heads of the values.
void DrawGraphHeader(Console& con, const Forecast& forecast, const GraphLayout& layout);
// The frequency labels, the FREQUENCY legend, the grid lines and the time rows.
void DrawGraphAxes(Console& con, const GraphLayout& layout);
// The four segments (HPF, MUF, FOT, LUF) ending at local time t, from slot
// round(4t - 4 step) to slot round(4t); nothing at t = 0. In words the values
// at t (GraphStepWords), at t = 0 too.
void DrawGraphStep(Console& con, const Forecast& forecast, const GraphLayout& layout, float t,
                   float step);
// The whole screen from a record: the mode, header, axes and every step of
// the record's time increment.
void DrawGraph(Console& con, const Forecast& forecast, const GraphLayout& layout);

}  // namespace quivora
