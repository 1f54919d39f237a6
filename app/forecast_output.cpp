#include "app/forecast_output.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/output_format.h"
#include "base/cp437.h"
#include "console/backends/headless/headless_backend.h"
#include "console/screen_dump.h"
#include "engine/band_grid.h"
#include "engine/geometry.h"
#include "forecast/graph_png.h"
#include "forecast/graph_screen.h"
#include "forecast/grid_format.h"
#include "forecast/table_format.h"
#include "forecast/text_format.h"

namespace quivora {
namespace {

constexpr int kLastTableRow = 23;  // row 25 is the "Any key" prompt, not part of the result
// Room below the text screen's 25 rows: where long lines would have scrolled
// the screen, the text simply goes on, so nothing is lost.
constexpr ScreenMode kTextOutputMode = ScreenMode::Text80x43;

// Rows 1..lastRow of the console, trailing blanks trimmed, each ended by '\n';
// lastRow 0: up to the last row that holds anything.
std::string RowsText(const Console& con, int lastRow) {
  // Written straight from the cells: a batch makes hundreds of these screens.
  const int rows = lastRow == 0 ? con.Rows() : std::min(lastRow, con.Rows());
  std::string out;
  out.reserve(static_cast<std::size_t>(rows) * 40);
  std::size_t end = 0;  // after the last row that holds anything
  for (int row = 1; row <= rows; ++row) {
    int last = con.Cols();
    while (last >= 1 && kCp437ToUnicode[con.CellAt(row, last).ch] == U' ') --last;
    for (int col = 1; col <= last; ++col) AppendUtf8(out, kCp437ToUnicode[con.CellAt(row, col).ch]);
    out += '\n';
    if (last >= 1) end = out.size();
  }
  for (int row = rows + 1; row <= lastRow; ++row) out += '\n';
  if (lastRow == 0) out.resize(end);
  return out;
}

// The steps of a run as the command line lists them.
class RowsView : public ForecastRunView {
 public:
  RowsView(std::vector<ForecastRow>& rows, float utcOffset) : rows_(rows), utcOffset_(utcOffset) {}
  void Stepped(const Forecast&, float t, int slot) override {
    rows_.push_back({t, UtHour(t, utcOffset_), slot});
  }

 private:
  std::vector<ForecastRow>& rows_;
  float utcOffset_;
};

FormatResult Written(std::string out) {
  FormatResult result;
  result.out = std::move(out);
  return result;
}

FormatResult TableRender(const ForecastReport& report, const FormatOptions&) {
  return Written(ForecastTableText(report.forecast, report.kilometres));
}
FormatResult TextRender(const ForecastReport& report, const FormatOptions&) {
  std::string out = ForecastTextText(report.forecast, report.kilometres);
  if (report.nowLine) out += OpenNowText(report) + "\n";
  return Written(std::move(out));
}
FormatResult GridRender(const ForecastReport& report, const FormatOptions&) {
  return Written(ForecastGridText(report));
}
FormatResult CsvRender(const ForecastReport& report, const FormatOptions&) {
  return Written(ForecastCsv(report));
}
FormatResult JsonRender(const ForecastReport& report, const FormatOptions&) {
  return Written(ForecastJson(report));
}

// The graph screen as a PNG file; nothing goes to standard output.
FormatResult PngRender(const ForecastReport& report, const FormatOptions& options) {
  FormatResult result;
  const auto out = options.find("--out");
  if (out == options.end() || out->second.empty()) {
    result.error = "--format png needs --out FILE";
    result.usageError = true;
    return result;
  }
  const auto named = options.find("--monitor");
  const std::optional<GraphMonitor> monitor =
      named == options.end() ? std::optional<GraphMonitor>(GraphMonitor::Ega25) : GraphMonitorNamed(named->second);
  if (!monitor) {
    result.error = "--monitor takes ega43, ega25, cgahi or cgalo, not \"" + named->second + "\"";
    result.usageError = true;
    return result;
  }
  // The graph is drawn from the quarter-hour slots: without --step, one-hour steps.
  const ForecastReport graph = report.step ? report : ComputeForecast(report.inputs, report.target, 1.0f);
  GraphColours colours;
  if (*monitor == GraphMonitor::CgaLoRes) ReduceGraphColours(colours);
  const GraphLayout layout = MadeGraphLayout(*monitor, colours, graph.inputs.timeZoneName,
                                             graph.inputs.utcOffset, graph.target.utcOffset);
  // "-" is standard output, as for any Unix filter.
  if (out->second == "-") {
    const std::vector<std::uint8_t> bytes = GraphPng(graph.forecast, layout);
    if (bytes.empty()) result.error = "cannot encode the picture";
    result.out.assign(bytes.begin(), bytes.end());
    return result;
  }
  result.error = WriteGraphPng(graph.forecast, layout, out->second);
  return result;
}
constexpr std::array<std::string_view, 2> kPngOptions = {"--out", "--monitor"};

constexpr std::array<ForecastFormat, 6> kFormats = {{
    {.name = "table", .render = TableRender, .takesKilometres = true},
    {.name = "text", .render = TextRender, .takesNow = true, .takesKilometres = true},
    {.name = "grid", .render = GridRender, .takesKilometres = true, .usesLicenceClass = true},
    {.name = "csv", .render = CsvRender, .joining = Joining::SharedHeader, .takesStep = true},
    {.name = "json",
     .render = JsonRender,
     .joining = Joining::OneDocument,
     .appendLine = AppendForecastJsonLine,
     .takesStep = true,
     .takesKilometres = true,
     .usesLicenceClass = true},
    {.name = "png", .options = kPngOptions, .render = PngRender, .takesStep = true, .oneTarget = true},
}};

}  // namespace

ForecastReport ComputeForecast(const ForecastInputs& inputs, const TargetEntry& target,
                               std::optional<float> step) {
  ForecastReport report;
  report.inputs = inputs;
  report.target = target;
  report.step = step;
  if (step) report.inputs.timeIncrement = *step;
  ClearForecastValues(report.forecast);
  RowsView view(report.rows, report.inputs.utcOffset);
  RunForecastDay(report.forecast, report.inputs, target, step.has_value(), view);
  return report;
}

bool AllFinite(const ForecastReport& report) {
  const Forecast& f = report.forecast;
  for (float v : {f.bearing, f.distance, f.flux, f.aIndex, f.targetHourOffset}) {
    if (!std::isfinite(v)) return false;
  }
  for (const ForecastRow& row : report.rows) {
    auto s = static_cast<std::size_t>(row.slot);
    for (float v : {row.ut, f.hpf[s], f.muf[s], f.fot[s], f.luf[s]}) {
      if (!std::isfinite(v)) return false;
    }
  }
  return true;
}

namespace {

// A header's distance (at row, column 37, its unit at column 44) in
// kilometres, written over the miles the screen drew: on the command line
// when asked; the program's own screens keep miles, as the DOS version's do.
void DistanceInKilometres(Console& con, int row, float miles) {
  con.Locate(row, 37);
  con.PrintUsing("##,###", {std::nearbyint(miles * 1.609344f)});
  con.Locate(row, 44);
  con.Print("km   ");
}

void HeaderInKilometres(Console& con, const Forecast& forecast, int shortRow, int longRow) {
  DistanceInKilometres(con, shortRow, forecast.distance);
  if (longRow > 0) DistanceInKilometres(con, longRow, LongPath(PathResult{forecast.distance, forecast.bearing}).distance);
}

}  // namespace

std::string ForecastTableText(const Forecast& forecast, bool kilometres) {
  HeadlessBackend backend;
  Console con(backend);
  DrawTableHeader(con, forecast, forecast.zoneLabel);
  if (kilometres) HeaderInKilometres(con, forecast, 5, 6);
  for (int hour = 0; hour <= 24; ++hour) DrawTableRow(con, forecast, hour);
  return RowsText(con, kLastTableRow);
}

std::string ForecastTextText(const Forecast& forecast, bool kilometres) {
  HeadlessBackend backend;
  Console con(backend);
  con.SetMode(kTextOutputMode);
  DrawTextHeader(con, forecast);
  if (kilometres) HeaderInKilometres(con, forecast, 5, 6);
  DrawTextSummary(con, forecast, forecast.zoneLabel);
  return RowsText(con, 0);
}

namespace {

// The hourly forecast of the report's day: its own, or computed for a report
// of the graph layout's steps.
Forecast HourlyForecast(const ForecastReport& report) {
  if (!report.step) return report.forecast;
  return ComputeForecast(report.inputs, report.target, std::nullopt).forecast;
}

OpenNow OpenNowOf(const Forecast& hourly, const ForecastReport& report) {
  return FindOpenNow(hourly, MakeBandGrid(hourly), report.licenceClass,
                     HomeClockAt(report.utcNow, report.inputs.utcOffset));
}

}  // namespace

std::string ForecastGridText(const ForecastReport& report) {
  HeadlessBackend backend;
  Console con(backend);
  GridView view;
  view.colour = false;
  view.licenceClass = report.licenceClass;
  view.utcOffset = report.inputs.utcOffset;
  view.zoneName = report.inputs.timeZoneName;
  view.now = HomeClockAt(report.utcNow, report.inputs.utcOffset);
  DrawGridScreen(con, report.forecast, view);
  if (report.kilometres) HeaderInKilometres(con, report.forecast, 3, 0);
  return RowsText(con, 0);
}

std::string OpenNowText(const ForecastReport& report) {
  const Forecast hourly = HourlyForecast(report);
  return OpenNowLine(OpenNowOf(hourly, report), hourly.date, report.inputs.timeZoneName, report.inputs.utcOffset);
}

namespace {

// The UTC times of one day's rows, "2026-03-15T05:15Z": the calendar date is
// worked out once for each day the rows reach (a batch run writes one a row).
class UtcClock {
 public:
  static constexpr std::size_t kChars = 17;

  UtcClock(int year, std::string_view monthDay, float utcOffset)
      : year_(year),
        month_((monthDay[0] - '0') * 10 + (monthDay[1] - '0')),
        day_((monthDay[3] - '0') * 10 + (monthDay[4] - '0')),
        utcOffset_(utcOffset) {}

  // The time of local time `local` hours at out (kChars characters); returns the end.
  char* Write(char* out, float local) {
    const long minutes = std::lround((static_cast<double>(local) - utcOffset_) * 60.0);
    const long dayShift = minutes >= 0 ? minutes / 1440 : -((1439 - minutes) / 1440);
    const long inDay = minutes - dayShift * 1440;
    if (!dated_ || dayShift != dayShift_) SetDate(dayShift);
    std::memcpy(out, date_, 11);
    Put(out + 11, inDay / 60);
    out[13] = ':';
    Put(out + 14, inDay % 60);
    out[16] = 'Z';
    return out + kChars;
  }

 private:
  static void Put(char* at, long twoDigits) {
    at[0] = static_cast<char>('0' + twoDigits / 10);
    at[1] = static_cast<char>('0' + twoDigits % 10);
  }

  void SetDate(long dayShift) {
    using namespace std::chrono;
    const year_month_day when{sys_days{std::chrono::year{year_} / month_ / day_} + days{dayShift}};
    const int year = static_cast<int>(when.year());
    Put(date_, year / 100 % 100);
    Put(date_ + 2, year % 100);
    date_[4] = '-';
    Put(date_ + 5, static_cast<unsigned>(when.month()));
    date_[7] = '-';
    Put(date_ + 8, static_cast<unsigned>(when.day()));
    date_[10] = 'T';
    dayShift_ = dayShift;
    dated_ = true;
  }

  int year_;
  int month_;
  int day_;
  float utcOffset_;
  bool dated_ = false;
  long dayShift_ = 0;
  char date_[11] = {};  // "2026-03-15T"
};

}  // namespace

std::string UtcTimeText(int year, std::string_view monthDay, float local, float utcOffset) {
  char text[UtcClock::kChars];
  UtcClock(year, monthDay, utcOffset).Write(text, local);
  return std::string(text, sizeof text);
}

namespace {

std::string IsoDateText(const ForecastReport& report) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%s", report.year, report.inputs.date.c_str());
  return text;
}

}  // namespace

std::string ForecastCsv(const ForecastReport& report) {
  const Forecast& f = report.forecast;
  const std::string key = Cp437ToUtf8(report.targetKey);
  const std::string quotedKey = key.find_first_of(",\"") == std::string::npos ? key : "\"" + key + "\"";
  std::string label = Cp437ToUtf8(report.target.label);
  label.erase(label.find_last_not_of(' ') + 1);
  const std::string quotedLabel =
      label.find_first_of(",\"") == std::string::npos ? label : "\"" + label + "\"";
  std::string tail = ",";
  tail += quotedKey;
  tail += ',';
  tail += quotedLabel;
  tail += ',';
  tail += IsoDateText(report);
  tail += ',';
  tail += ShortestFloat(f.flux);
  tail += ',';
  tail += ShortestFloat(f.aIndex);
  tail += '\n';
  std::string out = "local,ut,hpf,muf,fot,luf,utc,target,label,date,flux,aindex\n";
  // Each row is put together in a buffer and appended whole.
  constexpr std::size_t kRowChars = 6 * (kShortestFloatChars + 1) + UtcClock::kChars;
  out.reserve(out.size() + report.rows.size() * (kRowChars + tail.size()));
  UtcClock clock(report.year, report.inputs.date, report.inputs.utcOffset);
  for (const ForecastRow& row : report.rows) {
    auto s = static_cast<std::size_t>(row.slot);
    char text[kRowChars];
    char* end = text;
    for (float value : {row.local, row.ut, f.hpf[s], f.muf[s], f.fot[s], f.luf[s]}) {
      end = ShortestFloatTo(end, value);
      *end++ = ',';
    }
    end = clock.Write(end, row.local);
    out.append(text, end);
    out += tail;
  }
  return out;
}

namespace {

// The rows of a forecast: one object each, hour by hour or step by step.
Json ForecastJsonRows(const ForecastReport& report) {
  const Forecast& f = report.forecast;
  const ForecastInputs& in = report.inputs;
  Json rows = Json::array();
  UtcClock clock(report.year, in.date, in.utcOffset);
  for (const ForecastRow& row : report.rows) {
    auto s = static_cast<std::size_t>(row.slot);
    Json bands = Json::object();
    const auto states = BandStatesOfSlot(f, row.slot);
    for (std::size_t b = 0; b < kGridBands.size(); ++b) {
      bands[std::string(kGridBands[b].key)] = std::string(BandStateWord(states[b]));
    }
    char utc[UtcClock::kChars];
    clock.Write(utc, row.local);
    rows.push_back({{"local", row.local}, {"ut", row.ut}, {"slot", row.slot}, {"hpf", f.hpf[s]},
                    {"muf", f.muf[s]}, {"fot", f.fot[s]}, {"luf", f.luf[s]}, {"bands", std::move(bands)},
                    {"utc", std::string(utc, sizeof utc)}});
  }
  return rows;
}

// The same rows written as ForecastJsonRows's elements are laid out inline,
// without the document between: a batch writes thousands of them.
void AppendForecastJsonRows(std::string& out, const ForecastReport& report) {
  const Forecast& f = report.forecast;
  const ForecastInputs& in = report.inputs;
  UtcClock clock(report.year, in.date, in.utcOffset);
  out += '[';
  for (std::size_t r = 0; r < report.rows.size(); ++r) {
    const ForecastRow& row = report.rows[r];
    const auto s = static_cast<std::size_t>(row.slot);
    out += r > 0 ? ", {\"local\": " : "{\"local\": ";
    AppendJsonNumber(out, row.local);
    out += ", \"ut\": ";
    AppendJsonNumber(out, row.ut);
    out += ", \"slot\": ";
    out += std::to_string(row.slot);
    out += ", \"hpf\": ";
    AppendJsonNumber(out, f.hpf[s]);
    out += ", \"muf\": ";
    AppendJsonNumber(out, f.muf[s]);
    out += ", \"fot\": ";
    AppendJsonNumber(out, f.fot[s]);
    out += ", \"luf\": ";
    AppendJsonNumber(out, f.luf[s]);
    out += ", \"bands\": {";
    const auto states = BandStatesOfSlot(f, row.slot);
    for (std::size_t b = 0; b < kGridBands.size(); ++b) {
      if (b > 0) out += ", ";
      out += '"';
      out += kGridBands[b].key;
      out += "\": \"";
      out += BandStateWord(states[b]);
      out += '"';
    }
    char utc[UtcClock::kChars];
    clock.Write(utc, row.local);
    out += "}, \"utc\": \"";
    out.append(utc, sizeof utc);
    out += "\"}";
  }
  out += ']';
}

// Everything of the forecast's object but its rows, which come last.
Json ForecastJsonHead(const ForecastReport& report) {
  const Forecast& f = report.forecast;
  const ForecastInputs& in = report.inputs;
  PathResult longPath = LongPath(PathResult{f.distance, f.bearing});
  std::string label = f.targetLabel;
  label.erase(label.find_last_not_of(' ') + 1);
  // Open now and next, from the hourly values whatever the rows' steps.
  const Forecast hourly = HourlyForecast(report);
  const OpenNow now = OpenNowOf(hourly, report);
  const auto bandKeys = [](const std::vector<int>& indices) {
    Json keys = Json::array();
    for (int b : indices) keys.push_back(std::string(kGridBands[static_cast<std::size_t>(b)].key));
    return keys;
  };
  const auto hourUtc = [&](int hour) {
    return UtcTimeText(report.year, in.date, static_cast<float>(hour), in.utcOffset);
  };
  Json openNow;  // null: the forecast is not for today
  if (now.today) {
    openNow = {{"hour", now.hour}, {"utc", hourUtc(now.hour)}, {"bands", bandKeys(now.open)}, {"fot", now.fot}};
  }
  Json next;     // null: no opening (later today, or all day on another date)
  if (now.next.hour >= 0) {
    next = {{"hour", now.next.hour}, {"utc", hourUtc(now.next.hour)}, {"bands", bandKeys(now.next.bands)}};
  }
  Json privileges = Json::object();
  for (int b = 0; b < kGridBandCount; ++b) {
    const BandPrivilege p = PrivilegeOn(report.licenceClass, b);
    privileges[std::string(kGridBands[static_cast<std::size_t>(b)].key)] =
        p == BandPrivilege::Whole ? "whole" : p == BandPrivilege::Part ? "part" : "none";
  }
  Json doc;
  doc["target"] = {{"key", JsonText(report.targetKey)},
                   {"label", JsonText(label)},
                   {"latitude", report.target.latitude},
                   {"longitude", EastLongitude(report.target.longitude)},
                   {"utcOffset", report.target.utcOffset}};
  doc["home"] = {{"latitude", in.homeLatitude},
                 {"longitude", EastLongitude(in.homeLongitude)},
                 {"utcOffset", in.utcOffset}};
  const auto distance = [&](float miles) { return report.kilometres ? std::nearbyint(miles * 1.609344f) : miles; };
  doc["distance"] = distance(f.distance);
  doc["bearing"] = f.bearing;
  doc["longDistance"] = distance(longPath.distance);
  doc["longBearing"] = longPath.bearing;
  doc["units"] = report.kilometres ? "km" : "mi";
  doc["date"] = IsoDateText(report);
  doc["flux"] = f.flux;
  doc["aIndex"] = f.aIndex;
  doc["conditions"] = JsonText(ConditionsText(f.flux, f.aIndex));
  doc["targetHourOffset"] = f.targetHourOffset;
  doc["zone"] = JsonText(f.zoneLabel);
  doc["layout"] = report.step ? "graph" : "table";
  doc["step"] = report.step.value_or(1.0f);
  doc["licenceClass"] = report.licenceClass;
  doc["privileges"] = std::move(privileges);
  doc["openNow"] = std::move(openNow);
  doc["next"] = std::move(next);
  return doc;
}

}  // namespace

Json ForecastJsonObject(const ForecastReport& report) {
  Json doc = ForecastJsonHead(report);
  doc["rows"] = ForecastJsonRows(report);
  return doc;
}

void AppendForecastJsonLine(std::string& out, const ForecastReport& report) {
  AppendJsonInline(out, ForecastJsonHead(report));
  out.pop_back();  // the head's closing brace: the rows follow
  out += ", \"rows\": ";
  AppendForecastJsonRows(out, report);
  out += '}';
}

std::string ForecastJson(const ForecastReport& report) {
  std::string out(kForecastJsonStart);
  AppendForecastJsonLine(out, report);
  out += kForecastJsonEnd;
  return out;
}

std::span<const ForecastFormat> ForecastFormats() { return kFormats; }

const ForecastFormat* FindForecastFormat(std::string_view name) {
  for (const ForecastFormat& format : kFormats) {
    if (format.name == name) return &format;
  }
  return nullptr;
}

}  // namespace quivora
