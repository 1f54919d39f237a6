#include "forecast/forecast_formats.h"

#include <string>

#include "forecast/graph_screen.h"
#include "forecast/grid_format.h"
#include "forecast/solar_values.h"
#include "forecast/table_format.h"
#include "forecast/text_format.h"
#include "world/screens/band_map_screen.h"
#include "world/screens/sun_screens.h"

namespace quivora {

void ShowForecastInFormat(RunState& state, const ForecastTargets& targets) {
  const std::string& format = state.settings.forecastFormat;
  const ForecastInputs inputs = ForecastInputsFor(state);
  if (format == "TEXT") {
    TextForecast(state, inputs, targets);
  } else if (format == "TABLE") {
    TableForecast(state, inputs, targets);
  } else if (format == "GRID") {
    GridForecast(state, inputs, targets);
  } else if (format == "GRAPH" && state.settings.graphicsOff == 0) {
    ShowGraphForecast(state, inputs, targets);
  }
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
