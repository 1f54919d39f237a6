#include "app/path_command.h"

#include <cmath>
#include <string>

#include "app/command_inputs.h"
#include "app/output_format.h"
#include "base/number_format.h"
#include "engine/geometry.h"
#include "world/screens/distance_bearing.h"

namespace quivora {

namespace {

constexpr std::array<OptionRule, 7> kPathOptions = {{
    {"--to", true, false, {}, "TARGET", "a call sign or prefix of TARGETS.DAT, or a position"},
    {"--units", true, false, {}, "UNITS", "mi (statute miles, as the screens; the default) or km"},
    {"--home", true, false, {}, "LAT,LON", "home position (default: DEFAULTS.DAT)"},
    {"--format", true, false, "-f", "FORMAT", "text (default), csv or json"},
    kPickOption,
    kDirOption,
    kVerboseOption,
}};

CliResult RunPath(std::span<const std::string> rest, const CliContext& context) {
  constexpr std::string_view kCommand = "path";
  Arguments args = ParseArguments(rest, kPathOptions);
  if (auto stop = CheckCommandStart(kPathCommand, args, "--to")) return *stop;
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
    const std::string unit = units->name();
    out = "distance_" + unit + ",bearing,long_distance_" + unit + ",long_bearing\n" + ShortestFloat(units->Of(shortPath.distance)) + "," +
          ShortestFloat(shortPath.bearing) + "," + ShortestFloat(units->Of(longPath.distance)) + "," +
          ShortestFloat(longPath.bearing) + "\n";
  } else {
    Json doc;
    doc["schema"] = kSubcommandSchema;
    doc["target"] = {{"label", JsonText(TrimmedLabel(target.entry->label))},
                     {"latitude", target.entry->latitude},
                     {"longitude", EastLongitude(target.entry->longitude)}};
    doc["home"] = {{"latitude", home->latitude}, {"longitude", EastLongitude(home->longitude)}};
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

}  // namespace

const Subcommand kPathCommand = {
    .name = "path",
    .summary = "short- and long-path distance and bearing",
    .usage = "path --to CALL_OR_PREFIX|LAT,LON [--home LAT,LON] [--format text|csv|json]",
    .about = "Short-path and long-path distance (statute miles) and bearing (degrees from\n"
             "true north) from home to a target.\n",
    .options = kPathOptions,
    .notes = kPositionsNote,
    .run = RunPath,
};

}  // namespace quivora
