// Forecast files: the current forecast kept as a plain text file (.FCG graph,
// .FCT table, .FCX text), one field or row per line, CR LF line ends,
// numbers in the free number form and value rows in print zones.
//
//   line 1            targetLabel, whole
//   line 2            timeIncrement
//   lines 3..2+n      hpf muf fot luf of slot 0..n-1 (n = 97 graph, 25 otherwise)
//   line 3+n          empty
//   line 4+n          the five monitor flags of the settings when saved
//   lines 5+n..11+n   bearing, distance, date, flux, aIndex, targetHourOffset, zoneLabel
//
// Pure functions: the menu commands that show and save are in saved_forecasts.h.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/settings.h"
#include "engine/forecast.h"

namespace quivora {

enum class ForecastFileKind { Graph, Table, Text };

// The kind a file name's extension names, without regard to case: .FCG a
// graph, .FCT a table, any other extension a text file (shown by nothing).
ForecastFileKind ForecastFileKindOf(std::string_view fileName);
// The kind a save writes for Settings.forecastFormat: "GRAPH" a graph, "TABLE"
// a table; "TEXT", and any other value, a text file.
ForecastFileKind ForecastFileKindFor(std::string_view forecastFormat);
// Value rows of a kind: 97 quarter hours for a graph, 25 hours otherwise.
int ForecastFileRows(ForecastFileKind kind);
// Lines of a whole file: 108 for a graph, 36 otherwise.
int ForecastFileLines(ForecastFileKind kind);

// The monitor flags a file records, TRUE (-1) or FALSE (0) each.
struct MonitorFlags {
  std::int16_t monitorEga43 = 0;
  std::int16_t monitorEga25 = 0;
  std::int16_t monitorCgaHiResBw = 0;
  std::int16_t monitorCgaLoResColor = 0;
  std::int16_t graphicsOff = 0;
  bool operator==(const MonitorFlags&) const = default;
};
MonitorFlags MonitorFlagsOf(const Settings& settings);

// Eight characters, a point and the extension: the label's first word filled
// with "_" and cut to four, the month and the day of the date (AB on 06-28 as
// a graph: AB__0628.FCG). A label without a blank counts whole as its first
// word. The result is made safe for the file system (3D2/R gives 3D2_...).
std::string ForecastFileName(const Forecast& forecast, std::string_view forecastFormat);

// The bytes of a forecast file of the kind: ForecastFileRows(kind) value rows
// from slot 0 on, the flags given, CR LF after every line.
std::string FormatForecastFile(const Forecast& forecast, ForecastFileKind kind,
                               const MonitorFlags& flags);

// Everything a forecast file holds, as read.
struct ForecastFile {
  std::string targetLabel;
  float timeIncrement = 0.0f;
  std::vector<std::array<float, 4>> rows;  // hpf, muf, fot, luf of slots 0..rows-1
  MonitorFlags flags;
  float bearing = 0.0f;
  float distance = 0.0f;
  std::string date;
  float flux = 0.0f;
  float aIndex = 0.0f;
  float targetHourOffset = 0.0f;
  std::string zoneLabel;
};

struct ForecastFileResult {
  std::optional<ForecastFile> file;
  std::string error;  // names the file and the line, when file is empty
};

// Reads a forecast file's bytes; the kind, and so the number of value rows,
// comes from the name. A file is taken whole or not at all: a file shorter
// than its kind, an empty label line, or a number line holding anything but
// the numbers due (text, too few or too many items) gives an error and no
// data, so a damaged file never half-overwrites the current forecast. Lines
// after the last field are ignored; a number too large for a single reads as
// the largest single, as the console reads numbers.
ForecastFileResult ParseForecastFile(std::string_view bytes, std::string_view fileName);
// The same for the file of that name in dir.
ForecastFileResult LoadForecastFile(const std::string& dir, const std::string& fileName);

// A load in two steps, as a retrieval does it: first the label, the time
// increment and the value slots (slots beyond the file's rows keep theirs),
// then the rest of the header.
void ApplyForecastValues(const ForecastFile& file, Forecast& forecast);
void ApplyForecastHeader(const ForecastFile& file, Forecast& forecast);

}  // namespace quivora
