// Propagation > Make Forecast: the dialog that picks the target and may
// change the forecast date, flux and A-index, then the forecast.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/run_state.h"

namespace quivora {

// The dialog's first two items choose a target with the shared selection
// dialogs (a typed call sign, prefix or locator, or the whole list); its
// forecast is then shown in the format of Settings.forecastFormat, and the
// dialog's screen comes back after it.
void MakeForecast(RunState& state);

// The dialog's menu items, index 0 empty, labels from the current values.
std::vector<std::string> MakeForecastItems(const RunState& state);

// The acceptance rules of the three value dialogs, on the typed text with its
// blanks removed; nothing when the input is refused.
// Date: "m-d" or "m/d" -> "mm-dd" (empty input: the working date's first five characters).
std::optional<std::string> AcceptForecastDate(std::string_view typed, std::string_view workingDate);
// Flux: digits only, at least 65 (empty input: the current flux).
std::optional<float> AcceptForecastFlux(std::string_view typed, float currentFlux);
// A-index: digits only (empty input keeps the current value).
std::optional<float> AcceptForecastAIndex(std::string_view typed, float currentAIndex);

}  // namespace quivora
