#include "app/sun_command.h"

#include <chrono>
#include <cmath>
#include <string>

#include "app/command_inputs.h"
#include "app/output_format.h"
#include "base/calendar.h"
#include "world/screens/sun_screens.h"
#include "world/sun.h"

namespace quivora {

namespace {

constexpr std::array<OptionRule, 6> kSunOptions = {{
    {"--at", true, false, {}, "PLACE", "a call sign or prefix of TARGETS.DAT, or a position"},
    {"--date", true, false, {}, "MM-DD", "the date (default: today): the nearest such day, at most six months "
                                         "away; YYYY-MM-DD names the year"},
    {"--format", true, false, "-f", "FORMAT", "text (default), csv or json"},
    kPickOption,
    kDirOption,
    kVerboseOption,
}};

// "2027-01-03T07:12Z" of a sun time in hours of the day's UTC clock (below 0
// or from 24 on: the day before or after), its clock as the text shows it.
std::string SunIsoTime(const CalendarDate& day, float hours, const std::string& hhmm) {
  using namespace std::chrono;
  const long minutes = std::lround(static_cast<double>(hours) * 60.0);
  const long shift = minutes >= 0 ? minutes / 1440 : -((1439 - minutes) / 1440);
  const year_month_day when{sys_days{std::chrono::year{day.year} / day.month / day.day} + days{shift}};
  const CalendarDate date{static_cast<int>(when.year()), static_cast<int>(static_cast<unsigned>(when.month())),
                          static_cast<int>(static_cast<unsigned>(when.day()))};
  return IsoDate(date) + "T" + hhmm.substr(0, 2) + ":" + hhmm.substr(2, 2) + "Z";
}

CliResult RunSun(std::span<const std::string> rest, const CliContext& context) {
  constexpr std::string_view kCommand = "sun";
  Arguments args = ParseArguments(rest, kSunOptions);
  if (auto stop = CheckCommandStart(kSunCommand, args, "--at")) return *stop;
  std::string format = FormatOption(args, "text");
  if (auto bad = CheckFormatName(kCommand, format, {"text", "csv", "json"})) return *bad;
  std::optional<CliResult> failure;
  std::string warnings;
  DataFiles files = FilesFor(args, context, warnings);
  const CliContext dated = Dated(context, files);
  std::optional<std::string> date = DateOption(kCommand, args, dated, failure);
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
  // Scripts get the date with its year and the times as ISO-8601 UTC; no
  // time where the sun does not rise or set.
  const CalendarDate day = ForecastDay(args, dated, *date);
  const std::string rise = sun ? SunIsoTime(day, sun->rise, sun->riseText) : "";
  const std::string set = sun ? SunIsoTime(day, sun->set, sun->setText) : "";
  std::string out;
  if (format == "text") {
    out = sun ? SunTimesLine(*sun) + "\n" : "Sunrise: none   Sunset: none\n";
  } else if (format == "csv") {
    out = "date,sunrise,sunset,rise_hours,set_hours\n" + IsoDate(day) + "," + rise + "," + set + "," +
          (sun ? ShortestFloat(sun->rise) : "") + "," + (sun ? ShortestFloat(sun->set) : "") + "\n";
  } else {
    Json doc;
    doc["schema"] = kSubcommandSchema;
    doc["place"] = {{"label", JsonText(TrimmedLabel(place.entry->label))},
                    {"latitude", place.entry->latitude},
                    {"longitude", EastLongitude(place.entry->longitude)}};
    doc["date"] = IsoDate(day);
    doc["sunrise"] = sun ? Json(rise) : Json(nullptr);
    doc["sunset"] = sun ? Json(set) : Json(nullptr);
    doc["riseHours"] = sun ? Json(sun->rise) : Json(nullptr);
    doc["setHours"] = sun ? Json(sun->set) : Json(nullptr);
    out = JsonLayout(doc);
  }
  CliResult result = Output(out);
  result.err = warnings;
  return result;
}

}  // namespace

const Subcommand kSunCommand = {
    .name = "sun",
    .summary = "sunrise and sunset in UTC",
    .usage = "sun --at CALL_OR_PREFIX|LAT,LON [--date MM-DD] [--format text|csv|json]",
    .about = "Sunrise and sunset in UTC at a place. Where the sun does not rise or set\n"
             "that day, the times read \"none\" (csv: empty, json: null). csv and json give\n"
             "the date with its year and the times as ISO-8601 UTC (2027-01-03T07:12Z).\n",
    .options = kSunOptions,
    .notes = kPositionsNote,
    .run = RunSun,
};

}  // namespace quivora
