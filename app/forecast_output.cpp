#include "app/forecast_output.h"

#include <array>
#include <cmath>

#include "app/output_format.h"
#include "console/number_format.h"
#include "engine/geometry.h"
#include "engine/text_lines.h"
#include "forecast/graph_png.h"
#include "forecast/graph_screen.h"

namespace quivora {
namespace {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;
constexpr int kLastTableRow = 23;  // row 25 is the "Any key" prompt, not part of the result

// The header both forecast screens share; the text screen puts its title
// elsewhere and the date one row higher.
void PutHeader(ScreenGrid& grid, const Forecast& f, bool textScreen) {
  int dateRow = textScreen ? 4 : 5;
  if (textScreen) {
    grid.Put(1, 22, "Quivora III Text Propagation Forecast");
  } else {
    grid.Put(1, 24, "Quivora III Propagation Forecast");
  }
  grid.Put(3, 1, "TO:");
  grid.Put(dateRow, 53, "DATE:");
  grid.Put(4, 67, "A-INDEX:");
  grid.Put(5, 1, "BEARING:     degrees");
  grid.Put(6, 14, "degrees");
  grid.Put(5, 27, "DISTANCE:        miles");
  grid.Put(6, 44, "miles");
  grid.Put(5, 67, "FLUX:");
  grid.Put(7, 1, "GENERAL IONOSPHERIC CONDITIONS:");
  if (!textScreen) {
    grid.Put(9, 2, f.zoneLabel);
    grid.Put(10, 1, "TIME    HPF    MUF    FOT    LUF         TIME    HPF    MUF    FOT    LUF ");
  }
  PathResult longPath = LongPath(PathResult{f.distance, f.bearing});
  grid.Put(3, 5, f.targetLabel);
  grid.Put(5, 10, FormatUsing("###", {f.bearing}));
  grid.Put(6, 10, FormatUsing("###", {longPath.bearing}));
  grid.Put(5, 37, FormatUsing("##,###", {f.distance}));
  grid.Put(6, 37, FormatUsing("##,###", {longPath.distance}));
  grid.Put(dateRow, 59, f.date);
  grid.Put(5, 73, FormatUsing("###", {f.flux}));
  grid.Put(4, 76, FormatUsing("##", {f.aIndex}));
  grid.Put(7, 33, ConditionsText(f.flux, f.aIndex));
}

FormatResult Written(std::string out) {
  FormatResult result;
  result.out = std::move(out);
  return result;
}

FormatResult TableRender(const ForecastReport& report, const FormatOptions&) {
  return Written(ForecastTableText(report.forecast));
}
FormatResult TextRender(const ForecastReport& report, const FormatOptions&) {
  return Written(ForecastTextText(report.forecast));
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
  result.error = WriteGraphPng(graph.forecast, layout, out->second);
  return result;
}
constexpr std::array<std::string_view, 2> kPngOptions = {"--out", "--monitor"};

constexpr std::array<ForecastFormat, 5> kFormats = {{
    {"table", true, {}, TableRender},
    {"text", true, {}, TextRender},
    {"csv", false, {}, CsvRender},
    {"json", false, {}, JsonRender},
    {"png", false, kPngOptions, PngRender},
}};

std::string JsonNumber(float value) { return ShortestFloat(value); }

}  // namespace

ForecastReport ComputeForecast(const ForecastInputs& inputs, const TargetEntry& target,
                               std::optional<float> step) {
  ForecastReport report;
  report.inputs = inputs;
  report.target = target;
  report.step = step;
  if (step) report.inputs.timeIncrement = *step;
  ClearForecastValues(report.forecast);
  StartForecast(report.forecast, report.inputs, target, step.has_value());
  const ForecastPlan plan = PlanForecast(report.inputs, target);
  if (step) {
    // The steps are multiples of a quarter hour, exact in single precision.
    for (int i = 0; static_cast<float>(i) * *step <= 24.0f; ++i) {
      float t = static_cast<float>(i) * *step;
      int slot = SlotOf(t, true);
      ForecastStep(report.forecast, plan, t, slot);
      report.rows.push_back({t, UtHour(t, report.inputs.utcOffset), slot});
    }
  } else {
    for (int hour = 0; hour <= 24; ++hour) {
      float t = static_cast<float>(hour);
      ForecastStep(report.forecast, plan, t, hour);
      report.rows.push_back({t, UtHour(t, report.inputs.utcOffset), hour});
    }
  }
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

std::string ForecastTableText(const Forecast& forecast) {
  ScreenGrid grid(kScreenRows, kScreenCols);
  PutHeader(grid, forecast, false);
  static constexpr std::string_view kRowPicture = "####    ##.#   ##.#   ##.#   ##.#";
  for (int t = 0; t <= 24; ++t) {
    auto s = static_cast<std::size_t>(t);
    std::string row = FormatUsing(kRowPicture, {static_cast<float>(t * 100), forecast.hpf[s],
                                                forecast.muf[s], forecast.fot[s], forecast.luf[s]});
    if (t <= 12) grid.Put(t + 11, 1, row);
    if (t == 12) grid.Put(11, 42, row);
    if (t >= 13) grid.Put(t - 1, 42, row);
  }
  return grid.Lines(kLastTableRow);
}

std::string ForecastTextText(const Forecast& forecast) {
  // Room below the screen's 25 rows: where long lines would have scrolled the
  // screen, the text simply goes on, so nothing is lost.
  ScreenGrid grid(kScreenRows * 2, kScreenCols);
  PutHeader(grid, forecast, true);
  for (const TextBand& band : kTextBands) grid.Put(band.labelRow, 1, band.label);
  // A line longer than the screen is wide goes on in the next row, as printing did.
  for (const TextLine& line : TextForecastLines(forecast, forecast.zoneLabel)) {
    grid.PutWrapped(line.row, 1, line.text);
  }
  return grid.Lines();
}

std::string ForecastCsv(const ForecastReport& report) {
  const Forecast& f = report.forecast;
  std::string out = "local,ut,hpf,muf,fot,luf\n";
  for (const ForecastRow& row : report.rows) {
    auto s = static_cast<std::size_t>(row.slot);
    out += ShortestFloat(row.local) + "," + ShortestFloat(row.ut) + "," + ShortestFloat(f.hpf[s]) +
           "," + ShortestFloat(f.muf[s]) + "," + ShortestFloat(f.fot[s]) + "," +
           ShortestFloat(f.luf[s]) + "\n";
  }
  return out;
}

std::string ForecastJson(const ForecastReport& report) {
  const Forecast& f = report.forecast;
  const ForecastInputs& in = report.inputs;
  PathResult longPath = LongPath(PathResult{f.distance, f.bearing});
  std::string label = f.targetLabel;
  label.erase(label.find_last_not_of(' ') + 1);
  std::string out = "{\n";
  out += "  \"target\": {\"label\": " + JsonString(label) +
         ", \"latitude\": " + JsonNumber(report.target.latitude) +
         ", \"longitude\": " + JsonNumber(report.target.longitude) +
         ", \"utcOffset\": " + std::to_string(report.target.utcOffset) + "},\n";
  out += "  \"home\": {\"latitude\": " + JsonNumber(in.homeLatitude) +
         ", \"longitude\": " + JsonNumber(in.homeLongitude) +
         ", \"utcOffset\": " + JsonNumber(in.utcOffset) + "},\n";
  out += "  \"distance\": " + JsonNumber(f.distance) + ",\n";
  out += "  \"bearing\": " + JsonNumber(f.bearing) + ",\n";
  out += "  \"longDistance\": " + JsonNumber(longPath.distance) + ",\n";
  out += "  \"longBearing\": " + JsonNumber(longPath.bearing) + ",\n";
  out += "  \"date\": " + JsonString(f.date) + ",\n";
  out += "  \"flux\": " + JsonNumber(f.flux) + ",\n";
  out += "  \"aIndex\": " + JsonNumber(f.aIndex) + ",\n";
  out += "  \"conditions\": " + JsonString(ConditionsText(f.flux, f.aIndex)) + ",\n";
  out += "  \"targetHourOffset\": " + JsonNumber(f.targetHourOffset) + ",\n";
  out += "  \"zone\": " + JsonString(f.zoneLabel) + ",\n";
  out += "  \"layout\": " + std::string(report.step ? "\"graph\"" : "\"table\"") + ",\n";
  out += "  \"step\": " + JsonNumber(report.step.value_or(1.0f)) + ",\n";
  out += "  \"rows\": [";
  for (std::size_t i = 0; i < report.rows.size(); ++i) {
    const ForecastRow& row = report.rows[i];
    auto s = static_cast<std::size_t>(row.slot);
    out += i == 0 ? "\n" : ",\n";
    out += "    {\"local\": " + JsonNumber(row.local) + ", \"ut\": " + JsonNumber(row.ut) +
           ", \"slot\": " + std::to_string(row.slot) + ", \"hpf\": " + JsonNumber(f.hpf[s]) +
           ", \"muf\": " + JsonNumber(f.muf[s]) + ", \"fot\": " + JsonNumber(f.fot[s]) +
           ", \"luf\": " + JsonNumber(f.luf[s]) + "}";
  }
  out += "\n  ]\n}\n";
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
