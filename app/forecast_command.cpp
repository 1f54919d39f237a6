#include "app/forecast_command.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/batch_threads.h"
#include "app/command_inputs.h"
#include "app/forecast_output.h"
#include "app/output_format.h"
#include "engine/forecast_run.h"
#include "world/typed_target.h"

namespace quivora {

namespace {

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
    "as FN31yy is refused). prefix:FN31 forces a prefix. JSON gives positions as\n"
    "ISO 6709 has them, north and EAST positive.\n";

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
  if (auto bad = SolarOption(args, forecastDay, flux, aIndex, solarNote)) return *bad;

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
  // JSON is one document whatever the count of targets.
  const bool oneDocument = format->name == "json";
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
    std::vector<Json> forecasts;
    for (Part& part : parts) {
      for (Json& object : part.objects) forecasts.push_back(std::move(object));
    }
    // Nothing when no forecast could be written: the failures say why.
    if (!forecasts.empty()) out = ForecastJsonDocument(std::move(forecasts));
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

}  // namespace

const Subcommand kForecastCommand = {"forecast", "the day's forecast to a target (table, text, grid, csv, json, png)", RunForecast};

}  // namespace quivora
