// The band map: every target of the database at one hour, each band's state
// on the path from home by the grid's band rule (engine/band_state.h), for
// the World > Band Map screen and `quivora map`.
#pragma once

#include <array>
#include <vector>

#include "engine/band_grid.h"
#include "engine/band_state.h"
#include "engine/forecast_run.h"
#include "world/targets.h"

namespace quivora {

// One target's path at the map's hour: the values a forecast step at that
// hour stores, and the grid's eleven bands judged against them.
struct BandMapPoint {
  int target = 0;  // its index in the TargetTable, 1..count
  PathHour hour;
  std::array<BandState, kGridBandCount> states{};
};

struct BandMap {
  float utHour = 0.0f;               // the whole UT hour of every point
  std::vector<BandMapPoint> points;  // in database order, one per target
};

// The map of in's home, date and flux at a whole UT hour (0..23): what each
// target's own forecast holds in the slot of that hour.
BandMap MakeBandMap(const ForecastInputs& in, const TargetTable& table, float utHour);

// How many targets a band (an index into kGridBands) is workable to: best or open.
int WorkableCount(const BandMap& map, int band);

}  // namespace quivora
