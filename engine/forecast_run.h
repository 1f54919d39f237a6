// How every forecast format fills the Forecast: the header of a target, the
// plan of its path, and the steps of its day, run once here for the table,
// text and graph screens and the command line alike.
#pragma once

#include <string>

#include "engine/band_state.h"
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
// The path's values at a whole UT hour: what a step at that hour stores.
PathHour PathHourAt(const ForecastPlan& plan, float utHour);

// The time step of the graph layout's day. Steps finer than a quarter hour
// (and zero, negative or unreadable steps, which would never end the day) are
// taken as a quarter hour, the finest grid the forecast slots hold.
float GraphTimeStep(float timeIncrement);

enum class DayEnd { Complete, BrokenOff };

// What a run shows while it goes: a screen draws, the command line keeps the
// values. Each call has a harmless default.
class ForecastRunView {
 public:
  virtual ~ForecastRunView() = default;
  // A target's day begins: its header is in the Forecast, no step computed yet.
  virtual void Begin(const Forecast&, const TargetEntry&) {}
  // Asked once before each step; true breaks the day off there.
  virtual bool BreakOff() { return false; }
  // The step at local time t has been computed into slot.
  virtual void Stepped(const Forecast&, float /*t*/, int /*slot*/) {}
  // The day is over; false ends the run before the next target.
  virtual bool End(const Forecast&, DayEnd) { return true; }
};

// One target's day. The table and text layouts step through the local hours
// 0..24 into slots 0..24; the graph layout from t = 0 by GraphTimeStep of
// in.timeIncrement while t <= 24, into slot round(4t).
DayEnd RunForecastDay(Forecast& forecast, const ForecastInputs& in, const TargetEntry& target,
                      bool graphLayout, ForecastRunView& view);
// The day of each target of a run in turn, until the view ends the run.
void RunForecast(Forecast& forecast, const ForecastInputs& in, const ForecastTargets& targets,
                 bool graphLayout, ForecastRunView& view);

}  // namespace quivora
