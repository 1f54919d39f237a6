#include "engine/table_format.h"

#include <string>

#include "console/toolkit/toolkit.h"
#include "engine/geometry.h"
#include "engine/make_forecast.h"

namespace quivora {

namespace {

constexpr int kLastHour = 24;
constexpr int kMiddayHour = 12;
constexpr int kRightHalfCol = 42;
constexpr int kRightButton = 1;
constexpr const char* kRowPicture = "####    ##.#   ##.#   ##.#   ##.#";

void Put(Console& con, int row, int col, int colour, std::string_view text) {
  con.Locate(row, col);
  con.Color(colour);
  con.Print(text);
}

void PutUsing(Console& con, int row, int col, int colour, std::string_view picture, float value) {
  con.Locate(row, col);
  con.Color(colour);
  con.PrintUsing(picture, {value});
}

void PrintRowAt(Console& con, const Forecast& forecast, int hour, int row, int col, int colour) {
  const auto slot = static_cast<std::size_t>(hour);
  con.Locate(row, col);
  con.Color(colour);
  con.PrintUsing(kRowPicture, {static_cast<float>(hour * 100), forecast.hpf[slot], forecast.muf[slot],
                               forecast.fot[slot], forecast.luf[slot]});
}

}  // namespace

void ReportPrinterNotReady(RunState& state) {
  Console& con = state.console;
  MessageBox box;
  con.Locate(11, 1);
  box.Show(con, "The printer is not ready.", 30, state.displayConfig);
  con.WaitKeyOrClick();
  box.Show(con, "", 30, state.displayConfig);
}

void DrawTableHeader(Console& con, const Forecast& forecast, std::string_view zoneName,
                     TableColours colours) {
  const int label = colours.label;
  const int value = colours.value;
  const PathResult shortPath{forecast.distance, forecast.bearing};
  const PathResult longPath = LongPath(shortPath);
  Put(con, 1, 24, value, "Quivora III Propagation Forecast");
  Put(con, 3, 1, label, "TO:");
  Put(con, 5, 53, label, "DATE:");
  Put(con, 4, 67, label, "A-INDEX:");
  Put(con, 5, 1, label, "BEARING:     degrees");
  Put(con, 6, 14, label, "degrees");
  Put(con, 5, 27, label, "DISTANCE:        miles");
  Put(con, 6, 44, label, "miles");
  Put(con, 5, 67, label, "FLUX:");
  Put(con, 7, 1, label, "GENERAL IONOSPHERIC CONDITIONS:");
  Put(con, 9, 2, label, zoneName);
  Put(con, 10, 1, label,
      "TIME    HPF    MUF    FOT    LUF         TIME    HPF    MUF    FOT    LUF ");
  Put(con, 3, 5, value, forecast.targetLabel);
  PutUsing(con, 5, 10, value, "###", shortPath.bearing);
  PutUsing(con, 6, 10, value, "###", longPath.bearing);
  PutUsing(con, 5, 37, value, "##,###", shortPath.distance);
  PutUsing(con, 6, 37, value, "##,###", longPath.distance);
  Put(con, 5, 59, value, forecast.date);
  PutUsing(con, 5, 73, value, "###", forecast.flux);
  PutUsing(con, 4, 76, value, "##", forecast.aIndex);
  Put(con, 7, 33, value, ConditionsText(forecast.flux, forecast.aIndex));
}

void DrawTableRow(Console& con, const Forecast& forecast, int hour, TableColours colours) {
  const int value = colours.value;
  if (hour < 0 || hour > kLastHour) return;
  if (hour <= kMiddayHour) PrintRowAt(con, forecast, hour, hour + 11, 1, value);
  if (hour == kMiddayHour) PrintRowAt(con, forecast, hour, 11, kRightHalfCol, value);
  if (hour > kMiddayHour) PrintRowAt(con, forecast, hour, hour - 1, kRightHalfCol, value);
}

void ContinueOrPrint(RunState& state) {
  Console& con = state.console;
  Put(con, 25, 25, TableColours{}.label, "Any key to continue ...");
  for (;;) {
    const std::string key = con.InKey();
    if (key.empty()) continue;
    if (key == "P" || key == "p") {
      const bool sent = con.PrintTextScreen();
      const bool finished = con.printer().Finish();
      if (!sent || !finished) ReportPrinterNotReady(state);
    }
    return;
  }
}

void TableForecast(RunState& state, const ForecastTargets& targets) {
  Console& con = state.console;
  const ForecastInputs inputs = ForecastInputsFor(state);
  for (int i = 1; i <= targets.count && i <= kMaxForecastTargets; ++i) {
    const TargetEntry& target = targets.entries[static_cast<std::size_t>(i)];
    StartForecast(state.forecast, inputs, target, false);
    if (con.Mode() != ScreenMode::Text80x25) con.SetMode(ScreenMode::Text80x25);
    con.Color(15, 0);
    con.Cls();
    DrawTableHeader(con, state.forecast, state.settings.timeZoneName);
    con.MousePressCount(kRightButton);  // presses made before the run do not stop it
    const ForecastPlan plan = PlanForecast(inputs, target);
    for (int t = 0; t <= kLastHour; ++t) {
      if (con.InKey() == "\x1b") break;  // any other key is swallowed
      if (con.MousePressCount(kRightButton) > 0) break;
      ForecastStep(state.forecast, plan, static_cast<float>(t), t);
      DrawTableRow(con, state.forecast, t);
    }
    ContinueOrPrint(state);
  }
}

}  // namespace quivora
