// The graph-format forecast: frequency against local time for each target,
// drawn in the graphics mode of the configured monitor type and grown one
// time step at a time while the forecast is computed.
#pragma once

#include "engine/forecast.h"
#include "shell/run_state.h"

namespace quivora {

// Computes and draws the forecast of each target in turn; Esc or the right
// mouse button breaks off. After the last step "P" prints the screen.
void ShowGraphForecast(RunState& state, const ForecastTargets& targets);

}  // namespace quivora
