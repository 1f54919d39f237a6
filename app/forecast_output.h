// The forecast of the command line: computed by the same run as the screens,
// and written as the table screen or the text screen (drawn by the screens'
// own code on a console of its own), CSV, JSON or the graph as a PNG.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/forecast.h"
#include "app/output_format.h"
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
  std::string targetKey;  // the key the target was found by (the label for a position)
  int year = 0;           // the year of inputs.date
  bool kilometres = false;  // JSON distances in km rather than statute miles
  std::optional<float> step;  // set: the graph layout's steps; empty: hourly table layout
  int licenceClass = 0;     // Settings.licenceClass (0: none known, nothing marked)
  std::int64_t utcNow = 0;  // the wall clock, seconds since 1970 UTC
  bool nowLine = false;     // --now: the text screen ends with the "Open now" line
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
std::string ForecastTableText(const Forecast& forecast, bool kilometres = false);
// The header, band labels and band-opening lines of the text screen.
std::string ForecastTextText(const Forecast& forecast, bool kilometres = false);
// The grid screen, letters only, rows 1..24.
std::string ForecastGridText(const ForecastReport& report);
// The "Open now: ... Next: ..." line of the report's day at its clock.
std::string OpenNowText(const ForecastReport& report);
// CSV: the six columns scripts read by position, then the row's UTC time,
// the target's key and label (a key such as 3D2 names several entries), the
// date, flux and A-index, so that concatenated runs keep their identity. The
// header line comes first.
std::string ForecastCsv(const ForecastReport& report);
// The forecast as a JSON object. The document of a run, one target or
// several alike, is {"schema": 2, "forecasts": [...]}, a forecast a line:
// kForecastJsonStart, the lines with kForecastJsonSeparator between them,
// then kForecastJsonEnd.
Json ForecastJsonObject(const ForecastReport& report);
// That object as the batch document's line holds it (every member inline),
// appended to out.
void AppendForecastJsonLine(std::string& out, const ForecastReport& report);
std::string ForecastJson(const ForecastReport& report);

// The ISO-8601 UTC time ("2026-03-15T05:15Z") of local time `local` hours on
// the day (year, "mm-dd"), with local = UTC + utcOffset.
std::string UtcTimeText(int year, std::string_view monthDay, float local, float utcOffset);

// The values of a format's own options (such as a file to write), by option name.
using FormatOptions = std::map<std::string, std::string, std::less<>>;

inline constexpr std::string_view kForecastJsonStart = "{\n  \"schema\": 2,\n  \"forecasts\": [\n    ";
inline constexpr std::string_view kForecastJsonSeparator = ",\n    ";
inline constexpr std::string_view kForecastJsonEnd = "\n  ]\n}\n";
inline constexpr std::string_view kForecastJsonEmpty = "{\n  \"schema\": 2,\n  \"forecasts\": [\n  ]\n}\n";
static_assert(kForecastSchema == 2, "the document's start names the schema");

struct FormatResult {
  std::string out;    // what goes to standard output
  std::string error;  // when not empty: nothing was written
  bool usageError = false;  // the error is in the command line, not at run time
};

// How a format writes the forecasts of several targets in one run.
enum class Joining {
  OneAfterAnother,  // each target's text, a blank line between
  SharedHeader,     // the first line (the header) once, then every target's rows
  OneDocument,      // one document of them all
};

// The output formats of `quivora forecast`, a row each: what a format writes
// and which of the command's options it takes. A further format adds a row
// with its own options; the command line accepts them with that format only.
struct ForecastFormat {
  std::string_view name = {};
  std::span<const std::string_view> options = {};  // its own options, e.g. "--out"
  FormatResult (*render)(const ForecastReport& report, const FormatOptions& options) = nullptr;
  Joining joining = Joining::OneAfterAnother;
  // OneDocument: a target's line of the document, appended to out.
  void (*appendLine)(std::string& out, const ForecastReport& report) = nullptr;
  bool takesStep = false;         // --step: the graph layout's rows (else the table's hours)
  bool takesNow = false;          // --now: the "Open now" line at the end
  bool takesKilometres = false;   // --units km
  bool oneTarget = false;         // draws one target only
  bool usesLicenceClass = false;  // marks the bands of DEFAULTS.DAT's licence class
};
std::span<const ForecastFormat> ForecastFormats();
const ForecastFormat* FindForecastFormat(std::string_view name);

}  // namespace quivora
