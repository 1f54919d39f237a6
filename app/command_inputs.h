// What the subcommands read from their command lines and data files the same
// way: the data files (the working folder's or the built-in ones), the
// targets (a call, a prefix, a locator or a position; a targets file; the
// whole database) and the option values several subcommands share, each
// with its usage error worded once.
#pragma once

#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/option_table.h"
#include "app/options.h"
#include "app/subcommand.h"
#include "base/settings.h"
#include "world/exact_calls.h"
#include "world/targets.h"

namespace quivora {

// Option rows several subcommands share.
inline constexpr OptionRule kDirOption{
    "--dir", true, false, {}, "DIR",
    "working folder with the data files (default: the program's working folder, see quivora --help)"};
inline constexpr OptionRule kVerboseOption{"--verbose", false, false, {}, {},
                                           "say on standard error which data files were used"};
inline constexpr OptionRule kPickOption{"--pick", true, false, {}, "N",
                                        "the N-th target when a prefix names several"};

CliResult Output(std::string text);
std::string TrimmedLabel(std::string label);

// The data files, read only when a value is needed from them: those of the
// working folder, or the shipped ones when there is none.
class DataFiles {
 public:
  DataFiles(std::string dir, const CliContext::BuiltInFiles& builtIn) : dir_(std::move(dir)), builtIn_(builtIn) {}

  // The working folder as --verbose reports it.
  std::string Source() const;
  const Settings* GetSettings(std::string& error);
  // A data file's bytes, its name matched without regard to case.
  std::optional<std::string> FileBytesOf(std::string_view name) const;
  // TARGETS.DAT; the lines it skipped go to warnings.
  const TargetTable* GetTargets(std::string& error, std::string& warnings);
  // EXACT.DAT beside TARGETS.DAT, none without it; taken as written, for the
  // one lookup a run makes (a damaged line is said when it is met).
  const ExactCalls& GetExactCalls(std::string& warnings);

 private:
  std::string dir_;
  CliContext::BuiltInFiles builtIn_;
  std::optional<Settings> settings_;
  std::optional<TargetTable> targets_;
  std::optional<ExactCalls> exactCalls_;
};

// The data files a subcommand reads: its own --dir, else the program's
// working folder (or the built-in files). --verbose says which.
DataFiles FilesFor(const Arguments& args, const CliContext& context, std::string& notes);

// The context with today as the home zone's date (UTC plus the folder's own
// DEFAULTS.DAT offset) where no date was fixed for the run.
CliContext Dated(const CliContext& context, DataFiles& files);

struct TargetChoice {
  std::optional<TargetEntry> entry;
  bool fromPosition = false;
  std::string matched;  // the key text that matched a prefix
  std::optional<CliResult> failure;
};

// "UTC", "UTC+1", "UTC-5", "UTC+10.5".
std::string ZoneNameOf(float utcOffset);

// A target given as a locator, as LAT,LON (it contains a comma) or as a call
// sign or prefix of TARGETS.DAT (--pick chooses among several).
TargetChoice ChooseTarget(std::string_view command, std::string_view option, const std::string& text,
                          const Arguments& args, DataFiles& files, std::string& warnings);

// Each getter leaves a usage failure in `failure` when the text is wrong.
std::optional<Position> HomeOption(std::string_view command, const Arguments& args,
                                   std::optional<CliResult>& failure);
// --date as the "mm-dd" the forecast record keeps (default: today).
std::optional<std::string> DateOption(std::string_view command, const Arguments& args, const CliContext& context,
                                      std::optional<CliResult>& failure);
std::optional<float> NumberOption(std::string_view command, const Arguments& args, std::string_view name,
                                  float low, float high, std::optional<CliResult>& failure);

// What every subcommand does first: refuse bad options, answer --help, refuse
// stray arguments and insist on the target option. A result means: give it back.
std::optional<CliResult> CheckCommandStart(const Subcommand& command, const Arguments& args,
                                           std::string_view required);

// The --format value among the names a subcommand offers, or the usage error.
std::optional<CliResult> CheckFormatName(std::string_view command, const std::string& format,
                                         std::initializer_list<std::string_view> names);
std::string FormatOption(const Arguments& args, std::string_view fallback);

// Distances in statute miles (the screens' unit) or kilometres: --units.
struct Units {
  bool km = false;
  const char* name() const { return km ? "km" : "mi"; }
  float Of(float miles) const { return km ? std::nearbyint(miles * 1.609344f) : miles; }
};
std::optional<Units> UnitsOption(std::string_view command, const Arguments& args,
                                 std::optional<CliResult>& failure);

// The whole date of the forecast, whose month and day are monthDay: that of
// --date YYYY-MM-DD, else the nearest such day to today.
CalendarDate ForecastDay(const Arguments& args, const CliContext& context, const std::string& monthDay);

// The targets of a forecast run: each --to, the lines of --targets, every
// entry with --all. A wrong --to ends the run (the result is given back); a
// wrong line of a targets file is reported in failures and left out.
std::optional<CliResult> CollectTargets(std::string_view command, const Arguments& args, DataFiles& files,
                                        std::vector<TargetChoice>& targets, std::string& warnings,
                                        std::string& failures);

// The flux and A-index of the day from space-weather products, put where
// --flux or --aindex gave none: those named by --solar (note gets the line
// for standard error), or without --solar and --flux those saved in the
// working folder, as Make Forecast takes them (--verbose says what they
// gave). A result means: give it back.
std::optional<CliResult> SolarOption(const Arguments& args, const CliContext& context, const CalendarDate& day,
                                     std::optional<float>& flux, std::optional<float>& aIndex, std::string& note);

}  // namespace quivora
