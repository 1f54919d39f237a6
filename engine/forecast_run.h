// The two operations every forecast format uses to fill the Forecast.
#pragma once

#include <string>

#include "engine/forecast.h"
#include "engine/models.h"

namespace quivora {

// What a forecast run reads when it starts.
struct ForecastInputs {
  float homeLatitude = 0.0f;
  float homeLongitude = 0.0f;
  float utcOffset = 0.0f;     // Settings.utcOffset
  std::string timeZoneName;   // Settings.timeZoneName
  std::string date;           // forecast date mm-dd
  float flux = 0.0f;          // forecastFlux
  float aIndex = 0.0f;        // forecastAIndex
  float timeIncrement = 1.0f; // Settings.timeIncrement (graph format)
};

// Clears all 97 slots of the four arrays.
void ClearForecastValues(Forecast& forecast);
// Writes the header for one target. The graph format also sets timeIncrement.
void StartForecast(Forecast& forecast, const ForecastInputs& in, const TargetEntry& target,
                   bool graphFormat);
// Computes local time t into the slot.
void ForecastStep(Forecast& forecast, const ForecastInputs& in, const TargetEntry& target,
                  float t, int slot);

// The hour-independent part of every step of one target's run. A step taken
// through the plan gives exactly the values of the step above.
struct ForecastPlan {
  HpfPlan hpf;
  LufPlan luf;
  float utcOffset = 0.0f;
};
ForecastPlan PlanForecast(const ForecastInputs& in, const TargetEntry& target);
void ForecastStep(Forecast& forecast, const ForecastPlan& plan, float t, int slot);

}  // namespace quivora
