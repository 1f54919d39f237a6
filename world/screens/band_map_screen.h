// World > Band Map: the world map in the graph screen's graphics mode, every
// target of the database marked by one band's state at one hour (the grid's
// states: a colour each where the mode has 16 colours, the grid's letter in
// the mark's place where it has two), home marked, and that hour's grayline.
// Up/Down change the band, Left/Right the hour by Settings.timeIncrement,
// Home goes back to now (the nearest whole hour of home time, as at the
// start); Enter (the mark under the pointer) or a click on a
// mark shows that target's forecast and comes back to the map as it was.
//
// Layout over the map: row 23 the states' legend and, from column 54, what
// the licence class may use of the band when not all of it; row 24 band,
// hour (local and UTC), date and counts; row 25 the keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/band_map.h"
#include "shell/run_state.h"
#include "world/screens/sun_screens.h"

namespace quivora {

// What the screen shows: a band at a moment.
struct BandMapView {
  int band = 5;               // index into kGridBands (20 m)
  std::int64_t utcSeconds = 0;  // the moment; the map is of its whole UT hour
};

// The forecast inputs of the moment: home, flux and A-index of the run
// state, the home date of the moment.
ForecastInputs BandMapInputs(const RunState& state, std::int64_t utcSeconds);
// The local time of the moment at home, hours (the forecasts' t).
float BandMapLocalHours(const RunState& state, std::int64_t utcSeconds);

// The map picture's pixels (640 x 200, lit or not): worldmap.pic of the
// folder, or the bytes of one; nothing when missing or malformed.
std::optional<std::vector<std::uint8_t>> ReadMapPicture(const std::string& dir);
std::optional<std::vector<std::uint8_t>> DecodeMapPicture(std::string_view bytes);

// Draws the whole screen (switching to its graphics mode when not in it);
// without a picture the map's place holds a note instead. Returns the map
// it drew.
BandMap DrawBandMap(RunState& state, const BandMapView& view,
                    const std::optional<std::vector<std::uint8_t>>& picture);

// The feature; forecast shows one target's forecast (the chosen format).
// Does nothing while Settings.graphicsOff is set.
void BandMapScreen(RunState& state, TargetScreen forecast);

}  // namespace quivora
