#include "forecast/forecast_formats.h"

#include <string>

#include "engine/grid_format.h"
#include "engine/make_forecast.h"
#include "engine/table_format.h"
#include "engine/text_format.h"
#include "forecast/graph_screen.h"
#include "world/band_map_screen.h"
#include "world/sun_screens.h"
#include "world/target_selection.h"

namespace quivora {

void ShowForecastInFormat(RunState& state, const ForecastTargets& targets) {
  const std::string& format = state.settings.forecastFormat;
  if (format == "TEXT") {
    TextForecast(state, targets);
  } else if (format == "TABLE") {
    TableForecast(state, targets);
  } else if (format == "GRID") {
    GridForecast(state, targets);
  } else if (format == "GRAPH" && state.settings.graphicsOff == 0) {
    ShowGraphForecast(state, targets);
  }
}

namespace {

// Make Forecast chooses its target with the shared selection dialogs.
void PickByPrefix(RunState& state, const TargetTaken& take) {
  RunPrefixBox(state, kMakeForecastLayout, [&](const TargetEntry& entry, TargetSource) {
    take(entry);
    return AfterPick::EndDialog;
  });
}

void PickFromList(RunState& state, const TargetTaken& take) {
  RunFullTargetList(state, [&](const TargetEntry& entry, TargetSource) {
    take(entry);
    return AfterPick::EndDialog;
  });
}

}  // namespace

void MakeForecastInFormat(RunState& state) {
  MakeForecast(state, ShowForecastInFormat, TargetPickers{PickByPrefix, PickFromList});
}

void ShowTargetForecast(RunState& state, int index) {
  if (index < 1 || index > state.targetTable.count) return;
  Console& con = state.console;
  const SavedRect screen = con.SaveScreen();
  ForecastTargets targets;
  targets.entries[1] = state.targetTable.entries[static_cast<std::size_t>(index)];
  targets.count = 1;
  ClearForecastValues(state.forecast);
  // The saved space-weather files count here too, as in Make Forecast.
  bool refused = false;
  TakeSolarValues(state, SavedSolarFiles(state), refused);
  ShowForecastInFormat(state, targets);
  // The saved screen is a text screen: put it back in the text mode it came from.
  if (con.Mode() != ScreenMode::Text80x25) con.SetMode(ScreenMode::Text80x25);
  con.RestoreRect(screen);
}

void MutualSunriseSunsetInFormat(RunState& state) { MutualSunriseSunset(state, ShowTargetForecast); }

void BandMapInFormat(RunState& state) { BandMapScreen(state, ShowTargetForecast); }

}  // namespace quivora
