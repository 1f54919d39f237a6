// The saved space-weather files as the forecast screens take them: the flux
// and A-index of the working date, wherever a forecast is made.
#pragma once

#include <string>
#include <vector>

#include "engine/solar_files.h"
#include "shell/run_state.h"

namespace quivora {

// The saved space-weather files of the working folder, those issued after
// today refused: wherever a forecast is made (Make Forecast, the Mutual
// Sunrise/Sunset list's F), they give the working date's flux and A-index.
std::vector<SolarFile> SavedSolarFiles(const RunState& state);
// Their values for the working date put in the working flux and A-index (as
// the operator's own values allow); the line that says what they gave.
std::string TakeSolarValues(RunState& state, const std::vector<SolarFile>& files, bool& refused);

}  // namespace quivora
