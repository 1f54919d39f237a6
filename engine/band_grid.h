// The band-by-hour grid: for each amateur band from 160 to 6 m and each local
// hour, the band's state at its frequency (engine/band_state.h); which bands
// the operator's licence class may use; and the "Open now: ... Next: ..."
// line an operator reads first.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/band_state.h"
#include "engine/forecast.h"

namespace quivora {

struct GridBand {
  std::string_view name;  // "20 m", as the grid and the line show it
  std::string_view key;   // "20m", as the command line's JSON names it
  float frequency = 0.0f; // MHz: the frequency the band's cells are judged at
  float lowMHz = 0.0f;    // the band's whole allocation
  float highMHz = 0.0f;
};

inline constexpr int kGridBandCount = 11;
inline constexpr int kGridHours = 24;

inline constexpr std::array<GridBand, kGridBandCount> kGridBands = {{
    {"160 m", "160m", 1.8f, 1.800f, 2.000f},
    {"80 m", "80m", 3.5f, 3.500f, 4.000f},
    {"60 m", "60m", 5.3f, 5.3320f, 5.4050f},
    {"40 m", "40m", 7.0f, 7.000f, 7.300f},
    {"30 m", "30m", 10.1f, 10.100f, 10.150f},
    {"20 m", "20m", 14.0f, 14.000f, 14.350f},
    {"17 m", "17m", 18.1f, 18.068f, 18.168f},
    {"15 m", "15m", 21.0f, 21.000f, 21.450f},
    {"12 m", "12m", 24.9f, 24.890f, 24.990f},
    {"10 m", "10m", 28.0f, 28.000f, 29.700f},
    {"6 m", "6m", 50.0f, 50.000f, 54.000f},
}};

// Every band for the hourly slots 0..23 of a forecast (the table layout's
// slots: slot h is local hour h).
struct BandGrid {
  std::array<std::array<BandState, kGridHours>, kGridBandCount> states{};
};
BandGrid MakeBandGrid(const Forecast& forecast);
// One slot of any layout, band by band.
std::array<BandState, kGridBandCount> BandStatesOfSlot(const Forecast& forecast, int slot);

// ---- Licence classes ---------------------------------------------------------

// One segment a licence class may use, as the shipped reference texts list
// them (Extra.FRQ, Advanced.FRQ, General.FRQ, NOVTECH.FRQ); a 60 m channel
// has its centre as both ends.
struct PrivilegeSegment {
  int licenceClass = 0;  // 1 Extra, 2 Advanced, 3 General, 4 Tech, 5 Novice
  int band = 0;          // index into kGridBands
  float lowMHz = 0.0f;
  float highMHz = 0.0f;
  std::string_view modes;  // "CW DATA PHONE", as the texts write them
};
// The segments of every class on the grid's bands, class by class, band by band.
std::span<const PrivilegeSegment> PrivilegeSegments();

enum class BandPrivilege : std::uint8_t {
  Whole,  // every segment of the band
  Part,   // some of it (narrower segments, or fewer modes' worth)
  None,   // none of it
};
// What Settings.licenceClass may use of a band. A class outside 1..5 (a
// hand-edited DEFAULTS.DAT) is not known to restrict anything: every band
// is whole.
BandPrivilege PrivilegeOn(int licenceClass, int band);
// "Extra", "Advanced", "General", "Tech", "Novice"; empty for another class.
std::string_view LicenceClassName(int licenceClass);

// ---- Open now and next ---------------------------------------------------------

// Home local time from the wall clock: UTC + the home UTC offset.
struct HomeClock {
  std::string monthDay;  // "mm-dd"
  int hour = 0;          // 0..23
  int minute = 0;
};
HomeClock HomeClockAt(std::int64_t utcSeconds, float utcOffset);

// The bands workable now and the next opening, for the licence class. Bands
// the class may not use at all are left out of both.
struct Opening {
  int hour = -1;           // local hour it begins; -1: none
  std::vector<int> bands;  // band indices, lowest frequency first
};
struct OpenNow {
  bool today = false;       // the forecast's date is the home date now
  int hour = 0;             // today: the local hour now (the grid's column)
  std::vector<int> open;    // today: the bands workable in that hour
  float fot = 0.0f;         // today: that hour's FOT
  // Today: the first later hour of the day at which a band opens (workable
  // there, not the hour before). Another date: the first workable hour of
  // the day, with the bands workable then.
  Opening next;
};
OpenNow FindOpenNow(const Forecast& forecast, const BandGrid& grid, int licenceClass,
                    const HomeClock& now);

// "1400" for local hour 14; the UTC time of that local hour, "1900" for EST.
std::string LocalHourText(int hour);
std::string UtcHourText(int hour, float utcOffset);

// The line, for example
// "Open now: 20 m, 17 m (FOT 16.2 MHz). Next: 15 m at 1400 EST (1900 UTC)";
// another date's forecast says so and gives the day's first opening.
std::string OpenNowLine(const OpenNow& now, std::string_view date, std::string_view zoneName,
                        float utcOffset);

}  // namespace quivora
