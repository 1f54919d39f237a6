#include "app/command_inputs.h"

#include <cmath>
#include <filesystem>

#include "app/output_format.h"
#include "app/working_folder.h"
#include "base/cp437.h"
#include "base/text_file.h"
#include "engine/forecast.h"
#include "engine/solar_files.h"
#include "world/call_match.h"
#include "world/exact_calls.h"
#include "world/locator.h"
#include "world/sun.h"
#include "world/typed_target.h"

namespace quivora {

CliResult Output(std::string text) {
  CliResult r;
  r.out = std::move(text);
  return r;
}

std::string TrimmedLabel(std::string label) {
  label.erase(label.find_last_not_of(' ') + 1);
  return label;
}

std::string DataFiles::Source() const {
  return builtIn_ ? "the built-in data (no working folder found)" : dir_;
}

const Settings* DataFiles::GetSettings(std::string& error) {
  if (!settings_) {
    SettingsResult loaded = builtIn_ ? ParseSettings(builtIn_("DEFAULTS.DAT").value_or("")) : LoadSettings(dir_);
    if (!loaded.settings) {
      error = loaded.error.empty() ? "cannot read DEFAULTS.DAT in " + dir_ : WithFolderHint(loaded.error);
      return nullptr;
    }
    settings_ = std::move(loaded.settings);
  }
  return &*settings_;
}

std::optional<std::string> DataFiles::FileBytesOf(std::string_view name) const {
  if (builtIn_) return builtIn_(name);
  const FileBytes read = ReadDataFile(ResolveCaseless(dir_, std::string(name)));
  return read.bytes;
}

const TargetTable* DataFiles::GetTargets(std::string& error, std::string& warnings) {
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

// The data files a subcommand reads: its own --dir, else the program's
// working folder (or the built-in files). --verbose says which.
const ExactCalls& DataFiles::GetExactCalls(std::string& warnings) {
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

DataFiles FilesFor(const Arguments& args, const CliContext& context, std::string& notes) {
  DataFiles files = args.Has("--dir") ? DataFiles(args.Get("--dir"), {})
                                      : DataFiles(context.workDir, context.builtInFile);
  if (args.Has("--verbose")) notes += "quivora: data files from " + files.Source() + "\n";
  return files;
}

// "UTC", "UTC+1", "UTC-5", "UTC+10.5".
CliContext Dated(const CliContext& context, DataFiles& files) {
  std::string ignored;
  const Settings* settings = context.todayAtHome ? files.GetSettings(ignored) : nullptr;
  return AtHome(context, settings != nullptr ? std::optional<float>(settings->utcOffset) : std::nullopt);
}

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
std::optional<CliResult> CheckCommandStart(const Subcommand& command, const Arguments& args,
                                           std::string_view required) {
  if (!args.error.empty()) return Usage(command.name, args.error);
  if (args.help) return Output(HelpText(command));
  if (!args.positional.empty()) {
    return Usage(command.name, "unexpected argument \"" + args.positional[0] + "\"");
  }
  if (!required.empty() && !args.Has(std::string(required))) {
    return Usage(command.name, std::string(required) + " is required");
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

namespace {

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
// "#" are left out. "-" is standard input.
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

}  // namespace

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
      // A file by its name, as the program names the ones it finds; a pipe
      // or device (<(...) is /dev/fd/63) by its path, or it would be "63".
      std::error_code ec;
      const bool plain = std::filesystem::is_regular_file(name, ec);
      solarFiles.push_back(
          ReadSolarFile(plain ? std::filesystem::path(name).filename().string() : name, *read.bytes));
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

}  // namespace quivora
