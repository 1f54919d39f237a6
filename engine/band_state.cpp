#include "engine/band_state.h"

namespace quivora {

PathHour PathHourOf(const Forecast& forecast, int slot) {
  if (slot < 0 || slot >= kForecastSlots) return {};
  const auto s = static_cast<std::size_t>(slot);
  return {forecast.hpf[s], forecast.muf[s], forecast.fot[s], forecast.luf[s]};
}

BandState BandStateAt(float frequencyMHz, const PathHour& hour) {
  if (frequencyMHz > hour.hpf) return BandState::Closed;
  if (frequencyMHz < hour.luf) return BandState::Absorbed;
  if (frequencyMHz > hour.muf) return BandState::Marginal;
  if (frequencyMHz > hour.fot) return BandState::Open;
  return BandState::Best;
}

std::string_view BandStateWord(BandState state) {
  switch (state) {
    case BandState::Closed: return "closed";
    case BandState::Absorbed: return "absorbed";
    case BandState::Marginal: return "marginal";
    case BandState::Open: return "open";
    case BandState::Best: return "best";
  }
  return "closed";
}

}  // namespace quivora
