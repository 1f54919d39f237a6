// The table-format forecast: the path header and one row per local hour,
// printed as each hour is computed. The header and the rows are drawn from
// the Forecast record alone, so a retrieved forecast shows the same screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/forecast.h"
#include "shell/run_state.h"

namespace quivora {

// Computes and shows the forecast of each target in turn; the operator may
// stop a computation early with Esc or the right mouse button.
void TableForecast(RunState& state, const ForecastInputs& inputs, const ForecastTargets& targets);

struct TableColours {
  int label = 15;
  int value = 14;  // the title and the values
};

// The header of the table and text screens in words: the title, then
// target, date, flux and A-index, bearing and distance by both paths and
// the conditions, each as a labelled line.
std::vector<std::string> ForecastHeaderWords(const Forecast& forecast, std::string_view title);
// The header in words, as DrawTableHeader says it: its labelled lines and
// the column heads once.
std::vector<std::string> TableHeaderWords(const Forecast& forecast, std::string_view zoneName);
// One row in words: the hour and its four frequencies.
std::string TableRowWords(const Forecast& forecast, int hour);

// Rows 1 to 10 of the table screen (title, path, conditions, the zone name
// above the time column, column heads) on a cleared screen.
void DrawTableHeader(Console& con, const Forecast& forecast, std::string_view zoneName,
                     TableColours colours = {});

// The row of local hour 0..24 from its slot: hours 0 to 12 on the left
// (rows 11 to 23), 12 again and 13 to 24 on the right (rows 11 to 23).
void DrawTableRow(Console& con, const Forecast& forecast, int hour, TableColours colours = {});

}  // namespace quivora
