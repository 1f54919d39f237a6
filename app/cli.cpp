#include "app/cli.h"

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "app/forecast_output.h"
#include "app/option_table.h"
#include "app/working_folder.h"
#include "app/output_format.h"
#include "app/targets_command.h"
#include "console/cp437.h"
#include "console/number_format.h"
#include "console/text_file.h"
#include "engine/geometry.h"
#include "engine/solar_files.h"
#include "shell/settings.h"
#include "world/distance_bearing.h"
#include "world/locator.h"
#include "world/sun.h"
#include "world/sun_screens.h"
#include "world/call_match.h"
#include "world/targets.h"
#include "world/typed_target.h"

namespace quivora {

CliResult Usage(std::string_view command, const std::string& message) {
  CliResult r;
  r.status = kExitUsage;
  r.err = "quivora " + std::string(command) + ": " + message + "\nTry 'quivora " +
          std::string(command) + " --help'.\n";
  return r;
}

CliResult Failure(const std::string& message) {
  CliResult r;
  r.status = kExitFailure;
  r.err = "quivora: " + message + "\n";
  return r;
}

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

 private:
  std::string dir_;
  CliContext::BuiltInFiles builtIn_;
  std::optional<Settings> settings_;
  std::optional<TargetTable> targets_;
};

// The data files a subcommand reads: its own --dir, else the program's
// working folder (or the built-in files). --verbose says which.
DataFiles FilesFor(const Arguments& args, const CliContext& context, std::string& notes) {
  DataFiles files = args.Has("--dir") ? DataFiles(args.Get("--dir"), {})
                                      : DataFiles(context.workDir, context.builtInFile);
  if (args.Has("--verbose")) notes += "quivora: data files from " + files.Source() + "\n";
  return files;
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
  // "prefix:FN31" is a prefix even where it looks like a locator; a locator
  // and a position need no TARGETS.DAT.
  const std::optional<std::string_view> forced = ForcedPrefix(text);
  if (!forced) {
    if (std::optional<LocatorCentre> locator = ParseLocator(text)) {
      choice.entry = LocatorTarget(*locator);
      choice.fromPosition = true;
      return choice;
    }
  }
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
    choice.failure = Failure(error);
    return choice;
  }
  const std::string typed = prefix;
  const TypedTarget target = ReadTypedTarget(*table, text);
  if (target.brokenLocator) {
    choice.failure = Usage(command, target.refusal);
    return choice;
  }
  if (!target.refusal.empty()) {
    choice.failure = Failure(target.refusal);
    return choice;
  }
  const CallMatch& match = target.match;
  prefix = match.matched;
  const std::int16_t first = match.first, last = match.last;
  if (first < 0) {
    choice.failure = Failure("can't find prefix \"" + typed + "\" in TARGETS.DAT");
    return choice;
  }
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

// One prefix, call or position a line; blank lines and lines starting with
// "#" are left out. "-" is standard input.
std::optional<std::vector<TargetText>> TargetsFile(const std::string& name) {
  std::optional<std::string> bytes;
  if (name == "-") {
    std::ostringstream in;
    in << std::cin.rdbuf();
    bytes = in.str();
  } else {
    bytes = ReadFileBytes(name);
  }
  if (!bytes) return std::nullopt;
  std::vector<TargetText> texts;
  std::istringstream lines(*bytes);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    texts.push_back({(name == "-" ? std::string("standard input") : name) + " line " + std::to_string(number),
                     line.substr(start)});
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
    std::optional<std::vector<TargetText>> listed = TargetsFile(args.Get("--targets"));
    if (!listed) return Failure("cannot read the targets file " + args.Get("--targets"));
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
    "  --units UNITS            json: distances in mi (default) or km\n"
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

// Runs work(part, first, end) for `parts` consecutive ranges of 0 .. count - 1,
// the first here and the others on threads of their own.
void ForEachPart(std::size_t count, std::size_t parts,
                 const std::function<void(std::size_t, std::size_t, std::size_t)>& work) {
  const auto run = [&](std::size_t part) { work(part, count * part / parts, count * (part + 1) / parts); };
  if (parts == 1) {
    run(0);
    return;
  }
  // One heap for all: a heap of each thread's own would be fresh pages to fault in.
  mallopt(M_ARENA_MAX, 1);
  std::vector<std::jthread> helpers;
  for (std::size_t part = 1; part < parts; ++part) helpers.emplace_back(run, part);
  run(0);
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
  std::optional<std::string> date = DateOption(kCommand, args, context, failure);
  if (!date) return *failure;
  const CalendarDate forecastDay = ForecastDay(args, context, *date);
  std::string solarNote;
  if (args.Has("--solar")) {
    std::vector<SolarFile> solarFiles;
    for (const std::string& name : args.GetAll("--solar")) {
      const FileBytes read = ReadDataFile(name);
      if (!read.bytes) return Failure("cannot read the space-weather file " + name);
      solarFiles.push_back(ReadSolarFile(std::filesystem::path(name).filename().string(), *read.bytes));
    }
    const SolarPick pick = PickSolarValues(solarFiles, forecastDay);
    SolarWorkingValues given;
    given.fluxTyped = flux.has_value();
    given.aIndexTyped = aIndex.has_value();
    float fileFlux = flux.value_or(0.0f), fileAIndex = aIndex.value_or(0.0f);
    // On the command line the operator's own values are --flux and --aindex.
    const std::string line =
        ApplySolarPick(pick, fileFlux, fileAIndex, given, {"--flux", "--aindex", "--flux and --aindex"});
    if (given.fluxPut) flux = fileFlux;
    if (given.aIndexPut) aIndex = fileAIndex;
    solarNote = "quivora: " + line + "\n";
  }

  if (args.Has("--now") && format->name != "text") {
    return Usage(kCommand, "--now goes with --format text (grid and json always say what is open now)");
  }

  std::optional<Units> units = UnitsOption(kCommand, args, failure);
  if (!units) return *failure;
  if (units->km && format->name != "json") {
    return Usage(kCommand, "--units km goes with --format json (the table and text screens show miles)");
  }

  std::string warnings = solarNote;
  DataFiles files = FilesFor(args, context, warnings);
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

  // Each target's forecast and its text are its own: a large batch is shared
  // out in parts, each worked through on a thread of its own and kept in the
  // targets' order; a forecast is dropped as soon as its text is written.
  const bool batch =
      args.Has("--targets") || args.Has("--all") || (args.Has("--to") && args.GetAll("--to").size() > 1);
  const bool oneDocument = format->name == "json" && batch;
  struct Part {
    std::string out;       // the texts: the first whole, the others without the header (csv)
    std::string header;    // csv: the header at its start
    std::string failures;  // targets whose forecast holds a value that is not a number
    std::optional<FormatResult> failed;
    std::vector<Json> objects;  // json: one document of them all
  };
  std::vector<Part> parts(PartsOf(targets.size()));
  ForEachPart(targets.size(), parts.size(), [&](std::size_t part, std::size_t first, std::size_t end) {
    Part& mine = parts[part];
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
        mine.objects.push_back(ForecastJsonObject(report));
        continue;
      }
      if (mine.failed) continue;
      FormatResult rendered = format->render(report, formatOptions);
      if (!rendered.error.empty()) {
        mine.failed = std::move(rendered);
        continue;
      }
      if (mine.out.empty()) {
        // Room for the part's texts at once (the first part's for the run's).
        mine.out = std::move(rendered.out);
        mine.out.reserve(mine.out.size() * ((part == 0 ? targets.size() : end) - i) + mine.out.size() / 2);
        if (format->name == "csv") mine.header = mine.out.substr(0, mine.out.find('\n') + 1);
      } else if (format->name == "csv") {
        // One header for the whole run: each row carries its target.
        mine.out.append(rendered.out, rendered.out.find('\n') + 1);
      } else {
        mine.out += '\n';
        mine.out += rendered.out;
      }
    }
  });
  for (const Part& part : parts) failures += part.failures;
  for (const Part& part : parts) {
    if (part.failed) {
      CliResult r = part.failed->usageError ? Usage(kCommand, part.failed->error) : Failure(part.failed->error);
      r.err = warnings + failures + r.err;
      return r;
    }
  }
  std::string out;
  if (oneDocument) {
    // Several targets: one document, a forecast a line.
    Json doc;
    doc["schema"] = 1;
    doc["forecasts"] = Json::array();
    for (Part& part : parts) {
      for (Json& object : part.objects) doc["forecasts"].push_back(std::move(object));
    }
    out = JsonLayout(doc);
  } else {
    // Each part's texts begin with the header (csv); the run has it once.
    for (Part& part : parts) {
      if (part.out.empty()) continue;
      if (out.empty()) {
        out = std::move(part.out);
      } else if (format->name == "csv") {
        out.append(part.out, part.header.size());
      } else {
        out += '\n';
        out += part.out;
      }
    }
  }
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
  std::optional<std::string> date = DateOption(kCommand, args, context, failure);
  if (!date) return *failure;

  std::string warnings;
  DataFiles files = FilesFor(args, context, warnings);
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
    "searches it as a prefix.\n"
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
  // A locator names its square, with or without a TARGETS.DAT.
  std::optional<TargetEntry> square;
  if (!ForcedPrefix(given)) {
    if (std::optional<LocatorCentre> locator = ParseLocator(given)) square = LocatorTarget(*locator);
  }
  const TargetTable* table = nullptr;
  TypedTarget target;
  if (!square) {
    table = files.GetTargets(error, warnings);
    if (table == nullptr) return Failure(error);
    target = ReadTypedTarget(*table, given);
    std::optional<CliResult> refused;
    if (target.brokenLocator) {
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
  }
  const CallMatch& match = target.match;
  std::vector<const TargetEntry*> found;
  if (square) found.push_back(&*square);
  for (int i = match.first; table != nullptr && i <= match.last; ++i) {
    found.push_back(&table->entries[static_cast<std::size_t>(i)]);
  }
  const std::string readAs = square ? square->label : match.search;
  const std::string rule = square ? "Maidenhead locator: the square's centre" : CallReadingText(match);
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
         "       quivora forecast|path|sun|prefix|targets ... (each has --help)\n"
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
         "  --printer SINK      where printing goes: a file to append to, or \"|command\"\n"
         "                      for a print queue; also QUIVORA_PRINTER (default:\n"
         "                      LPT1.PRN in the working folder)\n"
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
         "  targets    rebuild TARGETS.DAT from a country file (cty.dat)\n"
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
  if (args[0] == "targets") return RunTargets(rest, context);
  return Usage(args[0], "unknown subcommand");
}

}  // namespace quivora
