// The international beacon network: eighteen stations take turns on five
// frequencies in ten-second slots, a three-minute cycle that starts at every
// UTC minute divisible by three. After its slot a station moves up one band,
// so each band runs one slot behind the band below. IBP.DAT lists the
// stations in the order of their slots on the lowest band.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/band_state.h"
#include "engine/forecast_run.h"
#include "engine/geometry.h"

namespace quivora {

inline constexpr int kBeaconStations = 18;
inline constexpr int kBeaconBands = 5;
inline constexpr std::array<float, kBeaconBands> kBeaconFrequencies = {14.100f, 18.110f, 21.150f,
                                                                       24.930f, 28.200f};
inline constexpr std::array<std::string_view, kBeaconBands> kBeaconFrequencyTexts = {
    "14.100", "18.110", "21.150", "24.930", "28.200"};
inline constexpr std::int64_t kBeaconSlotMs = 10'000;
inline constexpr const char* kBeaconStationsFile = "IBP.DAT";

struct BeaconStation {
  std::string call;
  float latitude = 0.0f;   // degrees, north positive
  float longitude = 0.0f;  // degrees, west positive
  std::string location;
};

struct BeaconStationsResult {
  std::vector<BeaconStation> stations;  // in slot order; empty when not read
  std::string updated;                  // the date of the "Updated:" line
  std::string error;                    // naming the file (and line); empty when read
};

// Reads the lines of IBP.DAT: a heading up to the column titles ("CALL ..."),
// then one station a line: call sign, latitude ("40d45m N"), longitude
// ("73d58m W"), location. Exactly kBeaconStations stations make a cycle.
BeaconStationsResult ParseBeaconStations(std::string_view bytes);
// IBP.DAT of the folder, its name matched without regard to letter case.
BeaconStationsResult LoadBeaconStations(const std::string& dir);

// Degrees of a position text such as "40d45m N" or "73d58m W", minutes kept;
// nothing when it is not one (or names the other axis' hemispheres).
std::optional<float> ReadLatitudeText(std::string_view text);
std::optional<float> ReadLongitudeText(std::string_view text);

// The slot of the cycle (0 .. kBeaconStations - 1) at a UTC time.
int BeaconSlot(std::int64_t utcMs);
// When the slot after the one at utcMs begins (UTC).
std::int64_t NextBeaconSlotMs(std::int64_t utcMs);
// The station (its index in slot order) sending on a band in a slot.
int BeaconOnBand(int slot, int band);

// One station's paths from home and each band's state at one UT hour: the
// forecast's own values for the path (in.date the UTC date, mm-dd), judged
// by the band rule of the grid.
struct BeaconPaths {
  PathResult shortPath;
  PathResult longPath;
  PathHour hour;
  std::array<BandState, kBeaconBands> bands{};
};
BeaconPaths BeaconPathsFrom(const ForecastInputs& in, const BeaconStation& station, float utHour);

// The UTC calendar and clock of a UTC time.
struct UtcTime {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};
UtcTime UtcTimeOf(std::int64_t utcMs);

}  // namespace quivora
