#include "app/cli.h"


#include <algorithm>
#include <array>
#include <barrier>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "app/forecast_output.h"
#include "app/option_table.h"
#include "app/options.h"
#include "app/working_folder.h"
#include "app/output_format.h"
#include "app/solar_command.h"
#include "app/targets_command.h"
#include "console/cp437.h"
#include "console/number_format.h"
#include "console/text_file.h"
#include "console/backends/headless/headless_backend.h"
#include "engine/band_map.h"
#include "forecast/graph_png.h"
#include "engine/geometry.h"
#include "engine/solar_files.h"
#include "shell/settings.h"
#include "world/distance_bearing.h"
#include "world/locator.h"
#include "world/sun.h"
#include "world/sun_screens.h"
#include "world/band_map_screen.h"
#include "world/call_match.h"
#include "world/exact_calls.h"
#include "world/targets.h"
#include "world/typed_target.h"

namespace quivora {

namespace {

// ---- Results ------------------------------------------------------------------

CliResult Output(std::string text) {
  CliResult r;
  r.out = std::move(text);
  return r;
}

std::string TrimmedLabel(std::string label) {
  label.erase(label.find_last_not_of(' ') + 1);
  return label;
}

// ---- Data files -----------------------------------------------------------------

// The data files, read only when a value is needed from them: those of the
// working folder, or the shipped ones when there is none.
class DataFiles {
 public:
  DataFiles(std::string dir, const CliContext::BuiltInFiles& builtIn) : dir_(std::move(dir)), builtIn_(builtIn) {}

  // The working folder as --verbose reports it.
  std::string Source() const { return builtIn_ ? "the built-in data (no working folder found)" : dir_; }

  const Settings* GetSettings(std::string& error) {
    if (!settings_) {
      SettingsResult loaded = builtIn_ ? ParseSettings(builtIn_("DEFAULTS.DAT").value_or(""))
                                       : LoadSettings(dir_);
      if (!loaded.settings) {
        error = loaded.error.empty() ? "cannot read DEFAULTS.DAT in " + dir_ : WithFolderHint(loaded.error);
        return nullptr;
      }
      settings_ = std::move(loaded.settings);
    }
    return &*settings_;
  }

  // A data file's bytes, its name matched without regard to case.
  std::optional<std::string> FileBytesOf(std::string_view name) const {
    if (builtIn_) return builtIn_(name);
    const FileBytes read = ReadDataFile(ResolveCaseless(dir_, std::string(name)));
    return read.bytes;
  }

  const TargetTable* GetTargets(std::string& error, std::string& warnings) {
    if (!targets_) {
      TargetsResult loaded = builtIn_ ? ParseTargets(builtIn_("TARGETS.DAT").value_or("")) : LoadTargets(dir_);
      if (!loaded.opened || loaded.table.count == 0) {
        error = !loaded.error.empty() ? WithFolderHint(loaded.error) : "TARGETS.DAT in " + dir_ + " holds no targets";
        return nullptr;
      }
      for (const TargetLineError& skipped : loaded.skipped) {
        warnings += "quivora: TARGETS.DAT line " + std::to_string(skipped.lineNumber) +
                    " skipped: " + skipped.message + "\n";
      }
      // So that a prefix not found is explained when its line is past the cap.
      if (const std::string ignored = IgnoredTargetsText(loaded); !ignored.empty()) {
        warnings += "quivora: " + ignored + "\n";
      }
      targets_ = std::move(loaded.table);
    }
    return &*targets_;
  }

  // EXACT.DAT beside TARGETS.DAT, none without it; taken as written, for the
  // one lookup a run makes (a damaged line is said when it is met).
  const ExactCalls& GetExactCalls(std::string& warnings) {
    if (!exactCalls_) {
      ExactCallsResult loaded;
      if (!builtIn_) {
        loaded = LoadExactCalls(dir_, false);
      } else if (std::optional<std::string> bytes = builtIn_(kExactCallsFile)) {
        loaded.calls.bytes = std::move(*bytes);
      }
      if (const std::string problem = ExactCallsProblemText(loaded); !problem.empty()) {
        warnings += "quivora: " + problem + "\n";
      }
      exactCalls_ = std::move(loaded.calls);
    }
    return *exactCalls_;
  }

 private:
  std::string dir_;
  CliContext::BuiltInFiles builtIn_;
  std::optional<Settings> settings_;
  std::optional<TargetTable> targets_;
  std::optional<ExactCalls> exactCalls_;
};

// The data files a subcommand reads: its own --dir, else the program's
// working folder (or the built-in files). --verbose says which.
DataFiles FilesFor(const Arguments& args, const CliContext& context, std::string& notes) {
  DataFiles files = args.Has("--dir") ? DataFiles(args.Get("--dir"), {})
                                      : DataFiles(context.workDir, context.builtInFile);
  if (args.Has("--verbose")) notes += "quivora: data files from " + files.Source() + "\n";
  return files;
}

// The context with today as the home zone's date (UTC plus the folder's own
// DEFAULTS.DAT offset) where no date was fixed for the run.
CliContext Dated(const CliContext& context, DataFiles& files) {
  std::string ignored;
  const Settings* settings = context.todayAtHome ? files.GetSettings(ignored) : nullptr;
  return AtHome(context, settings != nullptr ? std::optional<float>(settings->utcOffset) : std::nullopt);
}

// ---- Targets ----------------------------------------------------------------------

struct TargetChoice {
  std::optional<TargetEntry> entry;
  bool fromPosition = false;
  std::string matched;  // the key text that matched a prefix
  std::optional<CliResult> failure;
};

// "UTC", "UTC+1", "UTC-5", "UTC+10.5".
std::string ZoneNameOf(float utcOffset) {
  if (utcOffset == 0.0f) return "UTC";
  return std::string(utcOffset > 0.0f ? "UTC+" : "UTC-") + ShortestFloat(std::fabs(utcOffset));
}

// A target given as LAT,LON (it contains a comma) or as a call sign or prefix.
TargetChoice ChooseTarget(std::string_view command, std::string_view option, const std::string& text,
                          const Arguments& args, DataFiles& files, std::string& warnings) {
  TargetChoice choice;
  // "prefix:FN31" is a prefix even where it looks like a locator; a position
  // needs no TARGETS.DAT, and a locator needs none where there is none.
  const std::optional<std::string_view> forced = ForcedPrefix(text);
  if (!forced && text.find(',') != std::string::npos) {
    PositionParse parsed = ParsePosition(text);
    if (!parsed.position) {
      choice.failure = Usage(command, "bad position for " + std::string(option) + " \"" + text +
                                          "\": " + parsed.error);
      return choice;
    }
    TargetEntry entry;
    entry.label = ShortestFloat(parsed.position->latitude) + "," +
                  ShortestFloat(parsed.position->longitude);
    entry.latitude = parsed.position->latitude;
    entry.longitude = parsed.position->longitude;
    entry.utcOffset = OffsetFromLongitude(entry.longitude);
    choice.entry = entry;
    choice.fromPosition = true;
    return choice;
  }

  std::string prefix;
  for (char c : forced.value_or(text)) {
    if (c != ' ') prefix += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  if (prefix.empty()) {
    choice.failure = Usage(command, std::string(option) + " needs a call sign, prefix, locator or LAT,LON");
    return choice;
  }
  std::string error;
  const TargetTable* table = files.GetTargets(error, warnings);
  if (table == nullptr) {
    if (std::optional<LocatorCentre> locator = forced ? std::nullopt : ParseLocator(text)) {
      choice.entry = LocatorTarget(*locator);
      choice.fromPosition = true;
      return choice;
    }
    choice.failure = Failure(error);
    return choice;
  }
  const std::string typed = prefix;
  std::string exactProblem;
  const TypedTarget target = ReadTypedTarget(*table, text, &files.GetExactCalls(warnings), &exactProblem);
  if (!exactProblem.empty()) warnings += "quivora: " + exactProblem + "\n";
  if (target.position) {
    choice.entry = *target.position;
    choice.fromPosition = true;
    return choice;
  }
  if (target.exact && target.exact->index < 0) {
    // A call with a target of its own in EXACT.DAT has no line in the table.
    choice.entry = target.exact->entry;
    choice.matched = target.exact->call;
    return choice;
  }
  if (target.brokenLocator) {
    choice.failure = Usage(command, target.refusal);
    return choice;
  }
  if (!target.refusal.empty()) {
    choice.failure = Failure(target.refusal);
    return choice;
  }
  const std::int16_t first = target.match.first, last = target.match.last;
  if (first < 0) {
    choice.failure = Failure("can't find prefix \"" + typed + "\" in TARGETS.DAT");
    return choice;
  }
  // An exact call is known in reports by its line's key.
  prefix = target.exact ? TargetKey(*table, first) : target.match.matched;
  int pick = 1;
  if (args.Has("--pick")) {
    std::optional<int> n = ParseInteger(args.Get("--pick"));
    if (!n || *n < 1 || *n > last - first + 1) {
      choice.failure = Usage(command, "--pick takes a number from 1 to " +
                                          std::to_string(last - first + 1) + " for \"" + typed + "\"");
      return choice;
    }
    pick = *n;
  } else if (last > first) {
    std::string message = "\"" + typed + "\" matches " + std::to_string(last - first + 1) +
                          " targets of TARGETS.DAT; choose one with --pick N:";
    for (int i = first; i <= last; ++i) {
      message += "\n  " + std::to_string(i - first + 1) + "  " +
                 Cp437ToUtf8(table->entries[static_cast<std::size_t>(i)].label);
    }
    choice.failure = Failure(message);
    return choice;
  }
  choice.entry = table->entries[static_cast<std::size_t>(first + pick - 1)];
  choice.matched = prefix;
  return choice;
}

// ---- Shared option values ---------------------------------------------------------

// Each getter leaves a usage failure in `failure` when the text is wrong.
std::optional<Position> HomeOption(std::string_view command, const Arguments& args,
                                   std::optional<CliResult>& failure) {
  const LocatorReading locator = ReadLocator(args.Get("--home"));
  if (locator.centre) return Position{locator.centre->latitude, locator.centre->longitude};
  if (!locator.problem.empty()) {
    failure = Usage(command, "\"" + args.Get("--home") + "\" is not a locator: " + locator.problem);
    return std::nullopt;
  }
  PositionParse parsed = ParsePosition(args.Get("--home"));
  if (!parsed.position) {
    failure = Usage(command, "bad position for --home \"" + args.Get("--home") + "\": " + parsed.error);
  }
  return parsed.position;
}

std::optional<std::string> DateOption(std::string_view command, const Arguments& args,
                                      const CliContext& context, std::optional<CliResult>& failure) {
  if (!args.Has("--date")) {
    return *ParseMonthDay(std::to_string(context.today.month) + "-" + std::to_string(context.today.day));
  }
  std::optional<std::string> date = ParseMonthDay(args.Get("--date"));
  if (!date) {
    failure = Usage(command, "--date takes a date as MM-DD (or YYYY-MM-DD), not \"" +
                                 args.Get("--date") + "\"");
  }
  return date;
}

std::optional<float> NumberOption(std::string_view command, const Arguments& args,
                                  std::string_view name, float low, float high,
                                  std::optional<CliResult>& failure) {
  std::optional<float> value = ParseDecimal(args.Get(name));
  if (!value || *value < low || *value > high) {
    failure = Usage(command, std::string(name) + " takes a number from " + ShortestFloat(low) + " to " +
                                 ShortestFloat(high) + ", not \"" + args.Get(name) + "\"");
    return std::nullopt;
  }
  return value;
}

// What every subcommand does first: refuse bad options, answer --help, refuse
// stray arguments and insist on the target option. A result means: give it back.
std::optional<CliResult> CheckCommandStart(std::string_view command, const Arguments& args,
                                           std::string_view help, std::string_view required) {
  if (!args.error.empty()) return Usage(command, args.error);
  if (args.help) return Output(std::string(help));
  if (!args.positional.empty()) {
    return Usage(command, "unexpected argument \"" + args.positional[0] + "\"");
  }
  if (!required.empty() && !args.Has(std::string(required))) {
    return Usage(command, std::string(required) + " is required");
  }
  return std::nullopt;
}

// The --format value among the names a subcommand offers, or the usage error.
std::optional<CliResult> CheckFormatName(std::string_view command, const std::string& format,
                                         std::initializer_list<std::string_view> names) {
  std::string list;
  std::size_t index = 0;
  for (std::string_view name : names) {
    if (name == format) return std::nullopt;
    if (index > 0) list += index + 1 == names.size() ? " or " : ", ";
    list += name;
    ++index;
  }
  return Usage(command, "--format takes " + list + ", not \"" + format + "\"");
}

std::string FormatOption(const Arguments& args, std::string_view fallback) {
  return args.Has("--format") ? args.Get("--format") : std::string(fallback);
}

// A target named on the command line or on a line of a targets file (where
// says which line, for the messages; empty for --to).
struct TargetText {
  std::string where;
  std::string text;
};

// The most targets one run forecasts from a list: the whole database is
// under 600, and each target holds a few kilobytes until its block is written.
constexpr std::size_t kMostListedTargets = 100000;

// Why a file named on the command line gave nothing, as the command line says it.
std::string ReadFailure(const std::string& what, const std::string& name, const FileBytes& read) {
  const std::string shown = name == "-" ? "standard input" : name;
  if (read.tooLarge) return what + " " + shown + " is " + read.reason;
  return "cannot read " + what + " " + shown + ": " + read.reason;
}

// One prefix, call or position a line; blank lines and lines starting with
// "#" are left out. "-" is standard input. The file may be a pipe.
std::optional<std::vector<TargetText>> TargetsFile(const std::string& name, std::string& error) {
  const FileBytes read = ReadNamedFile(name);
  if (!read.bytes) {
    error = ReadFailure("the targets file", name, read);
    return std::nullopt;
  }
  std::vector<TargetText> texts;
  const std::string shown = name == "-" ? std::string("standard input") : name;
  int number = 0;
  for (std::string_view line : SplitLineViews(*read.bytes)) {
    ++number;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || line[start] == '#') continue;
    if (texts.size() == kMostListedTargets) {
      error = "the targets file " + shown + " lists more than " + std::to_string(kMostListedTargets) +
              " targets; at most that many are forecast in one run";
      return std::nullopt;
    }
    texts.push_back({shown + " line " + std::to_string(number), std::string(line.substr(start))});
  }
  return texts;
}

// The message of a failure without its "quivora: " and usage hint.
std::string FailureMessage(const CliResult& failure) {
  std::string message = failure.err;
  if (message.starts_with("quivora: ")) message.erase(0, 9);
  if (const std::size_t colon = message.find(": "); failure.status == kExitUsage && colon != std::string::npos) {
    message.erase(0, colon + 2);
  }
  if (const std::size_t tryLine = message.find("\nTry "); tryLine != std::string::npos) message.erase(tryLine + 1);
  return message;
}

// Distances in statute miles (the screens' unit) or kilometres: --units.
struct Units {
  bool km = false;
  const char* name() const { return km ? "km" : "mi"; }
  float Of(float miles) const { return km ? std::nearbyint(miles * 1.609344f) : miles; }
};

std::optional<Units> UnitsOption(std::string_view command, const Arguments& args,
                                 std::optional<CliResult>& failure) {
  const std::string value = args.Has("--units") ? args.Get("--units") : "mi";
  if (value == "mi" || value == "km") return Units{value == "km"};
  failure = Usage(command, "--units takes km or mi, not \"" + value + "\"");
  return std::nullopt;
}

// The whole date of the forecast, whose month and day are monthDay: that of
// --date YYYY-MM-DD, else the nearest such day to today. The space-weather
// files are read for it and the output names it.
CalendarDate ForecastDay(const Arguments& args, const CliContext& context, const std::string& monthDay) {
  if (args.Has("--date")) {
    if (std::optional<CalendarDate> iso = ParseIsoDate(args.Get("--date"))) return *iso;
  }
  return NearestDate(DateMonth(monthDay), DateDay(monthDay), context.today);
}

// The targets of a forecast run: each --to, the lines of --targets, every
// entry with --all. A wrong --to ends the run (the result is given back); a
// wrong line of a targets file is reported in failures and left out.
std::optional<CliResult> CollectTargets(std::string_view command, const Arguments& args, DataFiles& files,
                                        std::vector<TargetChoice>& targets, std::string& warnings,
                                        std::string& failures) {
  std::vector<TargetText> texts;
  if (args.Has("--to")) {
    for (const std::string& to : args.GetAll("--to")) texts.push_back({"", to});
  }
  if (args.Has("--targets")) {
    std::string error;
    std::optional<std::vector<TargetText>> listed = TargetsFile(args.Get("--targets"), error);
    if (!listed) return Failure(error);
    texts.insert(texts.end(), listed->begin(), listed->end());
  }
  for (const TargetText& text : texts) {
    TargetChoice target = ChooseTarget(command, "--to", text.text, args, files, warnings);
    if (target.failure && text.where.empty()) {
      // A --to that is wrong is wrong for the whole run, as for one target.
      target.failure->err = warnings + target.failure->err;
      return *target.failure;
    }
    if (target.failure) {
      failures += "quivora: " + text.where + ": " + FailureMessage(*target.failure);
      continue;
    }
    targets.push_back(std::move(target));
  }
  if (args.Has("--all")) {
    std::string error;
    const TargetTable* table = files.GetTargets(error, warnings);
    if (table == nullptr) return Failure(error);
    for (int i = 1; i <= table->count; ++i) {
      TargetChoice target;
      target.entry = table->entries[static_cast<std::size_t>(i)];
      target.matched = TargetKey(*table, i);
      targets.push_back(std::move(target));
    }
  }
  return std::nullopt;
}

// ---- forecast -----------------------------------------------------------------------

constexpr std::array<OptionRule, 18> kForecastOptions = {{
    {"--to", true, true}, {"--targets"}, {"--all", false}, {"--units"}, {"--target-utc-offset"}, {"--home"}, {"--utc-offset"}, {"--zone"}, {"--date"},
    {"--flux"}, {"--aindex"}, {"--solar", true, true}, {"--step"}, {"--format", true, false, "-f"}, {"--pick"}, {"--dir"}, {"--verbose", false},
    {"--now", false},
}};

// The common options and those of every output format.
std::vector<OptionRule> ForecastOptionRules() {
  std::vector<OptionRule> rules(kForecastOptions.begin(), kForecastOptions.end());
  for (const ForecastFormat& format : ForecastFormats()) {
    for (std::string_view name : format.options) {
      rules.push_back({name, true, false, name == "--out" ? "-o" : ""});
    }
  }
  return rules;
}

constexpr std::string_view kForecastHelp =
    "Usage: quivora forecast --to CALL_OR_PREFIX|LAT,LON [options]\n"
    "\n"
    "The day's propagation forecast from home to a target.\n"
    "\n"
    "  --to TARGET              a call sign or prefix of TARGETS.DAT, or a position;\n"
    "                           give it again for more targets in one run\n"
    "  --units UNITS            distances in mi (default) or km (table, text, grid\n"
    "                           and json)\n"
    "  --targets FILE           the targets, one a line (\"-\" reads standard input);\n"
    "                           a bad line is reported and the rest forecast\n"
    "  --all                    every target of TARGETS.DAT\n"
    "  --target-utc-offset H    the target's UTC offset in whole hours (local = UTC + H);\n"
    "                           for a position the default is round(-longitude/15) with\n"
    "                           west longitudes positive, so 75 W gives -5\n"
    "  --home LAT,LON           home position (default: DEFAULTS.DAT)\n"
    "  --utc-offset H           home UTC offset in hours, local = UTC + H (EST is -5);\n"
    "                           default: DEFAULTS.DAT, or with --home round(-longitude/15)\n"
    "  --zone NAME              time-zone name shown with local times; default:\n"
    "                           DEFAULTS.DAT, or with --utc-offset or --home UTC+H\n"
    "  --date MM-DD             forecast date (default: today): the nearest such day,\n"
    "                           at most six months away; YYYY-MM-DD names the year\n"
    "  --flux F                 solar flux, at least 65 (default: DEFAULTS.DAT)\n"
    "  --aindex A               A-index, 100 for unknown (default: DEFAULTS.DAT)\n"
    "  --solar FILE             the flux and A-index of the date from a saved\n"
    "                           space-weather product (27DO, WWV, DSD or DGD text);\n"
    "                           again for more, the newest issue wins; --flux and\n"
    "                           --aindex win over it; standard error says what it gave\n"
    "  --step H                 0.25, 0.5, 1, 2, 3 or 4: the graph's time steps\n"
    "                           (csv, json and png only); without it, local hours 0 to 24\n"
    "  -f, --format FORMAT      table (default), text, grid (the bands hour by hour),\n"
    "                           csv, json or png\n"
    "  --now                    text: end with the line of the bands open now and the\n"
    "                           next opening (grid and json always give them)\n"
    "  -o, --out FILE           png: the picture file to write\n"
    "  --monitor TYPE           png: ega43, ega25 (default), cgahi or cgalo, the graph\n"
    "                           screen of that monitor type\n"
    "  --pick N                 the N-th target when a prefix names several\n"
    "  --dir DIR                working folder with the data files (default: the\n"
    "                           program's working folder, see quivora --help)\n"
    "  --verbose                say on standard error which data files were used\n"
    "\n"
    "Positions are degrees, north and WEST positive (42.5,85.3 is 42.5 N 85.3 W),\n"
    "or with hemisphere letters: 42.5N,85.3W or 33S,151E, or Maidenhead locators\n"
    "(FN31, FN31pr, FN31pr27, FN31pr27ab: the square's centre; a broken one such\n"
    "as FN31yy is refused). prefix:FN31 forces a prefix.\n";

// The count of parts a batch of count targets is shared out in: several when
// there are enough to pay for starting threads (a whole-database run).
std::size_t PartsOf(std::size_t count) {
  constexpr std::size_t kPerThread = 64;  // fewer are done sooner than a thread starts
  constexpr std::size_t kMostThreads = 8;
  return std::max<std::size_t>(1, std::min({static_cast<std::size_t>(std::thread::hardware_concurrency()),
                                             kMostThreads, count / kPerThread}));
}

// The flux and A-index of the day from space-weather products, put where
// --flux or --aindex gave none: those named by --solar (note gets the line
// for standard error), or without --solar and --flux those saved in the
// working folder, as Make Forecast takes them (--verbose says what they
// gave). A result means: give it back.
std::optional<CliResult> SolarOption(const Arguments& args, const CliContext& context, const CalendarDate& day,
                                     std::optional<float>& flux, std::optional<float>& aIndex, std::string& note) {
  const auto take = [&](std::vector<SolarFile> solarFiles) {
    RefuseIssuedAfter(solarFiles, context.today);
    const SolarPick pick = PickSolarValues(solarFiles, day);
    SolarWorkingValues given;
    given.fluxTyped = flux.has_value();
    given.aIndexTyped = aIndex.has_value();
    float fileFlux = flux.value_or(0.0f), fileAIndex = aIndex.value_or(0.0f);
    // On the command line the operator's own values are --flux and --aindex.
    const std::string line =
        ApplySolarPick(pick, fileFlux, fileAIndex, given, {"--flux", "--aindex", "--flux and --aindex"});
    if (given.fluxPut) flux = fileFlux;
    if (given.aIndexPut) aIndex = fileAIndex;
    return "quivora: " + line + "\n";
  };
  if (args.Has("--solar")) {
    std::vector<SolarFile> solarFiles;
    for (const std::string& name : args.GetAll("--solar")) {
      const FileBytes read = ReadNamedFile(name, kMaxSolarProductBytes);
      if (!read.bytes) return Failure(ReadFailure("the space-weather file", name, read));
      solarFiles.push_back(ReadSolarFile(std::filesystem::path(name).filename().string(), *read.bytes));
    }
    note += take(std::move(solarFiles));
  } else if (!flux && (args.Has("--dir") || !context.builtInFile)) {
    std::vector<SolarFile> saved = LoadSolarFiles(args.Has("--dir") ? args.Get("--dir") : context.workDir);
    if (!saved.empty()) {
      const std::string line = take(std::move(saved));
      if (args.Has("--verbose")) note += line;
    }
  }
  return std::nullopt;
}

CliResult RunForecast(std::span<const std::string> rest, const CliContext& context) {
  constexpr std::string_view kCommand = "forecast";
  Arguments args = ParseArguments(rest, ForecastOptionRules());
  if (auto stop = CheckCommandStart(kCommand, args, kForecastHelp, "")) return *stop;
  if (!args.Has("--to") && !args.Has("--targets") && !args.Has("--all")) {
    return Usage(kCommand, "--to is required (or --targets FILE, or --all)");
  }

  std::string formatName = FormatOption(args, "table");
  const ForecastFormat* format = FindForecastFormat(formatName);
  if (format == nullptr) {
    std::string names;
    for (const ForecastFormat& f : ForecastFormats()) names += (names.empty() ? "" : ", ") + std::string(f.name);
    return Usage(kCommand, "--format takes " + names + ", not \"" + formatName + "\"");
  }
  FormatOptions formatOptions;
  for (const auto& [name, value] : args.values) {
    bool common = false, own = false;
    for (const OptionRule& rule : kForecastOptions) common = common || rule.name == name;
    for (std::string_view option : format->options) own = own || option == name;
    if (own) {
      formatOptions[name] = value.back();
    } else if (!common) {
      return Usage(kCommand, name + " does not go with --format " + formatName);
    }
  }

  std::optional<CliResult> failure;
  ForecastInputs in;
  std::optional<float> step;
  if (args.Has("--step")) {
    step = ParseStep(args.Get("--step"));
    if (!step) return Usage(kCommand, "--step takes 0.25, 0.5, 1, 2, 3 or 4, not \"" + args.Get("--step") + "\"");
    if (format->hourlyOnly) return Usage(kCommand, "--step goes with --format csv, json or png");
  }
  std::optional<Position> home;
  if (args.Has("--home") && !(home = HomeOption(kCommand, args, failure))) return *failure;
  std::optional<float> utcOffset, flux, aIndex;
  if (args.Has("--utc-offset") &&
      !(utcOffset = NumberOption(kCommand, args, "--utc-offset", -24.0f, 24.0f, failure))) {
    return *failure;
  }
  if (args.Has("--flux") && !(flux = NumberOption(kCommand, args, "--flux", 65.0f, 99999.0f, failure))) {
    return *failure;
  }
  if (args.Has("--aindex") && !(aIndex = NumberOption(kCommand, args, "--aindex", 0.0f, 99999.0f, failure))) {
    return *failure;
  }
  std::optional<std::int16_t> targetOffset;
  if (args.Has("--target-utc-offset")) {
    std::optional<int> h = ParseInteger(args.Get("--target-utc-offset"));
    if (!h || *h < -24 || *h > 24) {
      return Usage(kCommand, "--target-utc-offset takes whole hours from -24 to 24, not \"" +
                                 args.Get("--target-utc-offset") + "\"");
    }
    targetOffset = static_cast<std::int16_t>(*h);
  }
  std::optional<std::string> zone;
  if (args.Has("--zone")) {
    zone = args.Get("--zone");
    for (char c : *zone) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return Usage(kCommand, "--zone holds a control character");
    }
  }
  std::string folderNote;
  DataFiles files = FilesFor(args, context, folderNote);
  // Today is the date at the forecast's home: its clock as given, or that of
  // a home given by its longitude, else DEFAULTS.DAT's.
  const CliContext dated =
      utcOffset ? AtHome(context, utcOffset)
      : home    ? AtHome(context, static_cast<float>(OffsetFromLongitude(home->longitude)))
                : Dated(context, files);
  std::optional<std::string> date = DateOption(kCommand, args, dated, failure);
  if (!date) return *failure;
  const CalendarDate forecastDay = ForecastDay(args, dated, *date);
  std::string solarNote;
  if (auto bad = SolarOption(args, dated, forecastDay, flux, aIndex, solarNote)) return *bad;

  if (args.Has("--now") && format->name != "text") {
    return Usage(kCommand, "--now goes with --format text (grid and json always say what is open now)");
  }

  std::optional<Units> units = UnitsOption(kCommand, args, failure);
  if (!units) return *failure;
  if (units->km && (format->name == "csv" || format->name == "png")) {
    return Usage(kCommand, "--units km goes with --format table, text, grid or json (" + std::string(format->name) +
                               " gives no distance)");
  }

  std::string warnings = solarNote + folderNote;
  std::vector<TargetChoice> targets;
  std::string failures;
  if (auto stop = CollectTargets(kCommand, args, files, targets, warnings, failures)) return *stop;
  if (targets.size() > 1 && format->name == "png") {
    return Usage(kCommand, "--format png draws one target; give one --to");
  }
  if (targetOffset) {
    for (TargetChoice& target : targets) target.entry->utcOffset = *targetOffset;
  }
  if (targets.empty()) {
    CliResult r = Failure("no target to forecast");
    r.err = warnings + failures + r.err;
    return r;
  }

  // A home given on the command line is not the home of DEFAULTS.DAT: its
  // clock follows its longitude unless --utc-offset says otherwise, and a
  // clock not from DEFAULTS.DAT is named by its offset unless --zone names it.
  if (home && !utcOffset) utcOffset = static_cast<float>(OffsetFromLongitude(home->longitude));
  if (utcOffset && !zone) zone = ZoneNameOf(*utcOffset);
  if (!home || !utcOffset || !zone || !flux || !aIndex) {
    std::string error;
    const Settings* settings = files.GetSettings(error);
    if (settings == nullptr) return Failure(error);
    if (!home) home = Position{settings->latitude, settings->longitude};
    if (!utcOffset) utcOffset = settings->utcOffset;
    if (!zone) zone = settings->timeZoneName;
    if (!flux) flux = settings->solarFlux;
    if (!aIndex) aIndex = settings->aIndex;
  }
  in.homeLatitude = home->latitude;
  in.homeLongitude = home->longitude;
  in.utcOffset = *utcOffset;
  in.timeZoneName = *zone;
  in.date = *date;
  in.flux = *flux;
  in.aIndex = *aIndex;
  // The licence class marks the grid's bands and leaves out of "open now"
  // what the class may not use; without DEFAULTS.DAT nothing is marked.
  int licenceClass = 0;
  if (format->name == "grid" || format->name == "json" || args.Has("--now")) {
    std::string ignored;
    if (const Settings* settings = files.GetSettings(ignored)) licenceClass = settings->licenceClass;
  }

  // Each target's forecast and its text are its own: a batch goes in blocks,
  // each shared out in parts among threads that live for the whole run (each
  // allocating from a heap of its own, the C library's arenas, so that no
  // allocation waits for another thread's). A block's texts are written in
  // the targets' order before the next is begun, so a batch of any length
  // holds one block's texts at most.
  const bool batch =
      args.Has("--targets") || args.Has("--all") || (args.Has("--to") && args.GetAll("--to").size() > 1);
  const bool oneDocument = format->name == "json" && batch;
  const bool csv = format->name == "csv";
  struct Part {
    std::string out;             // the texts: the first whole, the others without the header (csv)
    std::size_t headerSize = 0;  // csv: the header at its start
    std::size_t texts = 0;
    std::string failures;  // targets whose forecast holds a value that is not a number
    std::optional<FormatResult> failed;
  };
  const auto forecastInto = [&](Part& mine, std::size_t first, std::size_t end) {
    for (std::size_t i = first; i < end; ++i) {
      const TargetChoice& target = targets[i];
      ForecastReport report = ComputeForecast(in, *target.entry, step);
      report.targetKey = target.fromPosition ? target.entry->label : target.matched;
      report.year = forecastDay.year;
      report.kilometres = units->km;
      report.licenceClass = licenceClass;
      report.utcNow = context.utcNow;
      report.nowLine = args.Has("--now");
      if (!AllFinite(report)) {
        mine.failures += "quivora: " + report.targetKey +
                         ": the forecast for this path gave a value that is not a number; nothing is printed\n";
        continue;
      }
      if (oneDocument) {
        mine.out += mine.texts++ > 0 ? ",\n    " : "";
        AppendForecastJsonLine(mine.out, report);
        continue;
      }
      if (mine.failed) continue;
      FormatResult rendered = format->render(report, formatOptions);
      if (!rendered.error.empty()) {
        mine.failed = std::move(rendered);
        continue;
      }
      if (mine.texts++ == 0) {
        mine.out = std::move(rendered.out);
        if (csv) mine.headerSize = mine.out.find('\n') + 1;
      } else if (csv) {
        // One header for the whole run: each row carries its target.
        mine.out.append(rendered.out, rendered.out.find('\n') + 1);
      } else {
        mine.out += '\n';
        mine.out += rendered.out;
      }
    }
  };
  std::string out;
  bool written = false;  // a text (or the csv header, or the document's start) is out
  const auto emit = [&](std::string_view text) {
    if (context.writeOut) {
      context.writeOut(text);
    } else {
      out.append(text);
    }
  };
  constexpr std::size_t kBlock = 512;
  const std::size_t blocks = (targets.size() + kBlock - 1) / kBlock;
  std::vector<Part> parts(PartsOf(targets.size()));
  // The part's share of the block: blocks and parts as even as whole targets allow.
  const auto share = [&](std::size_t block, std::size_t part, std::size_t& first, std::size_t& end) {
    const std::size_t from = targets.size() * block / blocks;
    const std::size_t count = targets.size() * (block + 1) / blocks - from;
    first = from + count * part / parts.size();
    end = from + count * (part + 1) / parts.size();
  };
  // The helpers work a block while this thread works its own share; this
  // thread then writes the block, and the helpers go on to the next.
  std::barrier computed(static_cast<std::ptrdiff_t>(parts.size()));
  std::barrier released(static_cast<std::ptrdiff_t>(parts.size()));
  bool stop = false;
  std::vector<std::jthread> helpers;
  for (std::size_t part = 1; part < parts.size(); ++part) {
    helpers.emplace_back([&, part] {
      for (std::size_t block = 0; block < blocks; ++block) {
        std::size_t first = 0;
        std::size_t end = 0;
        share(block, part, first, end);
        forecastInto(parts[part], first, end);
        computed.arrive_and_wait();
        released.arrive_and_wait();
        if (stop) return;
      }
    });
  }
  for (std::size_t block = 0; block < blocks; ++block) {
    std::size_t first = 0;
    std::size_t end = 0;
    share(block, 0, first, end);
    forecastInto(parts[0], first, end);
    computed.arrive_and_wait();
    for (const Part& part : parts) failures += part.failures;
    std::optional<CliResult> refused;
    for (const Part& part : parts) {
      if (part.failed && !written && !refused) {
        refused = part.failed->usageError ? Usage(kCommand, part.failed->error) : Failure(part.failed->error);
        refused->err = warnings + failures + refused->err;
      } else if (part.failed && !refused) {
        failures += "quivora: " + part.failed->error + "\n";
      }
    }
    for (Part& part : parts) {
      if (!refused && part.texts > 0) {
        if (oneDocument) {
          // Several targets: one document, a forecast a line.
          emit(written ? ",\n    " : "{\n  \"schema\": 1,\n  \"forecasts\": [\n    ");
          emit(part.out);
        } else if (!written) {
          emit(part.out);
        } else if (csv) {
          emit(std::string_view(part.out).substr(part.headerSize));
        } else {
          emit("\n");
          emit(part.out);
        }
        written = true;
      }
      part.out.clear();
      part.texts = 0;
      part.failures.clear();
      part.failed.reset();
    }
    stop = refused.has_value();
    released.arrive_and_wait();
    if (refused) return *refused;
  }
  if (oneDocument) emit(written ? "\n  ]\n}\n" : "{\n  \"schema\": 1,\n  \"forecasts\": [\n  ]\n}\n");
  CliResult result = Output(std::move(out));
  result.err = warnings + failures;
  if (!failures.empty()) result.status = kExitFailure;
  return result;
}

// ---- path ---------------------------------------------------------------------------

constexpr std::array<OptionRule, 7> kPathOptions = {{
    {"--to"}, {"--units"}, {"--home"}, {"--format", true, false, "-f"}, {"--pick"}, {"--dir"}, {"--verbose", false},
}};

constexpr std::string_view kPathHelp =
    "Usage: quivora path --to CALL_OR_PREFIX|LAT,LON [--home LAT,LON] [--format text|csv|json]\n"
    "\n"
    "Short-path and long-path distance (statute miles) and bearing (degrees from\n"
    "true north) from home to a target.\n"
    "\n"
    "  --to TARGET      a call sign or prefix of TARGETS.DAT, or a position\n"
    "  --units UNITS    mi (statute miles, as the screens; the default) or km\n"
    "  --home LAT,LON   home position (default: DEFAULTS.DAT)\n"
    "  -f, --format FORMAT\n"
    "                   text (default), csv or json\n"
    "  --pick N         the N-th target when a prefix names several\n"
    "  --dir DIR        working folder with the data files (default: the program's\n"
    "                   working folder, see quivora --help)\n"
    "  --verbose        say on standard error which data files were used\n"
    "\n"
    "Positions are degrees, north and WEST positive (42.5,85.3 is 42.5 N 85.3 W),\n"
    "or with hemisphere letters: 42.5N,85.3W or 33S,151E, or Maidenhead locators\n"
    "(FN31, FN31pr, FN31pr27, FN31pr27ab: the square's centre; a broken one such\n"
    "as FN31yy is refused). prefix:FN31 forces a prefix.\n";

CliResult RunPath(std::span<const std::string> rest, const CliContext& context) {
  constexpr std::string_view kCommand = "path";
  Arguments args = ParseArguments(rest, kPathOptions);
  if (auto stop = CheckCommandStart(kCommand, args, kPathHelp, "--to")) return *stop;
  std::string format = FormatOption(args, "text");
  if (auto bad = CheckFormatName(kCommand, format, {"text", "csv", "json"})) return *bad;
  std::optional<CliResult> failure;
  std::optional<Position> home;
  if (args.Has("--home") && !(home = HomeOption(kCommand, args, failure))) return *failure;
  std::optional<Units> units = UnitsOption(kCommand, args, failure);
  if (!units) return *failure;

  std::string warnings;
  DataFiles files = FilesFor(args, context, warnings);
  TargetChoice target = ChooseTarget(kCommand, "--to", args.Get("--to"), args, files, warnings);
  if (target.failure) {
    target.failure->err = warnings + target.failure->err;
    return *target.failure;
  }
  if (!home) {
    std::string error;
    const Settings* settings = files.GetSettings(error);
    if (settings == nullptr) return Failure(error);
    home = Position{settings->latitude, settings->longitude};
  }
  PathResult shortPath = ShortPath(home->latitude, home->longitude, target.entry->latitude,
                                   target.entry->longitude);
  PathResult longPath = LongPath(shortPath);
  for (float v : {shortPath.distance, shortPath.bearing, longPath.distance, longPath.bearing}) {
    if (!std::isfinite(v)) return Failure("the path gave a value that is not a number; nothing is printed");
  }
  std::string out;
  if (format == "text" && units->km) {
    out = FormatUsing("Short Path: ##,### km @ ### degrees", {units->Of(shortPath.distance), shortPath.bearing}) +
          "\n" +
          FormatUsing("Long Path:  ##,### km @ ### degrees", {units->Of(longPath.distance), longPath.bearing}) +
          "\n";
  } else if (format == "text") {
    out = ShortPathLine(shortPath) + "\n" + LongPathLine(shortPath) + "\n";
  } else if (format == "csv") {
    out = "distance,bearing,long_distance,long_bearing\n" + ShortestFloat(units->Of(shortPath.distance)) + "," +
          ShortestFloat(shortPath.bearing) + "," + ShortestFloat(units->Of(longPath.distance)) + "," +
          ShortestFloat(longPath.bearing) + "\n";
  } else {
    Json doc;
    doc["target"] = {{"label", JsonText(TrimmedLabel(target.entry->label))},
                     {"latitude", target.entry->latitude},
                     {"longitude", target.entry->longitude}};
    doc["home"] = {{"latitude", home->latitude}, {"longitude", home->longitude}};
    doc["distance"] = units->Of(shortPath.distance);
    doc["bearing"] = shortPath.bearing;
    doc["longDistance"] = units->Of(longPath.distance);
    doc["longBearing"] = longPath.bearing;
    doc["units"] = units->name();
    out = JsonLayout(doc);
  }
  CliResult result = Output(out);
  result.err = warnings;
  return result;
}

// ---- sun ------------------------------------------------------------------------------

constexpr std::array<OptionRule, 6> kSunOptions = {{
    {"--at"}, {"--date"}, {"--format", true, false, "-f"}, {"--pick"}, {"--dir"}, {"--verbose", false},
}};

constexpr std::string_view kSunHelp =
    "Usage: quivora sun --at CALL_OR_PREFIX|LAT,LON [--date MM-DD] [--format text|csv|json]\n"
    "\n"
    "Sunrise and sunset in UTC at a place. Where the sun does not rise or set\n"
    "that day, the times read \"none\".\n"
    "\n"
    "  --at PLACE       a call sign or prefix of TARGETS.DAT, or a position\n"
    "  --date MM-DD     the date (default: today)\n"
    "  -f, --format FORMAT\n"
    "                   text (default), csv or json\n"
    "  --pick N         the N-th target when a prefix names several\n"
    "  --dir DIR        working folder with the data files (default: the program's\n"
    "                   working folder, see quivora --help)\n"
    "  --verbose        say on standard error which data files were used\n"
    "\n"
    "Positions are degrees, north and WEST positive (42.5,85.3 is 42.5 N 85.3 W),\n"
    "or with hemisphere letters: 42.5N,85.3W or 33S,151E, or Maidenhead locators\n"
    "(FN31, FN31pr, FN31pr27, FN31pr27ab: the square's centre; a broken one such\n"
    "as FN31yy is refused). prefix:FN31 forces a prefix.\n";

CliResult RunSun(std::span<const std::string> rest, const CliContext& context) {
  constexpr std::string_view kCommand = "sun";
  Arguments args = ParseArguments(rest, kSunOptions);
  if (auto stop = CheckCommandStart(kCommand, args, kSunHelp, "--at")) return *stop;
  std::string format = FormatOption(args, "text");
  if (auto bad = CheckFormatName(kCommand, format, {"text", "csv", "json"})) return *bad;
  std::optional<CliResult> failure;
  std::string warnings;
  DataFiles files = FilesFor(args, context, warnings);
  std::optional<std::string> date = DateOption(kCommand, args, Dated(context, files), failure);
  if (!date) return *failure;

  TargetChoice place = ChooseTarget(kCommand, "--at", args.Get("--at"), args, files, warnings);
  if (place.failure) {
    place.failure->err = warnings + place.failure->err;
    return *place.failure;
  }
  std::optional<SunTimesResult> sun =
      SunTimes(place.entry->latitude, place.entry->longitude, DateMonth(*date), DateDay(*date));
  if (sun && (!std::isfinite(sun->rise) || !std::isfinite(sun->set))) {
    return Failure("the sun times gave a value that is not a number; nothing is printed");
  }
  std::string rise = sun ? sun->riseText : "none";
  std::string set = sun ? sun->setText : "none";
  std::string out;
  if (format == "text") {
    out = sun ? SunTimesLine(*sun) + "\n" : "Sunrise: none   Sunset: none\n";
  } else if (format == "csv") {
    out = "sunrise,sunset,rise_hours,set_hours\n" + rise + "," + set + "," +
          (sun ? ShortestFloat(sun->rise) : "") + "," + (sun ? ShortestFloat(sun->set) : "") + "\n";
  } else {
    Json doc;
    doc["place"] = {{"label", JsonText(TrimmedLabel(place.entry->label))},
                    {"latitude", place.entry->latitude},
                    {"longitude", place.entry->longitude}};
    doc["date"] = JsonText(*date);
    doc["sunrise"] = JsonText(rise);
    doc["sunset"] = JsonText(set);
    doc["riseHours"] = sun ? Json(sun->rise) : Json(nullptr);
    doc["setHours"] = sun ? Json(sun->set) : Json(nullptr);
    out = JsonLayout(doc);
  }
  CliResult result = Output(out);
  result.err = warnings;
  return result;
}

// ---- map --------------------------------------------------------------------------------

constexpr std::array<OptionRule, 10> kMapOptions = {{
    {"--band"}, {"--at"}, {"--date"}, {"--flux"}, {"--aindex"}, {"--solar", true, true},
    {"--format", true, false, "-f"}, {"--out", true, false, "-o"}, {"--dir"}, {"--verbose", false},
}};

constexpr std::string_view kMapHelp =
    "Usage: quivora map --band BAND [--at TIME] [--format geojson|csv|png] [options]\n"
    "\n"
    "The band map: one band's state (best, open, marginal, absorbed or closed, as\n"
    "the grid format judges it) from home to every target of TARGETS.DAT at one\n"
    "hour, with the hour's HPF, MUF, FOT and LUF.\n"
    "\n"
    "  --band BAND      160, 80, 60, 40, 30, 20, 17, 15, 12, 10 or 6 (or 20m ...)\n"
    "  --at TIME        a UTC time as YYYY-MM-DDTHH:MMZ, or a home local time HHMM\n"
    "                   of the working date (default: now)\n"
    "  --date MM-DD     the working date of --at HHMM (default: today)\n"
    "  --flux F         solar flux, at least 65 (default: DEFAULTS.DAT)\n"
    "  --aindex A       A-index, 100 for unknown (default: DEFAULTS.DAT)\n"
    "  --solar FILE     the flux and A-index of the date from a saved space-weather\n"
    "                   product, as for quivora forecast\n"
    "  -f, --format FORMAT\n"
    "                   geojson (default): a FeatureCollection, a Point per target\n"
    "                   (its coordinates east positive, as GeoJSON has them); csv:\n"
    "                   one row per target, longitudes WEST positive as elsewhere;\n"
    "                   png: the World > Band Map screen, 640 x 350\n"
    "  -o, --out FILE   png: the picture file to write (\"-\": standard output)\n"
    "  --dir DIR        working folder with the data files (default: the program's\n"
    "                   working folder, see quivora --help)\n"
    "  --verbose        say on standard error which data files were used\n";

// The band of --band: "20" or "20m" (kGridBands' keys).
std::optional<int> BandOption(const std::string& text) {
  for (int b = 0; b < kGridBandCount; ++b) {
    const std::string_view key = kGridBands[static_cast<std::size_t>(b)].key;
    if (text == key || text == key.substr(0, key.size() - 1)) return b;
  }
  return std::nullopt;
}

// The moment of a map as the forecasts count it: home local time on a home date.
struct MapMoment {
  int year = 0;
  std::string date;  // mm-dd
  float local = 0.0f;
};

std::string TwoDigitText(int value) {
  return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

// Local time and date at home of a UTC minute count (minutes since 1970).
MapMoment MomentOfUtcMinutes(std::int64_t utcMinutes, float utcOffset) {
  using namespace std::chrono;
  const std::int64_t local = utcMinutes + std::llround(static_cast<double>(utcOffset) * 60.0);
  const std::int64_t dayNumber = local >= 0 ? local / 1440 : -((1439 - local) / 1440);
  const year_month_day ymd{sys_days{days{dayNumber}}};
  MapMoment moment;
  moment.year = static_cast<int>(ymd.year());
  moment.date = TwoDigitText(static_cast<int>(static_cast<unsigned>(ymd.month()))) + "-" +
                TwoDigitText(static_cast<int>(static_cast<unsigned>(ymd.day())));
  moment.local = static_cast<float>(local - dayNumber * 1440) / 60.0f;
  return moment;
}

// The UTC time of a moment, seconds since 1970.
std::int64_t MomentUtcSeconds(const MapMoment& moment, float utcOffset) {
  using namespace std::chrono;
  const sys_days day{std::chrono::year{moment.year} / DateMonth(moment.date) / DateDay(moment.date)};
  const std::int64_t localMinutes = static_cast<std::int64_t>(day.time_since_epoch().count()) * 1440 +
                                    std::llround(static_cast<double>(moment.local) * 60.0);
  return (localMinutes - std::llround(static_cast<double>(utcOffset) * 60.0)) * 60;
}

// --at: "2026-12-21T18:00Z" (UTC; the Z may be left out) or "1800" / "18:00"
// (home local time on the working date). Nothing when it is neither.
std::optional<MapMoment> MomentOption(const std::string& text, const std::string& workingDate, int year,
                                      float utcOffset) {
  const auto digits = [&](std::size_t at, std::size_t count) -> std::optional<int> {
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  const bool utc = text.size() >= 16 && text.size() <= 17 && text[10] == 'T' && text[13] == ':' &&
                   (text.size() == 16 || text[16] == 'Z' || text[16] == 'z');
  if (utc) {
    const std::optional<CalendarDate> day = ParseIsoDate(std::string_view(text).substr(0, 10));
    const std::optional<int> hours = digits(11, 2);
    const std::optional<int> minutes = digits(14, 2);
    if (!day || !hours || !minutes || *hours > 23 || *minutes > 59) return std::nullopt;
    using namespace std::chrono;
    const sys_days when{std::chrono::year{day->year} / day->month / day->day};
    const std::int64_t utcMinutes = static_cast<std::int64_t>(when.time_since_epoch().count()) * 1440 +
                                    *hours * 60 + *minutes;
    return MomentOfUtcMinutes(utcMinutes, utcOffset);
  }
  const bool colon = text.size() == 5 && text[2] == ':';
  if (text.size() != 4 && !colon) return std::nullopt;
  const std::optional<int> hours = digits(0, 2);
  const std::optional<int> minutes = digits(colon ? 3 : 2, 2);
  if (!hours || !minutes || *hours > 23 || *minutes > 59) return std::nullopt;
  return MapMoment{year, workingDate, static_cast<float>(*hours) + static_cast<float>(*minutes) / 60.0f};
}

CliResult RunMap(std::span<const std::string> rest, const CliContext& context) {
  constexpr std::string_view kCommand = "map";
  Arguments args = ParseArguments(rest, kMapOptions);
  if (auto stop = CheckCommandStart(kCommand, args, kMapHelp, "--band")) return *stop;
  const std::string format = FormatOption(args, "geojson");
  if (auto bad = CheckFormatName(kCommand, format, {"geojson", "csv", "png"})) return *bad;
  if ((format == "png") != args.Has("--out")) {
    return Usage(kCommand, format == "png" ? "--format png needs --out FILE" : "--out goes with --format png");
  }
  const std::optional<int> band = BandOption(args.Get("--band"));
  if (!band) {
    return Usage(kCommand, "--band takes 160, 80, 60, 40, 30, 20, 17, 15, 12, 10 or 6, not \"" +
                               args.Get("--band") + "\"");
  }
  std::optional<CliResult> failure;
  std::optional<float> flux, aIndex;
  if (args.Has("--flux") && !(flux = NumberOption(kCommand, args, "--flux", 65.0f, 99999.0f, failure))) {
    return *failure;
  }
  if (args.Has("--aindex") && !(aIndex = NumberOption(kCommand, args, "--aindex", 0.0f, 99999.0f, failure))) {
    return *failure;
  }
  std::string warnings;
  DataFiles files = FilesFor(args, context, warnings);
  const CliContext dated = Dated(context, files);
  std::optional<std::string> date = DateOption(kCommand, args, dated, failure);
  if (!date) return *failure;
  const bool localAt = args.Has("--at") && args.Get("--at").find('T') == std::string::npos;
  if (args.Has("--date") && !localAt) return Usage(kCommand, "--date goes with --at HHMM, a local time");

  std::string error;
  const Settings* settings = files.GetSettings(error);
  if (settings == nullptr) return Failure(error);
  const TargetTable* table = files.GetTargets(error, warnings);
  if (table == nullptr) return Failure(error);

  std::optional<MapMoment> moment =
      args.Has("--at") ? MomentOption(args.Get("--at"), *date, ForecastDay(args, dated, *date).year, settings->utcOffset)
                       : MomentOfUtcMinutes(context.utcNow / 60 - (context.utcNow % 60 < 0 ? 1 : 0),
                                            settings->utcOffset);
  if (!moment) {
    return Usage(kCommand, "--at takes a UTC time as YYYY-MM-DDTHH:MMZ or a local time as HHMM, not \"" +
                               args.Get("--at") + "\"");
  }
  const CalendarDate mapDay{moment->year, DateMonth(moment->date), DateDay(moment->date)};
  if (auto bad = SolarOption(args, dated, mapDay, flux, aIndex, warnings)) return *bad;
  ForecastInputs in;
  in.homeLatitude = settings->latitude;
  in.homeLongitude = settings->longitude;
  in.utcOffset = settings->utcOffset;
  in.timeZoneName = settings->timeZoneName;
  in.date = moment->date;
  in.flux = flux.value_or(settings->solarFlux);
  in.aIndex = aIndex.value_or(settings->aIndex);
  const BandMap map = MakeBandMap(in, *table, UtHour(moment->local, in.utcOffset));
  const std::string utc = UtcTimeText(moment->year, moment->date, moment->local, in.utcOffset);
  const auto b = static_cast<std::size_t>(*band);

  std::string out;
  if (format == "png") {
    // The screen itself, drawn on a console of its own in the EGA mode.
    HeadlessBackend backend;
    Console con(backend);
    RunState state(con);
    state.settings = *settings;
    state.settings.monitorEga43 = 0;
    state.settings.monitorEga25 = -1;
    state.homeLatitude = in.homeLatitude;
    state.homeLongitude = in.homeLongitude;
    state.forecastFlux = in.flux;
    state.forecastAIndex = in.aIndex;
    state.targetTable = *table;
    const std::optional<std::string> pixelsBytes = files.FileBytesOf("PIXELS.DAT");
    const PixelsResult pixels = ParsePixels(pixelsBytes.value_or(""));
    if (!pixels.rows) return Failure(WithFolderHint(pixels.error.empty() ? "cannot read PIXELS.DAT" : pixels.error));
    state.pixelLatitudes = *pixels.rows;
    const std::optional<std::string> pictureBytes = files.FileBytesOf("worldmap.pic");
    const std::optional<std::vector<std::uint8_t>> picture =
        pictureBytes ? DecodeMapPicture(*pictureBytes) : std::nullopt;
    if (!picture) return Failure("cannot read the map picture worldmap.pic");
    BandMapView view;
    view.band = *band;
    view.utcSeconds = MomentUtcSeconds(*moment, in.utcOffset);
    DrawBandMap(state, view, picture);
    const std::vector<std::uint8_t> bytes = EncodeScreenPng(con);
    if (bytes.empty()) return Failure("cannot encode the picture");
    const std::string_view picturePng(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    CliResult result;
    if (args.Get("--out") == "-") {
      result.out = std::string(picturePng);
    } else if (std::string written = WriteFileAtomic(args.Get("--out"), picturePng); !written.empty()) {
      return Failure(written);
    }
    result.err = warnings;
    return result;
  }
  if (format == "csv") {
    out = "key,label,latitude,longitude,state,hpf,muf,fot,luf,utc\n";
    const auto quoted = [](const std::string& text) {
      return text.find_first_of(",\"") == std::string::npos ? text : "\"" + text + "\"";
    };
    for (const BandMapPoint& point : map.points) {
      const TargetEntry& e = table->entries[static_cast<std::size_t>(point.target)];
      out += quoted(Cp437ToUtf8(TargetKey(*table, point.target))) + "," + quoted(Cp437ToUtf8(TrimmedLabel(e.label))) +
             "," + ShortestFloat(e.latitude) + "," + ShortestFloat(e.longitude) + "," +
             std::string(BandStateWord(point.states[b])) + "," + ShortestFloat(point.hour.hpf) + "," +
             ShortestFloat(point.hour.muf) + "," + ShortestFloat(point.hour.fot) + "," +
             ShortestFloat(point.hour.luf) + "," + utc + "\n";
    }
  } else {
    Json features = Json::array();
    for (const BandMapPoint& point : map.points) {
      const TargetEntry& e = table->entries[static_cast<std::size_t>(point.target)];
      Json geometry = {{"type", "Point"}, {"coordinates", Json::array({0.0f - e.longitude, e.latitude})}};
      Json properties = {{"key", JsonText(TargetKey(*table, point.target))},
                         {"label", JsonText(TrimmedLabel(e.label))},
                         {"state", std::string(BandStateWord(point.states[b]))},
                         {"hpf", point.hour.hpf},
                         {"muf", point.hour.muf},
                         {"fot", point.hour.fot},
                         {"luf", point.hour.luf},
                         {"utc", utc}};
      features.push_back({{"type", "Feature"}, {"geometry", std::move(geometry)}, {"properties", std::move(properties)}});
    }
    Json doc;
    doc["type"] = "FeatureCollection";
    doc["band"] = std::string(kGridBands[b].key);
    doc["utc"] = utc;
    doc["home"] = {{"type", "Point"}, {"coordinates", Json::array({0.0f - in.homeLongitude, in.homeLatitude})}};
    doc["open"] = WorkableCount(map, *band);
    doc["features"] = std::move(features);
    out = JsonLayout(doc);
  }
  CliResult result = Output(out);
  result.err = warnings;
  return result;
}

// ---- prefix -----------------------------------------------------------------------------

constexpr std::array<OptionRule, 3> kPrefixOptions = {{
    {"--format", true, false, "-f"}, {"--dir"}, {"--verbose", false},
}};

constexpr std::string_view kPrefixHelp =
    "Usage: quivora prefix CALL [--format text|json]\n"
    "\n"
    "The targets of TARGETS.DAT that a call sign or prefix finds: the longest key\n"
    "that begins it, as the \"Enter callsign/prefix\" dialogs search, after reading\n"
    "a portable call for its place (EA8/DL1ABC: EA8, W1AW/KH6: KH6, W1AW/6: W6,\n"
    "HK3JJH/0M: HK0M, DL1ABC/P and 4S7CGM/AVR: the call), and it shows how it read\n"
    "the call and the key it found. K1KW/MM and K1KW/AM name no country (exit 1).\n"
    "A Maidenhead locator (JO62qm) shows its square; a text shaped like one that\n"
    "breaks its rules (FN31yy) is refused with the rule (exit 2); prefix:FN31\n"
    "searches it as a prefix. A call the country file lists one by one (3Y0J,\n"
    "VP8PJ, GB22GD) is found first in EXACT.DAT, when the working folder has it,\n"
    "before any locator reading.\n"
    "Latitudes are north positive, longitudes WEST positive, UTC offsets with\n"
    "local = UTC + offset.\n"
    "\n"
    "  -f, --format FORMAT\n"
    "                   text (default) or json\n"
    "  --dir DIR        working folder with the data files (default: the program's\n"
    "                   working folder, see quivora --help)\n"
    "  --verbose        say on standard error which data files were used\n";

CliResult RunPrefix(std::span<const std::string> rest, const CliContext& context) {
  constexpr std::string_view kCommand = "prefix";
  Arguments args = ParseArguments(rest, kPrefixOptions);
  if (!args.error.empty()) return Usage(kCommand, args.error);
  if (args.help) return Output(std::string(kPrefixHelp));
  if (args.positional.size() != 1) return Usage(kCommand, "give one call sign or prefix");
  std::string format = FormatOption(args, "text");
  if (auto bad = CheckFormatName(kCommand, format, {"text", "json"})) return *bad;
  const std::string& given = args.positional[0];
  std::string prefix;
  for (char c : ForcedPrefix(given).value_or(given)) {
    if (c != ' ') prefix += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  if (prefix.empty()) return Usage(kCommand, "give one call sign or prefix");
  const std::string typed = prefix;

  std::string error, warnings;
  DataFiles files = FilesFor(args, context, warnings);
  TypedTarget target;
  const TargetTable* table = files.GetTargets(error, warnings);
  if (table != nullptr) {
    std::string exactProblem;
    target = ReadTypedTarget(*table, given, &files.GetExactCalls(warnings), &exactProblem);
    if (!exactProblem.empty()) warnings += "quivora: " + exactProblem + "\n";
  } else if (std::optional<LocatorCentre> locator = ForcedPrefix(given) ? std::nullopt : ParseLocator(given)) {
    // A locator names its square without a TARGETS.DAT as well.
    target.position = LocatorTarget(*locator);
  } else {
    return Failure(error);
  }
  std::optional<CliResult> refused;
  if (TargetOfItsOwn(target) != nullptr) {
    // Found: a square, or an exact call's target of its own.
  } else if (target.brokenLocator) {
    refused = Usage(kCommand, target.refusal);
  } else if (!target.refusal.empty()) {
    refused = Failure(target.refusal);
  } else if (target.match.first < 0) {
    refused = Failure("can't find prefix \"" + typed + "\" in TARGETS.DAT");
  }
  if (refused) {
    refused->err = warnings + refused->err;
    return *refused;
  }
  const CallMatch& match = target.match;
  const std::optional<TargetEntry>& square = target.position;
  std::vector<const TargetEntry*> found;
  if (const TargetEntry* own = TargetOfItsOwn(target)) found.push_back(own);
  for (int i = match.first; table != nullptr && i >= 1 && i <= match.last; ++i) {
    found.push_back(&table->entries[static_cast<std::size_t>(i)]);
  }
  const std::string readAs = square ? square->label : match.search;
  const std::string rule = TypedTargetRule(target);
  prefix = match.matched;
  std::string out;
  if (format == "text") {
    // Fixed columns: the 37-character label, then latitude, longitude and UTC offset.
    auto pad = [](const std::string& text, std::size_t width) {
      return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
    };
    out = "Read as: " + Cp437ToUtf8(readAs) + " (" + rule + ")\n";
    if (!square) out += "Matched: " + Cp437ToUtf8(prefix) + "\n";
    out += std::string("Label").append(32, ' ') + pad("Lat", 5) + pad("Lon", 8) + pad("UTC", 6) + "\n";
    // A square's centre to the hundredth of a degree, about a kilometre.
    auto degrees = [&](float value) { return ShortestFloat(square ? std::round(value * 100.0f) / 100.0f : value); };
    for (const TargetEntry* e : found) {
      std::string label = e->label;
      label.resize(37, ' ');
      out += Cp437ToUtf8(label) + pad(degrees(e->latitude), 5) + pad(degrees(e->longitude), 8) +
             pad(std::to_string(e->utcOffset), 6) + "\n";
    }
  } else {
    Json entries = Json::array();
    for (const TargetEntry* e : found) {
      entries.push_back({{"label", JsonText(TrimmedLabel(e->label))},
                         {"latitude", e->latitude},
                         {"longitude", e->longitude},
                         {"utcOffset", e->utcOffset}});
    }
    Json doc;
    doc["typed"] = JsonText(typed);
    doc["readAs"] = JsonText(readAs);
    doc["rule"] = rule;
    doc["matched"] = square ? Json(nullptr) : JsonText(prefix);
    doc["entries"] = std::move(entries);
    out = JsonLayout(doc);
  }
  CliResult result = Output(out);
  result.err = warnings;
  return result;
}

}  // namespace

std::string MainHelpText() {
  return "Usage: quivora [options]\n"
         "       quivora --init DIR\n"
         "       quivora --headless --keys FILE [--dump FILE] [--dump-attrs FILE] [options]\n"
         "       quivora forecast|path|sun|prefix|map|targets|solar ... (each has --help)\n"
         "\n"
         "Quivora, the HF propagation forecaster. Without a subcommand it runs the\n"
         "interactive program in the terminal, with the data files of the working folder.\n"
         "\n"
         "  --init DIR          create DIR and copy the shipped data files into it\n"
         "                      (files that already exist are left alone)\n"
         "  --dir DIR           working folder; without it, the first of: QUIVORA_DIR,\n"
         "                      the current folder if it holds DEFAULTS.DAT, TARGETS.DAT\n"
         "                      or PIXELS.DAT, $XDG_DATA_HOME/quivora (default\n"
         "                      ~/.local/share/quivora), ~/quivora. With none, the\n"
         "                      program sets up the first of those two, and the\n"
         "                      subcommands read the built-in data\n"
         "  --mono, /B          monochrome menu colours (so does a non-empty NO_COLOR)\n"
         "  --adapter N         emulate display adapter N (1 mono, 2 Hercules, 3 CGA,\n"
         "                      4 EGA mono, 5 EGA colour, 6 VGA mono, 7 VGA colour,\n"
         "                      8 MCGA mono, 9 MCGA colour); also QUIVORA_ADAPTER=N\n"
         "  --date YYYY-MM-DD   fix today's date (reproducible runs and bug reports);\n"
         "                      YYYY-MM-DDTHH:MM fixes the clock as well, in UTC\n"
         "  --printer SINK      where printing goes: a file to append printer codes to,\n"
         "                      \"|command\" for a raw print queue, pdf:FILE (each print\n"
         "                      a page of that PDF), lp or lp:QUEUE (a PDF page to\n"
         "                      CUPS); also QUIVORA_PRINTER (default: LPT1.PRN in the\n"
         "                      working folder)\n"
         "  --window            run in a desktop window (SDL2) instead of the terminal;\n"
         "                      also QUIVORA_BACKEND=window\n"
         "  --lines             every screen as plain lines, answered a line at a time,\n"
         "                      for screen readers and braille displays; also\n"
         "                      QUIVORA_LINES=1, and chosen by itself when TERM=dumb\n"
         "  --headless          run on a key script instead of a terminal; --keys FILE\n"
         "                      is the script (\"-\" reads standard input), --dump FILE\n"
         "                      receives the final screen as text (default: standard\n"
         "                      output), --dump-attrs FILE its colours\n"
         "  -h, --help          this text\n"
         "  -V, --version       the version\n"
         "\n"
         "Subcommands:\n"
         "  forecast   the day's forecast to a target (table, text, grid, csv, json, png)\n"
         "  path       short- and long-path distance and bearing\n"
         "  sun        sunrise and sunset in UTC\n"
         "  prefix     the targets a call sign or prefix finds\n"
         "  map        one band's state to every target at one hour (geojson, csv, png)\n"
         "  targets    rebuild TARGETS.DAT from a country file (cty.dat)\n"
         "  solar      the day's flux and A-index; fetches the space-weather products\n"
         "\n"
         "Positions are degrees with north and WEST positive (42.5,85.3 is 42.5 N 85.3 W),\n"
         "or with hemisphere letters (42.5N,85.3W, 33S,151E), or Maidenhead locators\n"
         "(FN31, FN31pr). Exit status: 0 done,\n"
         "1 a run-time failure (missing data file, unknown prefix), 2 a usage error.\n";
}

CliResult RunCli(std::span<const std::string> args, const CliContext& context) {
  if (args.empty()) return Failure("no subcommand");
  std::span<const std::string> rest = args.subspan(1);
  if (args[0] == "forecast") return RunForecast(rest, context);
  if (args[0] == "path") return RunPath(rest, context);
  if (args[0] == "sun") return RunSun(rest, context);
  if (args[0] == "prefix") return RunPrefix(rest, context);
  if (args[0] == "map") return RunMap(rest, context);
  if (args[0] == "targets") return RunTargets(rest, context);
  if (args[0] == "solar") return RunSolar(rest, context);
  return Usage(args[0], "unknown subcommand");
}

}  // namespace quivora
