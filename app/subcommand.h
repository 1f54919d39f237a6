// What every subcommand shares: the context it runs in, the result it gives
// (output, messages and the process exit status), and the two ways it says
// what is wrong.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/calendar.h"

namespace quivora {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // a run-time failure: missing file, unknown prefix
inline constexpr int kExitUsage = 2;    // the command line is wrong

struct CliContext {
  std::string workDir = ".";  // where DEFAULTS.DAT and TARGETS.DAT are read
  CalendarDate today;         // the date used when no --date is given
  // When no working folder exists anywhere: the shipped files, read-only
  // (their bytes by file name). Unset: the working folder is used.
  using BuiltInFiles = std::function<std::optional<std::string>(std::string_view name)>;
  BuiltInFiles builtInFile;
  std::int64_t utcNow = 0;    // the wall clock, seconds since 1970 UTC: "now" for --now and JSON
  std::string solarAddress;   // QUIVORA_SOLAR_URL: where `solar --fetch` fetches from; empty: the publisher
  // Where a long output goes as it is made (a batch of forecasts, in order);
  // unset: it is returned whole in the result.
  std::function<void(std::string_view)> writeOut;
  // No date was fixed for the run: today is the home zone's date at utcNow
  // (UTC plus DEFAULTS.DAT's offset), as the program's screens count it;
  // today above is the machine's date, for a folder without settings.
  bool todayAtHome = false;
};

// The context with today as the command counts it: the home zone's date when
// todayAtHome and the settings are known (homeOffset), else as it was.
CliContext AtHome(const CliContext& context, std::optional<float> homeOffset);

struct CliResult {
  int status = kExitOk;
  std::string out;  // standard output
  std::string err;  // standard error
};

// A usage error of a subcommand ("quivora CMD: message", then the --help hint,
// status 2) and a run-time failure ("quivora: message", status 1).
CliResult Usage(std::string_view command, const std::string& message);
CliResult Failure(const std::string& message);

}  // namespace quivora
