#include "forecast/forecast_formats.h"

#include <string>

#include "engine/grid_format.h"
#include "engine/make_forecast.h"
#include "engine/table_format.h"
#include "engine/text_format.h"
#include "forecast/graph_screen.h"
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
  RunPrefixBox(state, kMakeForecastLayout, [&](int index, TargetSource) {
    take(index);
    return AfterPick::EndDialog;
  });
}

void PickFromList(RunState& state, const TargetTaken& take) {
  RunFullTargetList(state, [&](int index, TargetSource) {
    take(index);
    return AfterPick::EndDialog;
  });
}

}  // namespace

void MakeForecastInFormat(RunState& state) {
  MakeForecast(state, ShowForecastInFormat, TargetPickers{PickByPrefix, PickFromList});
}

}  // namespace quivora
