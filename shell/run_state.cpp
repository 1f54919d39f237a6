#include "shell/run_state.h"

namespace quivora {

void SeedWorkingValues(RunState& state) {
  state.homeLatitude = state.settings.latitude;
  state.homeLongitude = state.settings.longitude;
  state.forecastFlux = state.settings.solarFlux;
  state.forecastAIndex = state.settings.aIndex;
}

}  // namespace quivora
