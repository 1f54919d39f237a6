// The forecast of the command line: computed with the same StartForecast and
// ForecastStep as the screens, and written as the table screen, the text
// screen, CSV or JSON.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/forecast.h"
#include "engine/forecast_run.h"

namespace quivora {

struct ForecastRow {
  float local = 0.0f;  // local time, hours
  float ut = 0.0f;     // whole UT hour
  int slot = 0;
};

struct ForecastReport {
  ForecastInputs inputs;
  TargetEntry target;
  std::optional<float> step;  // set: the graph layout's steps; empty: hourly table layout
  Forecast forecast;
  std::vector<ForecastRow> rows;
};

// Hourly (slots 0..24) without a step; with one, t = 0, step, ... while t <= 24
// into slot round(4t).
ForecastReport ComputeForecast(const ForecastInputs& inputs, const TargetEntry& target,
                               std::optional<float> step);

// False when any value that would be written is not a finite number.
bool AllFinite(const ForecastReport& report);

// The header and value rows of the table screen, as on screen (rows 1..23).
std::string ForecastTableText(const Forecast& forecast);
// The header, band labels and band-opening lines of the text screen.
std::string ForecastTextText(const Forecast& forecast);
std::string ForecastCsv(const ForecastReport& report);
std::string ForecastJson(const ForecastReport& report);

// The output formats of `quivora forecast`; further formats add an entry here.
struct ForecastFormat {
  std::string_view name;
  bool hourlyOnly = false;  // the format shows the table layout, so --step does not apply
  std::string (*render)(const ForecastReport& report) = nullptr;
};
std::span<const ForecastFormat> ForecastFormats();
const ForecastFormat* FindForecastFormat(std::string_view name);

}  // namespace quivora
