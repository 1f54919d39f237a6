// Propagation > Make Forecast: the dialog that picks the target and may
// change the forecast date, flux and A-index, then the forecast.
#pragma once

#include "engine/solar_files.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/run_state.h"

namespace quivora {

// The forecast screen of the chosen targets (the menu passes the one of
// Settings.forecastFormat); the dialog's screen comes back after it.
using ForecastScreen = void (*)(RunState& state, const ForecastTargets& targets);

// How the dialog's first two items choose a target: by a typed call sign or
// prefix or locator, or from the whole list. Each calls take with the chosen
// entry (or not at all, when the operator gives up) and then returns. The
// menu passes the shared target-selection dialogs.
using TargetTaken = std::function<void(const TargetEntry& entry)>;
struct TargetPickers {
  void (*byPrefix)(RunState& state, const TargetTaken& take) = nullptr;
  void (*fromList)(RunState& state, const TargetTaken& take) = nullptr;
};

void MakeForecast(RunState& state, ForecastScreen show, const TargetPickers& pickers);

// The saved space-weather files of the working folder, those issued after
// today refused: wherever a forecast is made (Make Forecast, the Mutual
// Sunrise/Sunset list's F), they give the working date's flux and A-index.
std::vector<SolarFile> SavedSolarFiles(const RunState& state);
// Their values for the working date put in the working flux and A-index (as
// the operator's own values allow); the line that says what they gave.
std::string TakeSolarValues(RunState& state, const std::vector<SolarFile>& files, bool& refused);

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
