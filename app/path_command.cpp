#include "app/path_command.h"

#include <cmath>
#include <string>

#include "app/command_inputs.h"
#include "app/output_format.h"
#include "console/number_format.h"
#include "engine/geometry.h"
#include "world/screens/distance_bearing.h"

namespace quivora {

namespace {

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
    "as FN31yy is refused). prefix:FN31 forces a prefix. JSON gives positions as\n"
    "ISO 6709 has them, north and EAST positive.\n";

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

const Subcommand kPathCommand = {"path", "short- and long-path distance and bearing", RunPath};

}  // namespace quivora
