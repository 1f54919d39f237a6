#include "forecast/table_format.h"

#include <algorithm>
#include <string>

#include "base/number_format.h"
#include "console/toolkit/printer_prompts.h"
#include "console/toolkit/screen_put.h"
#include "console/toolkit/toolkit_words.h"
#include "engine/forecast_run.h"
#include "engine/geometry.h"

namespace quivora {

namespace {

constexpr int kLastHour = 24;
constexpr int kMiddayHour = 12;
constexpr int kRightHalfCol = 42;
constexpr const char* kRowPicture = "####    ##.#   ##.#   ##.#   ##.#";

void PrintRowAt(Console& con, const Forecast& forecast, int hour, int row, int col, int colour) {
  const auto slot = static_cast<std::size_t>(hour);
  con.Locate(row, col);
  con.Color(colour);
  con.PrintUsing(kRowPicture, {static_cast<float>(hour * 100), forecast.hpf[slot], forecast.muf[slot],
                               forecast.fot[slot], forecast.luf[slot]});
}

}  // namespace

std::vector<std::string> ForecastHeaderWords(const Forecast& forecast, std::string_view title) {
  const PathResult shortPath{forecast.distance, forecast.bearing};
  const PathResult longPath = LongPath(shortPath);
  const auto number = [](std::string_view picture, float value) {
    return toolkit::OneLine(FormatUsing(picture, {value}));
  };
  return {
      std::string(title),
      "TO: " + toolkit::OneLine(forecast.targetLabel),
      "DATE: " + forecast.date,
      "FLUX: " + number("###", forecast.flux) + ", A-INDEX: " + number("##", forecast.aIndex),
      "BEARING: " + number("###", shortPath.bearing) + " degrees, long path " +
          number("###", longPath.bearing) + " degrees",
      "DISTANCE: " + number("##,###", shortPath.distance) + " miles, long path " +
          number("##,###", longPath.distance) + " miles",
      "GENERAL IONOSPHERIC CONDITIONS: " + std::string(ConditionsText(forecast.flux, forecast.aIndex)),
  };
}

std::vector<std::string> TableHeaderWords(const Forecast& forecast, std::string_view zoneName) {
  std::vector<std::string> lines = ForecastHeaderWords(forecast, "Quivora III Propagation Forecast");
  lines.push_back("TIME (" + toolkit::OneLine(zoneName) + ") HPF MUF FOT LUF");
  return lines;
}

// The hour as four digits ("0100"), as a time is read, then the frequencies.
std::string TableRowWords(const Forecast& forecast, int hour) {
  const auto slot = static_cast<std::size_t>(hour);
  std::string time = std::to_string(hour * 100);
  time.insert(0, 4 - std::min<std::size_t>(time.size(), 4), '0');
  return time + " " +
         toolkit::OneLine(FormatUsing("##.#   ##.#   ##.#   ##.#",
                                      {forecast.hpf[slot], forecast.muf[slot], forecast.fot[slot], forecast.luf[slot]}));
}

void DrawTableHeader(Console& con, const Forecast& forecast, std::string_view zoneName,
                     TableColours colours) {
  if (con.Speaks()) {
    for (const std::string& line : TableHeaderWords(forecast, zoneName)) con.Say(line);
  }
  const int label = colours.label;
  const int value = colours.value;
  const PathResult shortPath{forecast.distance, forecast.bearing};
  const PathResult longPath = LongPath(shortPath);
  Put(con, 1, 24, value, "Quivora III Propagation Forecast");
  Put(con, 3, 1, label, "TO:");
  Put(con, 5, 53, label, "DATE:");
  Put(con, 4, 67, label, "A-INDEX:");
  Put(con, 5, 1, label, "BEARING:     degrees");
  Put(con, 6, 14, label, "degrees");
  Put(con, 5, 27, label, "DISTANCE:        miles");
  Put(con, 6, 44, label, "miles");
  Put(con, 5, 67, label, "FLUX:");
  Put(con, 7, 1, label, "GENERAL IONOSPHERIC CONDITIONS:");
  Put(con, 9, 2, label, zoneName);
  Put(con, 10, 1, label,
      "TIME    HPF    MUF    FOT    LUF         TIME    HPF    MUF    FOT    LUF ");
  Put(con, 3, 5, value, forecast.targetLabel);
  PutUsing(con, 5, 10, value, "###", shortPath.bearing);
  PutUsing(con, 6, 10, value, "###", longPath.bearing);
  PutUsing(con, 5, 37, value, "##,###", shortPath.distance);
  PutUsing(con, 6, 37, value, "##,###", longPath.distance);
  Put(con, 5, 59, value, forecast.date);
  PutUsing(con, 5, 73, value, "###", forecast.flux);
  PutUsing(con, 4, 76, value, "##", forecast.aIndex);
  Put(con, 7, 33, value, ConditionsText(forecast.flux, forecast.aIndex));
}

void DrawTableRow(Console& con, const Forecast& forecast, int hour, TableColours colours) {
  const int value = colours.value;
  if (hour < 0 || hour > kLastHour) return;
  if (con.Speaks()) con.Say(TableRowWords(forecast, hour));
  if (hour <= kMiddayHour) PrintRowAt(con, forecast, hour, hour + 11, 1, value);
  if (hour == kMiddayHour) PrintRowAt(con, forecast, hour, 11, kRightHalfCol, value);
  if (hour > kMiddayHour) PrintRowAt(con, forecast, hour, hour - 1, kRightHalfCol, value);
}

namespace {

// Each hour's row appears as it is computed until the operator stops the
// day; the prompt follows either way.
class TableView : public ForecastRunView {
 public:
  explicit TableView(RunState& state) : state_(state) {}

  void Begin(const Forecast& forecast, const TargetEntry&) override {
    Console& con = state_.console;
    if (con.Mode() != ScreenMode::Text80x25) con.SetMode(ScreenMode::Text80x25);
    con.Color(15, 0);
    con.Cls();
    DrawTableHeader(con, forecast, state_.settings.timeZoneName);
    ForgetEarlierStops(con);
  }
  bool BreakOff() override { return StopAsked(state_.console); }
  void Stepped(const Forecast& forecast, float, int slot) override {
    DrawTableRow(state_.console, forecast, slot);
  }
  bool End(const Forecast& forecast, DayEnd) override {
    ContinueOrPrint(state_.console, state_.displayConfig, ForecastCaption(forecast));
    return true;
  }

 private:
  RunState& state_;
};

}  // namespace

void TableForecast(RunState& state, const ForecastInputs& inputs, const ForecastTargets& targets) {
  TableView view(state);
  RunForecast(state.forecast, inputs, targets, false, view);
}

}  // namespace quivora
