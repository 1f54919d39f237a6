#include "engine/band_grid.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "base/calendar.h"
#include "base/number_format.h"

namespace quivora {

namespace {

// Band indices of kGridBands, to keep the privilege table readable.
enum Band : int { k160, k80, k60, k40, k30, k20, k17, k15, k12, k10, k6 };

constexpr std::string_view kAllModes = "CW DATA PHONE";
constexpr std::string_view kCwData = "CW DATA";
constexpr std::string_view kCwPhone = "CW PHONE";
constexpr std::string_view kCw = "CW";
constexpr std::string_view kChannel = "USB CW DATA";

// The band tables of the four reference texts, from 160 to 6 m. Classes 4
// and 5 share everything below 30 MHz; only the Technician has 6 m.
constexpr PrivilegeSegment kSegments[] = {
    // Extra
    {1, k160, 1.800f, 2.000f, kAllModes},
    {1, k80, 3.500f, 3.600f, kCwData}, {1, k80, 3.600f, 4.000f, kCwPhone},
    {1, k60, 5.3320f, 5.3320f, kChannel}, {1, k60, 5.3480f, 5.3480f, kChannel},
    {1, k60, 5.3585f, 5.3585f, kChannel}, {1, k60, 5.3730f, 5.3730f, kChannel},
    {1, k60, 5.4050f, 5.4050f, kChannel},
    {1, k40, 7.000f, 7.125f, kCwData}, {1, k40, 7.125f, 7.300f, kCwPhone},
    {1, k30, 10.100f, 10.150f, kCwData},
    {1, k20, 14.000f, 14.150f, kCwData}, {1, k20, 14.150f, 14.350f, kCwPhone},
    {1, k17, 18.068f, 18.110f, kCwData}, {1, k17, 18.110f, 18.168f, kCwPhone},
    {1, k15, 21.000f, 21.200f, kCwData}, {1, k15, 21.200f, 21.450f, kCwPhone},
    {1, k12, 24.890f, 24.930f, kCwData}, {1, k12, 24.930f, 24.990f, kCwPhone},
    {1, k10, 28.000f, 28.300f, kCwData}, {1, k10, 28.300f, 29.700f, kCwPhone},
    {1, k6, 50.000f, 50.100f, kCw}, {1, k6, 50.100f, 54.000f, kAllModes},
    // Advanced
    {2, k160, 1.800f, 2.000f, kAllModes},
    {2, k80, 3.525f, 3.600f, kCwData}, {2, k80, 3.700f, 4.000f, kCwPhone},
    {2, k60, 5.3320f, 5.3320f, kChannel}, {2, k60, 5.3480f, 5.3480f, kChannel},
    {2, k60, 5.3585f, 5.3585f, kChannel}, {2, k60, 5.3730f, 5.3730f, kChannel},
    {2, k60, 5.4050f, 5.4050f, kChannel},
    {2, k40, 7.025f, 7.125f, kCwData}, {2, k40, 7.125f, 7.300f, kCwPhone},
    {2, k30, 10.100f, 10.150f, kCwData},
    {2, k20, 14.025f, 14.150f, kCwData}, {2, k20, 14.175f, 14.350f, kCwPhone},
    {2, k17, 18.068f, 18.110f, kCwData}, {2, k17, 18.110f, 18.168f, kCwPhone},
    {2, k15, 21.025f, 21.200f, kCwData}, {2, k15, 21.225f, 21.450f, kCwPhone},
    {2, k12, 24.890f, 24.930f, kCwData}, {2, k12, 24.930f, 24.990f, kCwPhone},
    {2, k10, 28.000f, 28.300f, kCwData}, {2, k10, 28.300f, 29.700f, kCwPhone},
    {2, k6, 50.000f, 50.100f, kCw}, {2, k6, 50.100f, 54.000f, kAllModes},
    // General
    {3, k160, 1.800f, 2.000f, kAllModes},
    {3, k80, 3.525f, 3.600f, kCwData}, {3, k80, 3.800f, 4.000f, kCwPhone},
    {3, k60, 5.3320f, 5.3320f, kChannel}, {3, k60, 5.3480f, 5.3480f, kChannel},
    {3, k60, 5.3585f, 5.3585f, kChannel}, {3, k60, 5.3730f, 5.3730f, kChannel},
    {3, k60, 5.4050f, 5.4050f, kChannel},
    {3, k40, 7.025f, 7.125f, kCwData}, {3, k40, 7.175f, 7.300f, kCwPhone},
    {3, k30, 10.100f, 10.150f, kCwData},
    {3, k20, 14.025f, 14.150f, kCwData}, {3, k20, 14.225f, 14.350f, kCwPhone},
    {3, k17, 18.068f, 18.110f, kCwData}, {3, k17, 18.110f, 18.168f, kCwPhone},
    {3, k15, 21.025f, 21.200f, kCwData}, {3, k15, 21.275f, 21.450f, kCwPhone},
    {3, k12, 24.890f, 24.930f, kCwData}, {3, k12, 24.930f, 24.990f, kCwPhone},
    {3, k10, 28.000f, 28.300f, kCwData}, {3, k10, 28.300f, 29.700f, kCwPhone},
    {3, k6, 50.000f, 50.100f, kCw}, {3, k6, 50.100f, 54.000f, kAllModes},
    // Technician
    {4, k80, 3.525f, 3.600f, kCw},
    {4, k40, 7.025f, 7.125f, kCw},
    {4, k15, 21.025f, 21.200f, kCw},
    {4, k10, 28.000f, 28.300f, kCwData}, {4, k10, 28.300f, 28.500f, kCwPhone},
    {4, k6, 50.000f, 50.100f, kCw}, {4, k6, 50.100f, 54.000f, kAllModes},
    // Novice
    {5, k80, 3.525f, 3.600f, kCw},
    {5, k40, 7.025f, 7.125f, kCw},
    {5, k15, 21.025f, 21.200f, kCw},
    {5, k10, 28.000f, 28.300f, kCwData}, {5, k10, 28.300f, 28.500f, kCwPhone},
};

constexpr int kFirstClass = 1;
constexpr int kLastClass = 5;
constexpr int kWholeClass = 1;  // the Extra holds every segment of every band

constexpr std::string_view kClassNames[] = {"Extra", "Advanced", "General", "Tech", "Novice"};

// Whether the class's segments on the band cover [low, high]: walked from
// low, each segment that holds the point carries it to the segment's end.
constexpr bool Covers(int licenceClass, int band, float low, float high) {
  float reached = low;
  for (bool moved = true; moved;) {
    moved = false;
    for (const PrivilegeSegment& s : kSegments) {
      if (s.licenceClass != licenceClass || s.band != band) continue;
      if (s.lowMHz > reached || reached > s.highMHz) continue;
      if (s.highMHz >= high) return true;
      if (s.highMHz > reached) {
        reached = s.highMHz;
        moved = true;
      }
    }
  }
  return false;
}

// Whole when the class covers every segment the Extra holds on the band.
constexpr BandPrivilege PrivilegeOfClass(int licenceClass, int band) {
  bool any = false;
  bool whole = true;
  for (const PrivilegeSegment& s : kSegments) {
    if (s.licenceClass == licenceClass && s.band == band) any = true;
    if (s.licenceClass == kWholeClass && s.band == band && !Covers(licenceClass, band, s.lowMHz, s.highMHz)) {
      whole = false;
    }
  }
  if (!any) return BandPrivilege::None;
  return whole ? BandPrivilege::Whole : BandPrivilege::Part;
}

using PrivilegeTable = std::array<std::array<BandPrivilege, kGridBandCount>, kLastClass - kFirstClass + 1>;

constexpr PrivilegeTable MakePrivileges() {
  PrivilegeTable table{};
  for (int c = kFirstClass; c <= kLastClass; ++c) {
    for (int b = 0; b < kGridBandCount; ++b) {
      table[static_cast<std::size_t>(c - kFirstClass)][static_cast<std::size_t>(b)] = PrivilegeOfClass(c, b);
    }
  }
  return table;
}

constexpr PrivilegeTable kPrivileges = MakePrivileges();

std::string BandList(const std::vector<int>& bands) {
  std::string out;
  for (int band : bands) {
    if (!out.empty()) out += ", ";
    out += kGridBands[static_cast<std::size_t>(band)].name;
  }
  return out;
}

// "15 m at 1400 EST (1900 UTC)"
std::string OpeningText(const Opening& opening, std::string_view zoneName, float utcOffset) {
  std::string out = BandList(opening.bands);
  out += " at ";
  out += LocalHourText(opening.hour);
  out += ' ';
  out += zoneName;
  out += " (";
  out += UtcHourText(opening.hour, utcOffset);
  out += " UTC)";
  return out;
}

std::string FourDigits(int hours, int minutes) {
  std::string text = "0000";
  text[0] = static_cast<char>('0' + hours / 10);
  text[1] = static_cast<char>('0' + hours % 10);
  text[2] = static_cast<char>('0' + minutes / 10);
  text[3] = static_cast<char>('0' + minutes % 10);
  return text;
}

}  // namespace

std::array<BandState, kGridBandCount> BandStatesOfSlot(const Forecast& forecast, int slot) {
  std::array<BandState, kGridBandCount> states{};
  const PathHour hour = PathHourOf(forecast, slot);
  for (std::size_t b = 0; b < kGridBands.size(); ++b) states[b] = BandStateAt(kGridBands[b].frequency, hour);
  return states;
}

BandGrid MakeBandGrid(const Forecast& forecast) {
  BandGrid grid;
  for (int h = 0; h < kGridHours; ++h) {
    const std::array<BandState, kGridBandCount> states = BandStatesOfSlot(forecast, h);
    for (std::size_t b = 0; b < kGridBands.size(); ++b) grid.states[b][static_cast<std::size_t>(h)] = states[b];
  }
  return grid;
}

std::span<const PrivilegeSegment> PrivilegeSegments() { return kSegments; }

BandPrivilege PrivilegeOn(int licenceClass, int band) {
  if (licenceClass < kFirstClass || licenceClass > kLastClass || band < 0 || band >= kGridBandCount) {
    return BandPrivilege::Whole;
  }
  return kPrivileges[static_cast<std::size_t>(licenceClass - kFirstClass)][static_cast<std::size_t>(band)];
}

std::string_view LicenceClassName(int licenceClass) {
  if (licenceClass < kFirstClass || licenceClass > kLastClass) return {};
  return kClassNames[licenceClass - kFirstClass];
}

HomeClock HomeClockAt(std::int64_t utcSeconds, float utcOffset) {
  const std::int64_t local = utcSeconds + std::llround(static_cast<double>(utcOffset) * 3600.0);
  const std::int64_t inDay = ((local % 86400) + 86400) % 86400;
  const CalendarDate date = HomeDateAt(utcSeconds, utcOffset);
  HomeClock clock;
  clock.monthDay = {static_cast<char>('0' + date.month / 10), static_cast<char>('0' + date.month % 10), '-',
                    static_cast<char>('0' + date.day / 10), static_cast<char>('0' + date.day % 10)};
  clock.hour = static_cast<int>(inDay / 3600);
  clock.minute = static_cast<int>(inDay % 3600 / 60);
  return clock;
}

OpenNow FindOpenNow(const Forecast& forecast, const BandGrid& grid, int licenceClass,
                    const HomeClock& now) {
  OpenNow result;
  std::array<bool, kGridBandCount> usable{};
  for (int b = 0; b < kGridBandCount; ++b) {
    usable[static_cast<std::size_t>(b)] = PrivilegeOn(licenceClass, b) != BandPrivilege::None;
  }
  const auto workable = [&](int band, int hour) {
    return usable[static_cast<std::size_t>(band)] &&
           Workable(grid.states[static_cast<std::size_t>(band)][static_cast<std::size_t>(hour)]);
  };
  result.today = now.monthDay == forecast.date;
  if (!result.today) {
    for (int h = 0; h < kGridHours && result.next.hour < 0; ++h) {
      for (int b = 0; b < kGridBandCount; ++b) {
        if (workable(b, h)) result.next.bands.push_back(b);
      }
      if (!result.next.bands.empty()) result.next.hour = h;
    }
    return result;
  }
  result.hour = std::clamp(now.hour, 0, kGridHours - 1);
  result.fot = forecast.fot[static_cast<std::size_t>(result.hour)];
  for (int b = 0; b < kGridBandCount; ++b) {
    if (workable(b, result.hour)) result.open.push_back(b);
  }
  for (int h = result.hour + 1; h < kGridHours && result.next.hour < 0; ++h) {
    for (int b = 0; b < kGridBandCount; ++b) {
      if (workable(b, h) && !workable(b, h - 1)) result.next.bands.push_back(b);
    }
    if (!result.next.bands.empty()) result.next.hour = h;
  }
  return result;
}

std::string LocalHourText(int hour) { return FourDigits(hour, 0); }

std::string UtcHourText(int hour, float utcOffset) {
  const long minutes = std::lround((static_cast<double>(hour) - utcOffset) * 60.0);
  const long inDay = ((minutes % 1440) + 1440) % 1440;
  return FourDigits(static_cast<int>(inDay / 60), static_cast<int>(inDay % 60));
}

std::string OpenNowLine(const OpenNow& now, std::string_view date, std::string_view zoneName,
                        float utcOffset) {
  std::string line;
  if (!now.today) {
    line = "Forecast for ";
    line += date;
    line += ", not today. First opening: ";
    line += now.next.hour < 0 ? std::string("none all day") : OpeningText(now.next, zoneName, utcOffset);
    return line;
  }
  std::string fot = FormatUsing("##.#", {now.fot});
  fot.erase(0, fot.find_first_not_of(' '));
  line = "Open now: ";
  line += now.open.empty() ? std::string("none") : BandList(now.open);
  line += " (FOT ";
  line += fot;
  line += " MHz). Next: ";
  line += now.next.hour < 0 ? std::string("none later today") : OpeningText(now.next, zoneName, utcOffset);
  return line;
}

}  // namespace quivora
