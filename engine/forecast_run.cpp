#include "engine/forecast_run.h"

#include "engine/geometry.h"
#include "engine/models.h"

namespace quivora {

namespace {

constexpr float kDayHours = 24.0f;
constexpr float kFinestGraphStep = 0.25f;

}  // namespace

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
  const PathHour hour = PathHourAt(plan, UtHour(t, plan.utcOffset));
  forecast.hpf[slot] = hour.hpf;
  forecast.muf[slot] = hour.muf;
  forecast.fot[slot] = hour.fot;
  forecast.luf[slot] = hour.luf;
}

PathHour PathHourAt(const ForecastPlan& plan, float utHour) {
  const float hpf = HpfAt(plan.hpf, utHour);
  return {hpf, kMufRatio * hpf, kFotRatio * hpf, LufAt(plan.luf, utHour)};
}

void ForecastStep(Forecast& forecast, const ForecastInputs& in, const TargetEntry& target,
                  float t, int slot) {
  ForecastStep(forecast, PlanForecast(in, target), t, slot);
}

float GraphTimeStep(float timeIncrement) {
  return timeIncrement >= kFinestGraphStep ? timeIncrement : kFinestGraphStep;
}

DayEnd RunForecastDay(Forecast& forecast, const ForecastInputs& in, const TargetEntry& target,
                      bool graphLayout, ForecastRunView& view) {
  StartForecast(forecast, in, target, graphLayout);
  view.Begin(forecast, target);
  const ForecastPlan plan = PlanForecast(in, target);
  // The graph's time accumulates step by step, as the day loop always added it.
  const float step = graphLayout ? GraphTimeStep(in.timeIncrement) : 1.0f;
  for (float t = 0.0f; t <= kDayHours; t += step) {
    if (view.BreakOff()) return DayEnd::BrokenOff;
    const int slot = SlotOf(t, graphLayout);
    ForecastStep(forecast, plan, t, slot);
    view.Stepped(forecast, t, slot);
  }
  return DayEnd::Complete;
}

void RunForecast(Forecast& forecast, const ForecastInputs& in, const ForecastTargets& targets,
                 bool graphLayout, ForecastRunView& view) {
  for (int i = 1; i <= targets.count && i <= kMaxForecastTargets; ++i) {
    const TargetEntry& target = targets.entries[static_cast<std::size_t>(i)];
    const DayEnd end = RunForecastDay(forecast, in, target, graphLayout, view);
    if (!view.End(forecast, end)) return;
  }
}

}  // namespace quivora
