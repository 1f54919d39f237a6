#include "app/map_command.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/command_inputs.h"
#include "app/forecast_output.h"
#include "app/output_format.h"
#include "app/working_folder.h"
#include "base/cp437.h"
#include "base/text_file.h"
#include "console/backends/headless/headless_backend.h"
#include "engine/band_grid.h"
#include "engine/band_map.h"
#include "forecast/graph_png.h"
#include "shell/run_state.h"
#include "world/screens/band_map_screen.h"

namespace quivora {

namespace {

constexpr std::array<OptionRule, 10> kMapOptions = {{
    {"--band", true, false, {}, "BAND", "160, 80, 60, 40, 30, 20, 17, 15, 12, 10 or 6 (or 20m ...)"},
    {"--at", true, false, {}, "TIME",
     "a UTC time as YYYY-MM-DDTHH:MMZ, or a home local time HHMM of the working date (default: now)"},
    {"--date", true, false, {}, "MM-DD", "the working date of --at HHMM (default: today)"},
    {"--flux", true, false, {}, "F", "solar flux, at least 65 (default: DEFAULTS.DAT)"},
    {"--aindex", true, false, {}, "A", "A-index, 100 for unknown (default: DEFAULTS.DAT)"},
    {"--solar", true, true, {}, "FILE",
     "the flux and A-index of the date from a saved space-weather product, as for quivora forecast"},
    {"--format", true, false, "-f", "FORMAT",
     "geojson (default): a FeatureCollection, a Point per target (its coordinates east positive, as GeoJSON "
     "has them); csv: one row per target, longitudes WEST positive as elsewhere; png: the World > Band Map "
     "screen, 640 x 350"},
    {"--out", true, false, "-o", "FILE", "png: the picture file to write (\"-\": standard output)"},
    kDirOption,
    kVerboseOption,
}};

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
  if (auto stop = CheckCommandStart(kMapCommand, args, "--band")) return *stop;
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
      Json geometry = {{"type", "Point"}, {"coordinates", Json::array({EastLongitude(e.longitude), e.latitude})}};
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
    doc["schema"] = kSubcommandSchema;  // a foreign member, which GeoJSON readers pass over
    doc["band"] = std::string(kGridBands[b].key);
    doc["utc"] = utc;
    doc["home"] = {{"type", "Point"}, {"coordinates", Json::array({EastLongitude(in.homeLongitude), in.homeLatitude})}};
    doc["open"] = WorkableCount(map, *band);
    doc["features"] = std::move(features);
    out = JsonLayout(doc);
  }
  CliResult result = Output(out);
  result.err = warnings;
  return result;
}

}  // namespace

const Subcommand kMapCommand = {
    .name = "map",
    .summary = "one band's state to every target at one hour (geojson, csv, png)",
    .usage = "map --band BAND [--at TIME] [--format geojson|csv|png] [options]",
    .about = "The band map: one band's state (best, open, marginal, absorbed or closed, as\n"
             "the grid format judges it) from home to every target of TARGETS.DAT at one\n"
             "hour, with the hour's HPF, MUF, FOT and LUF.\n",
    .options = kMapOptions,
    .notes = {},
    .run = RunMap,
};

}  // namespace quivora
