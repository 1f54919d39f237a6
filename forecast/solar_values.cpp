#include "forecast/solar_values.h"

#include <string>
#include <vector>

#include "base/calendar.h"
#include "base/number_format.h"

namespace quivora {

namespace {

// The chosen date for the saved space-weather files: the working date's year
// while it has one, else the nearest such day to the day the program started.
CalendarDate ChosenSolarDate(const RunState& state) {
  const auto part = [](const std::string& date, std::size_t at, std::size_t length) {
    return date.size() >= at + length ? static_cast<int>(ReadNumber(date.substr(at, length))) : 0;
  };
  const int month = part(state.workingDate, 0, 2);
  const int day = part(state.workingDate, 3, 2);
  if (state.workingDate.size() >= 10) return {part(state.workingDate, 6, 4), month, day};
  return NearestDate(month, day,
                     {part(state.startDate, 6, 4), part(state.startDate, 0, 2), part(state.startDate, 3, 2)});
}

}  // namespace

std::vector<SolarFile> SavedSolarFiles(const RunState& state) {
  std::vector<SolarFile> files = LoadSolarFiles(state.workDir);
  const auto part = [&](std::size_t at, std::size_t length) {
    return state.startDate.size() >= at + length ? static_cast<int>(ReadNumber(state.startDate.substr(at, length))) : 0;
  };
  RefuseIssuedAfter(files, {part(6, 4), part(0, 2), part(3, 2)});
  return files;
}

std::string TakeSolarValues(RunState& state, const std::vector<SolarFile>& files, bool& refused) {
  const SolarPick pick = PickSolarValues(files, ChosenSolarDate(state));
  refused = pick.refused;
  return ApplySolarPick(pick, state.forecastFlux, state.forecastAIndex, state.solarValues);
}

}  // namespace quivora
