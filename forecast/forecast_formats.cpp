#include "forecast/forecast_formats.h"

#include <string>

#include "engine/make_forecast.h"
#include "engine/table_format.h"
#include "engine/text_format.h"
#include "forecast/graph_screen.h"

namespace quivora {

void ShowForecastInFormat(RunState& state, const ForecastTargets& targets) {
  const std::string& format = state.settings.forecastFormat;
  if (format == "TEXT") {
    TextForecast(state, targets);
  } else if (format == "TABLE") {
    TableForecast(state, targets);
  } else if (format == "GRAPH" && state.settings.graphicsOff == 0) {
    ShowGraphForecast(state, targets);
  }
}

void MakeForecastInFormat(RunState& state) { MakeForecast(state, ShowForecastInFormat); }

}  // namespace quivora
