// What every subcommand shares: the context it runs in, the result it gives
// (output, messages and the process exit status), and the two ways it says
// what is wrong.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/option_table.h"
#include "base/calendar.h"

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

// A subcommand as a row of the command line's table (app/subcommands.cpp):
// main dispatches through the rows, quivora --help lists them, and each
// one's --help is written from its row.
struct Subcommand {
  std::string_view name;
  std::string_view summary;  // its line under "Subcommands:" in quivora --help
  std::string_view usage;    // after "Usage: quivora "
  std::string_view about;    // what it does, wrapped as it is to be shown
  std::span<const OptionRule> options;  // the options it reads; those with help are listed
  std::string_view notes;    // after the options: positions, exit status
  // args: what follows the subcommand's name.
  CliResult (*run)(std::span<const std::string> args, const CliContext& context) = nullptr;
};

// "Usage: quivora ...", what it does, its options and its notes.
std::string HelpText(const Subcommand& command);

// The note of every subcommand that reads positions.
inline constexpr std::string_view kPositionsNote =
    "Positions are degrees, north and WEST positive (42.5,85.3 is 42.5 N 85.3 W),\n"
    "or with hemisphere letters: 42.5N,85.3W or 33S,151E, or Maidenhead locators\n"
    "(FN31, FN31pr, FN31pr27, FN31pr27ab: the square's centre; a broken one such\n"
    "as FN31yy is refused). prefix:FN31 forces a prefix. JSON gives positions as\n"
    "ISO 6709 has them, north and EAST positive.\n";

}  // namespace quivora
