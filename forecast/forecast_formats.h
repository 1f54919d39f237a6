// The forecast screens behind Make Forecast, chosen by the format of
// Defaults > Forecast Format.
#pragma once

#include "engine/forecast.h"
#include "shell/run_state.h"

namespace quivora {

// TEXT, TABLE, GRID or GRAPH (GRAPH only with graphics on); any other format
// shows nothing.
void ShowForecastInFormat(RunState& state, const ForecastTargets& targets);

// Propagation > Make Forecast, its forecast shown in that format.
void MakeForecastInFormat(RunState& state);

}  // namespace quivora
