#include "shell/run_state.h"

namespace quivora {

void SeedWorkingValues(RunState& state) {
  state.homeLatitude = state.settings.latitude;
  state.homeLongitude = state.settings.longitude;
  state.forecastFlux = state.settings.solarFlux;
  state.forecastAIndex = state.settings.aIndex;
}

ForecastInputs ForecastInputsFor(const RunState& state) {
  ForecastInputs in;
  in.homeLatitude = state.homeLatitude;
  in.homeLongitude = state.homeLongitude;
  in.utcOffset = state.settings.utcOffset;
  in.timeZoneName = state.settings.timeZoneName;
  in.date = state.workingDate.substr(0, 5);
  in.flux = state.forecastFlux;
  in.aIndex = state.forecastAIndex;
  in.timeIncrement = state.settings.timeIncrement;
  return in;
}

}  // namespace quivora
