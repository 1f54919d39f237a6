// The grid-format forecast: one row per amateur band from 160 to 6 m, one
// column per local hour, each cell a letter and a colour for where the band
// lies that hour, local and UTC hours labelled, and the "Open now" line.
//
// Layout on the 80 x 25 text screen:
//   row 1      title
//   rows 2-4   target, date, A-index, bearing, distance, flux, conditions
//   row 6      the zone name and local hours 00..23, three columns an hour
//              (the hour's digits at columns 9 + 3h and 10 + 3h)
//   row 7      "UTC" and the UTC hour of each column (":30" after it for a
//              zone half an hour off UTC: the columns are then at half hours)
//   rows 8-18  160 m at the top to 6 m at the bottom: the band's name in
//              columns 1-5, its licence mark in column 7, and its cells at
//              columns 8 + 3h to 10 + 3h, the letter in the middle
//   row 20     the legend of the letters, each in its own colour
//   row 21     the licence class and its marks (none for a class not known)
//   rows 23-24 the "Open now" line (a long one goes on at row 24)
//   row 25     "Any key to continue ..."
#pragma once

#include <string>
#include <string_view>

#include "engine/band_grid.h"
#include "engine/forecast.h"
#include "shell/run_state.h"

namespace quivora {

// Computes the hourly day of each target in turn (as the text format does,
// without an early stop), then shows its grid.
void GridForecast(RunState& state, const ForecastInputs& inputs, const ForecastTargets& targets);

// What the screen needs besides the Forecast record.
struct GridView {
  bool colour = true;      // false: the monochrome attributes ("/B", NO_COLOR)
  int licenceClass = 0;    // Settings.licenceClass
  float utcOffset = 0.0f;  // Settings.utcOffset
  std::string zoneName;    // Settings.timeZoneName
  HomeClock now;           // home local time now
};

// One band's row in words: its best, open and marginal stretches by local
// hour, the zone after the first ("20 m: best 16 to 18 EST, open 19 to 20"),
// and what the licence class may use of it.
std::string GridBandWords(const BandGrid& grid, int band, std::string_view zoneName, int licenceClass);

// The whole grid screen but the final prompt, on a cleared 80 x 25 screen;
// it says its header, its bands and the open-now line as words.
void DrawGridScreen(Console& con, const Forecast& forecast, const GridView& view);

// The letter and the two attributes of each state; a band the licence class
// may not use shows its letter in lower case, in the dim attribute.
struct GridLook {
  char letter = '.';
  std::uint8_t colourAttr = 7;
  std::uint8_t monoAttr = 7;
  std::string_view legend;
};
const GridLook& LookOf(BandState state);
inline constexpr std::uint8_t kUnlicensedColourAttr = 0x07;  // light grey on black
inline constexpr std::uint8_t kUnlicensedMonoAttr = 0x07;

}  // namespace quivora
