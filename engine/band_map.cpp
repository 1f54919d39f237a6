#include "engine/band_map.h"

#include <algorithm>

namespace quivora {

BandMap MakeBandMap(const ForecastInputs& in, const TargetTable& table, float utHour) {
  BandMap map;
  map.utHour = utHour;
  const int count = std::clamp<int>(table.count, 0, static_cast<int>(table.entries.size()) - 1);
  map.points.reserve(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) {
    BandMapPoint point;
    point.target = i;
    point.hour = PathHourAt(PlanForecast(in, table.entries[static_cast<std::size_t>(i)]), utHour);
    for (std::size_t b = 0; b < kGridBands.size(); ++b) point.states[b] = BandStateAt(kGridBands[b].frequency, point.hour);
    map.points.push_back(point);
  }
  return map;
}

int WorkableCount(const BandMap& map, int band) {
  if (band < 0 || band >= kGridBandCount) return 0;
  return static_cast<int>(std::count_if(map.points.begin(), map.points.end(), [band](const BandMapPoint& p) {
    return Workable(p.states[static_cast<std::size_t>(band)]);
  }));
}

}  // namespace quivora
