// Propagation > Beacons > Clock: which station of the international beacon
// network sends on each of its frequencies now and next, each station's
// paths from home, and each band's state on the path in this UTC hour, by
// the grid's rule and in the grid's letters and colours. Time comes from the console's UTC clock; the screen is drawn
// again at each slot change and sleeps in between.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/run_state.h"
#include "world/beacon_schedule.h"

namespace quivora {

// Draws the whole clock screen for a UTC time.
void DrawBeaconClock(RunState& state, const std::vector<BeaconStation>& stations,
                     std::int64_t utcMs);

// The feature: IBP.DAT of the working folder on the clock screen until a key
// or a click; a missing or damaged file is named in a message box.
void BeaconClock(RunState& state);

}  // namespace quivora
