// Defaults > Fetch Solar Data: downloads the four space-weather products
// into the working folder (engine/solar_fetch.h), saying on one line which
// one it is fetching and then what came of it.
#pragma once

#include "shell/run_state.h"

namespace quivora {

void FetchSolarData(RunState& state);

// The one line that says what a fetch gave: all saved, with what the
// products give (pick's line), or how many were saved and the first product
// that failed, why, and whether its old file is kept.
std::string FetchResultLine(const std::vector<SolarFetchResult>& results, const SolarPick& pick);

}  // namespace quivora
