#include "engine/forecast_run.h"

#include "engine/geometry.h"
#include "engine/models.h"

namespace quivora {

void ClearForecastValues(Forecast& forecast) {
  forecast.hpf.fill(0.0f);
  forecast.muf.fill(0.0f);
  forecast.fot.fill(0.0f);
  forecast.luf.fill(0.0f);
}

void StartForecast(Forecast& forecast, const ForecastInputs& in, const TargetEntry& target,
                   bool graphFormat) {
  const PathResult path = ShortPath(in.homeLatitude, in.homeLongitude, target.latitude, target.longitude);
  forecast.targetLabel = target.label;
  forecast.bearing = path.bearing;
  forecast.distance = path.distance;
  forecast.date = in.date;
  forecast.flux = in.flux;
  forecast.aIndex = in.aIndex;
  forecast.targetHourOffset = TargetHourOffset(in.utcOffset, target.utcOffset);
  forecast.zoneLabel = in.timeZoneName;
  if (graphFormat) forecast.timeIncrement = in.timeIncrement;
}

ForecastPlan PlanForecast(const ForecastInputs& in, const TargetEntry& target) {
  ForecastPlan plan;
  const int month = DateMonth(in.date);
  const int day = DateDay(in.date);
  plan.hpf = PlanHpf(in.homeLatitude, in.homeLongitude, target.latitude, target.longitude, in.flux,
                     DayNumber(month, day));
  plan.luf = PlanLuf(in.homeLatitude, in.homeLongitude, target.latitude, target.longitude,
                     static_cast<float>(month), static_cast<float>(day), in.flux);
  plan.utcOffset = in.utcOffset;
  return plan;
}

void ForecastStep(Forecast& forecast, const ForecastPlan& plan, float t, int slot) {
  if (slot < 0 || slot >= kForecastSlots) return;  // no such slot: nothing to fill
  const float u = UtHour(t, plan.utcOffset);
  const float hpf = HpfAt(plan.hpf, u);
  forecast.hpf[slot] = hpf;
  forecast.muf[slot] = kMufRatio * hpf;
  forecast.fot[slot] = kFotRatio * hpf;
  forecast.luf[slot] = LufAt(plan.luf, u);
}

void ForecastStep(Forecast& forecast, const ForecastInputs& in, const TargetEntry& target,
                  float t, int slot) {
  ForecastStep(forecast, PlanForecast(in, target), t, slot);
}

}  // namespace quivora
