// The text-format forecast: for four amateur bands, the local hours at which
// the band lies in the HPF, MUF or FOT range on the path.
#pragma once

#include <string_view>

#include "engine/forecast.h"
#include "shell/run_state.h"

namespace quivora {

// Computes the whole day of each target in turn (no early stop), then shows
// the header and the band summaries.
void TextForecast(RunState& state, const ForecastInputs& inputs, const ForecastTargets& targets);

// Rows 1 to 7 and the four band labels of the text screen, from the Forecast record.
void DrawTextHeader(Console& con, const Forecast& forecast);

// The band summaries of hours 0..24 (slots 0..24), each band from its first
// summary row downwards.
void DrawTextSummary(Console& con, const Forecast& forecast, std::string_view zoneName);

}  // namespace quivora
