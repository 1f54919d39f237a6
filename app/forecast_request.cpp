#include "app/forecast_request.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "app/option_table.h"
#include "app/options.h"
#include "world/typed_target.h"

namespace quivora {

namespace {

// The command's options, those of its formats (--out, --monitor) among them.
constexpr std::array<OptionRule, 20> kForecastOptions = {{
    {"--to", true, true, {}, "TARGET",
     "a call sign or prefix of TARGETS.DAT, or a position; give it again for more targets in one run"},
    {"--units", true, false, {}, "UNITS", "distances in mi (default) or km (table, text, grid and json)"},
    {"--targets", true, false, {}, "FILE",
     "the targets, one a line (\"-\" reads standard input); a bad line is reported and the rest forecast"},
    {"--all", false, false, {}, {}, "every target of TARGETS.DAT"},
    {"--target-utc-offset", true, false, {}, "H",
     "the target's UTC offset in whole hours (local = UTC + H); for a position the default is "
     "round(-longitude/15) with west longitudes positive, so 75 W gives -5"},
    {"--home", true, false, {}, "LAT,LON", "home position (default: DEFAULTS.DAT)"},
    {"--utc-offset", true, false, {}, "H",
     "home UTC offset in hours, local = UTC + H (EST is -5); default: DEFAULTS.DAT, or with --home "
     "round(-longitude/15)"},
    {"--zone", true, false, {}, "NAME",
     "time-zone name shown with local times; default: DEFAULTS.DAT, or with --utc-offset or --home UTC+H"},
    {"--date", true, false, {}, "MM-DD",
     "forecast date (default: today): the nearest such day, at most six months away; YYYY-MM-DD names the year"},
    {"--flux", true, false, {}, "F", "solar flux, at least 65 (default: DEFAULTS.DAT)"},
    {"--aindex", true, false, {}, "A", "A-index, 100 for unknown (default: DEFAULTS.DAT)"},
    {"--solar", true, true, {}, "FILE",
     "the flux and A-index of the date from a saved space-weather product (27DO, WWV, DSD or DGD text); again "
     "for more, the newest issue wins; --flux and --aindex win over it; standard error says what it gave"},
    {"--step", true, false, {}, "H",
     "0.25, 0.5, 1, 2, 3 or 4: the graph's time steps (csv, json and png only); without it, local hours 0 to 24"},
    {"--format", true, false, "-f", "FORMAT",
     "table (default), text, grid (the bands hour by hour), csv, json or png"},
    {"--now", false, false, {}, {},
     "text: end with the line of the bands open now and the next opening (grid and json always give them)"},
    {"--out", true, false, "-o", "FILE", "png: the picture file to write"},
    {"--monitor", true, false, {}, "TYPE",
     "png: ega43, ega25 (default), cgahi or cgalo, the graph screen of that monitor type"},
    kPickOption,
    kDirOption,
    kVerboseOption,
}};

constexpr std::string_view kCommand = "forecast";

// Several values for one run, each with its usage error: a result means give it back.
struct ForecastValues {
  std::optional<Position> home;
  std::optional<float> utcOffset, flux, aIndex;
  std::optional<std::int16_t> targetOffset;
  std::optional<std::string> zone;
  std::optional<std::string> date;
};

// The format and its own options; another format's option is a usage error.
std::optional<CliResult> ReadFormat(const Arguments& args, ForecastRequest& request) {
  const std::string formatName = FormatOption(args, "table");
  request.format = FindForecastFormat(formatName);
  if (request.format == nullptr) {
    std::string names;
    for (const ForecastFormat& f : ForecastFormats()) names += (names.empty() ? "" : ", ") + std::string(f.name);
    return Usage(kCommand, "--format takes " + names + ", not \"" + formatName + "\"");
  }
  for (const auto& [name, value] : args.values) {
    bool common = true, own = false;
    for (const ForecastFormat& f : ForecastFormats()) {
      for (std::string_view option : f.options) common = common && option != name;
    }
    for (std::string_view option : request.format->options) own = own || option == name;
    if (own) {
      request.formatOptions[name] = value.back();
    } else if (!common) {
      return Usage(kCommand, name + " does not go with --format " + formatName);
    }
  }
  return std::nullopt;
}

// The formats that take what `takes` says, as "csv, json or png".
std::string FormatsThat(bool ForecastFormat::*takes) {
  std::vector<std::string_view> names;
  for (const ForecastFormat& f : ForecastFormats()) {
    if (f.*takes) names.push_back(f.name);
  }
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) list += i + 1 == names.size() ? " or " : ", ";
    list += names[i];
  }
  return list;
}

std::optional<CliResult> ReadValues(const Arguments& args, const CliContext& context, DataFiles& files,
                                    ForecastRequest& request, ForecastValues& v) {
  std::optional<CliResult> failure;
  const ForecastFormat& format = *request.format;
  if (args.Has("--step")) {
    request.step = ParseStep(args.Get("--step"));
    if (!request.step) {
      return Usage(kCommand, "--step takes 0.25, 0.5, 1, 2, 3 or 4, not \"" + args.Get("--step") + "\"");
    }
    if (!format.takesStep) return Usage(kCommand, "--step goes with --format " + FormatsThat(&ForecastFormat::takesStep));
  }
  if (args.Has("--home") && !(v.home = HomeOption(kCommand, args, failure))) return failure;
  if (args.Has("--utc-offset") &&
      !(v.utcOffset = NumberOption(kCommand, args, "--utc-offset", -24.0f, 24.0f, failure))) {
    return failure;
  }
  if (args.Has("--flux") && !(v.flux = NumberOption(kCommand, args, "--flux", 65.0f, 99999.0f, failure))) {
    return failure;
  }
  if (args.Has("--aindex") && !(v.aIndex = NumberOption(kCommand, args, "--aindex", 0.0f, 99999.0f, failure))) {
    return failure;
  }
  if (args.Has("--target-utc-offset")) {
    std::optional<int> h = ParseInteger(args.Get("--target-utc-offset"));
    if (!h || *h < -24 || *h > 24) {
      return Usage(kCommand, "--target-utc-offset takes whole hours from -24 to 24, not \"" +
                                 args.Get("--target-utc-offset") + "\"");
    }
    v.targetOffset = static_cast<std::int16_t>(*h);
  }
  if (args.Has("--zone")) {
    v.zone = args.Get("--zone");
    for (char c : *v.zone) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return Usage(kCommand, "--zone holds a control character");
    }
  }
  // Today is the date at the forecast's home: its clock as given, or that of
  // a home given by its longitude, else DEFAULTS.DAT's.
  const CliContext dated = v.utcOffset ? AtHome(context, v.utcOffset)
                           : v.home    ? AtHome(context, static_cast<float>(OffsetFromLongitude(v.home->longitude)))
                                       : Dated(context, files);
  v.date = DateOption(kCommand, args, dated, failure);
  if (!v.date) return failure;
  const CalendarDate forecastDay = ForecastDay(args, dated, *v.date);
  request.year = forecastDay.year;
  if (auto bad = SolarOption(args, dated, forecastDay, v.flux, v.aIndex, request.warnings)) return bad;

  request.nowLine = args.Has("--now");
  if (request.nowLine && !format.takesNow) {
    return Usage(kCommand, "--now goes with --format " + FormatsThat(&ForecastFormat::takesNow) +
                               " (grid and json always say what is open now)");
  }
  std::optional<Units> units = UnitsOption(kCommand, args, failure);
  if (!units) return failure;
  request.kilometres = units->km;
  if (units->km && !format.takesKilometres) {
    return Usage(kCommand, "--units km goes with --format " + FormatsThat(&ForecastFormat::takesKilometres) + " (" +
                               std::string(format.name) + " gives no distance)");
  }
  return std::nullopt;
}

// The values the command line left out, from DEFAULTS.DAT. A home given on
// the command line is not the home of DEFAULTS.DAT: its clock follows its
// longitude unless --utc-offset says otherwise, and a clock not from
// DEFAULTS.DAT is named by its offset unless --zone names it.
std::optional<CliResult> FillInputs(ForecastValues& v, DataFiles& files, const Arguments& args,
                                    ForecastRequest& request) {
  if (v.home && !v.utcOffset) v.utcOffset = static_cast<float>(OffsetFromLongitude(v.home->longitude));
  if (v.utcOffset && !v.zone) v.zone = ZoneNameOf(*v.utcOffset);
  if (!v.home || !v.utcOffset || !v.zone || !v.flux || !v.aIndex) {
    std::string error;
    const Settings* settings = files.GetSettings(error);
    if (settings == nullptr) return Failure(error);
    if (!v.home) v.home = Position{settings->latitude, settings->longitude};
    if (!v.utcOffset) v.utcOffset = settings->utcOffset;
    if (!v.zone) v.zone = settings->timeZoneName;
    if (!v.flux) v.flux = settings->solarFlux;
    if (!v.aIndex) v.aIndex = settings->aIndex;
  }
  ForecastInputs& in = request.inputs;
  in.homeLatitude = v.home->latitude;
  in.homeLongitude = v.home->longitude;
  in.utcOffset = *v.utcOffset;
  in.timeZoneName = *v.zone;
  in.date = *v.date;
  in.flux = *v.flux;
  in.aIndex = *v.aIndex;
  // The licence class marks the grid's bands and leaves out of "open now"
  // what the class may not use; without DEFAULTS.DAT nothing is marked.
  if (request.format->usesLicenceClass || args.Has("--now")) {
    std::string ignored;
    if (const Settings* settings = files.GetSettings(ignored)) request.licenceClass = settings->licenceClass;
  }
  return std::nullopt;
}

}  // namespace

std::span<const OptionRule> ForecastOptions() { return kForecastOptions; }

ForecastRequestRead ReadForecastRequest(std::span<const std::string> rest, const CliContext& context) {
  ForecastRequestRead read;
  const auto stop = [&](CliResult result) {
    read.stop = std::move(result);
    return read;
  };
  Arguments args = ParseArguments(rest, kForecastOptions);
  if (!args.error.empty()) return stop(Usage(kCommand, args.error));
  if (args.help) {
    read.help = true;
    return read;
  }
  if (!args.positional.empty()) return stop(Usage(kCommand, "unexpected argument \"" + args.positional[0] + "\""));
  if (!args.Has("--to") && !args.Has("--targets") && !args.Has("--all")) {
    return stop(Usage(kCommand, "--to is required (or --targets FILE, or --all)"));
  }
  ForecastRequest request;
  ForecastValues values;
  if (auto bad = ReadFormat(args, request)) return stop(*bad);
  std::string folderNote;  // --verbose: after the --solar line
  DataFiles files = FilesFor(args, context, folderNote);
  if (auto bad = ReadValues(args, context, files, request, values)) return stop(*bad);
  request.warnings += folderNote;
  if (auto bad = CollectTargets(kCommand, args, files, request.targets, request.warnings, request.failures)) {
    return stop(*bad);
  }
  if (request.targets.size() > 1 && request.format->oneTarget) {
    return stop(Usage(kCommand, "--format " + std::string(request.format->name) + " draws one target; give one --to"));
  }
  if (values.targetOffset) {
    for (TargetChoice& target : request.targets) target.entry->utcOffset = *values.targetOffset;
  }
  if (request.targets.empty()) {
    CliResult r = Failure("no target to forecast");
    r.err = request.warnings + request.failures + r.err;
    return stop(r);
  }
  if (auto bad = FillInputs(values, files, args, request)) return stop(*bad);
  read.request = std::move(request);
  return read;
}

}  // namespace quivora
