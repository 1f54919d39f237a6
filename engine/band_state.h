// Whether a band is open on a path in one hour: the one rule by which the
// band grid, the beacon clock and anything else that names a band's state
// judge a frequency against the hour's HPF, MUF, FOT and LUF.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/forecast.h"

namespace quivora {

// One hour of one path, in MHz, as a forecast slot holds it.
struct PathHour {
  float hpf = 0.0f;
  float muf = 0.0f;
  float fot = 0.0f;
  float luf = 0.0f;
};

// The values of a forecast's slot; an hour of zeros for a slot it does not have.
PathHour PathHourOf(const Forecast& forecast, int slot);

// Where a frequency lies in one hour. The order is that of the tests made:
// above the HPF nothing comes back, below the LUF it is absorbed whatever
// else holds, and the rest by the range it falls in.
enum class BandState : std::uint8_t {
  Closed,    // above the HPF
  Absorbed,  // below the LUF
  Marginal,  // above the MUF, up to the HPF
  Open,      // above the FOT, up to the MUF
  Best,      // from the LUF up to the FOT
};
inline constexpr int kBandStateCount = 5;
// The states from the best down, the order every legend of them takes.
inline constexpr std::array<BandState, kBandStateCount> kBandStatesBestFirst = {
    BandState::Best, BandState::Open, BandState::Marginal, BandState::Absorbed, BandState::Closed};

// A frequency on a bound belongs to the range below it: exactly the HPF is
// marginal, exactly the MUF open, exactly the FOT best, exactly the LUF not
// absorbed. An hour never computed (all zeros) is closed on every band.
BandState BandStateAt(float frequencyMHz, const PathHour& hour);

// Open enough to work: from the LUF up to the MUF.
inline bool Workable(BandState state) { return state == BandState::Best || state == BandState::Open; }

// The word of a state in the command line's JSON: "closed", "absorbed" ...
std::string_view BandStateWord(BandState state);

}  // namespace quivora
