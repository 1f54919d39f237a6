// The forecast screens behind Make Forecast, chosen by the format of
// Defaults > Forecast Format.
#pragma once

#include "engine/forecast.h"
#include "shell/run_state.h"

namespace quivora {

// TEXT, TABLE, GRID or GRAPH (GRAPH only with graphics on); any other format
// shows nothing.
void ShowForecastInFormat(RunState& state, const ForecastTargets& targets);

// The forecast of one entry of the TargetTable in that format, run as Make
// Forecast runs it once a target is chosen; the screen comes back after it.
void ShowTargetForecast(RunState& state, int index);

// Propagation > Mutual Sunrise/Sunset, its F key showing the forecast of the
// highlighted target in that format.
void MutualSunriseSunsetInFormat(RunState& state);

// World > Band Map, a chosen mark showing that target's forecast in that format.
void BandMapInFormat(RunState& state);

}  // namespace quivora
