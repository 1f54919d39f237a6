#include "forecast/text_format.h"

#include <string>

#include "console/toolkit/printer_prompts.h"
#include "console/toolkit/screen_put.h"
#include "engine/forecast_run.h"
#include "console/toolkit/toolkit_words.h"
#include "engine/geometry.h"
#include "forecast/table_format.h"
#include "engine/text_lines.h"

namespace quivora {

namespace {

constexpr int kLabelColour = 15;
constexpr int kValueColour = 14;

// Each band starts at its first summary row; its lines follow one another
// downwards as printed lines do (a long line wraps, the bottom row scrolls).
void PrintBandLines(Console& con, const std::vector<TextLine>& lines) {
  con.Color(kValueColour);
  int nextRow = -1;
  for (const TextLine& line : lines) {
    if (line.row != nextRow) con.Locate(line.row, 1);
    con.Print(line.text);
    con.NewLine();
    nextRow = line.row + RowsTaken(line.text);
  }
}

}  // namespace

void DrawTextHeader(Console& con, const Forecast& forecast) {
  const PathResult shortPath{forecast.distance, forecast.bearing};
  const PathResult longPath = LongPath(shortPath);
  if (con.Speaks()) {
    for (const std::string& line : ForecastHeaderWords(forecast, "Quivora III Text Propagation Forecast")) {
      con.Say(line);
    }
  }
  Put(con, 1, 22, kValueColour, "Quivora III Text Propagation Forecast");
  Put(con, 3, 1, kLabelColour, "TO:");
  Put(con, 4, 53, kLabelColour, "DATE:");
  Put(con, 4, 67, kLabelColour, "A-INDEX:");
  Put(con, 5, 1, kLabelColour, "BEARING:     degrees");
  Put(con, 6, 14, kLabelColour, "degrees");
  Put(con, 5, 27, kLabelColour, "DISTANCE:        miles");
  Put(con, 6, 44, kLabelColour, "miles");
  Put(con, 5, 67, kLabelColour, "FLUX:");
  Put(con, 7, 1, kLabelColour, "GENERAL IONOSPHERIC CONDITIONS:");
  for (const TextBand& band : kTextBands) Put(con, band.labelRow, 1, kLabelColour, band.label);
  Put(con, 3, 5, kValueColour, forecast.targetLabel);
  PutUsing(con, 5, 10, kValueColour, "###", shortPath.bearing);
  PutUsing(con, 6, 10, kValueColour, "###", longPath.bearing);
  PutUsing(con, 5, 37, kValueColour, "##,###", shortPath.distance);
  PutUsing(con, 6, 37, kValueColour, "##,###", longPath.distance);
  Put(con, 4, 59, kValueColour, forecast.date);
  PutUsing(con, 5, 73, kValueColour, "###", forecast.flux);
  PutUsing(con, 4, 76, kValueColour, "##", forecast.aIndex);
  Put(con, 7, 33, kValueColour, ConditionsText(forecast.flux, forecast.aIndex));
}

void DrawTextSummary(Console& con, const Forecast& forecast, std::string_view zoneName) {
  const std::vector<TextLine> lines = TextForecastLines(forecast, zoneName);
  // In words each band's label comes before its lines, as the screen has it.
  for (std::size_t b = 0; b < kTextBands.size() && con.Speaks(); ++b) {
    const int next = b + 1 < kTextBands.size() ? kTextBands[b + 1].firstRow : 1000;
    con.Say(std::string(kTextBands[b].label) + ":");
    for (const TextLine& line : lines) {
      if (line.row >= kTextBands[b].firstRow && line.row < next) con.Say(toolkit::OneLine(line.text));
    }
  }
  PrintBandLines(con, lines);
}

namespace {

// The header first; the summaries need the whole day, so they follow it.
class TextView : public ForecastRunView {
 public:
  explicit TextView(RunState& state) : state_(state) {}

  void Begin(const Forecast& forecast, const TargetEntry&) override {
    Console& con = state_.console;
    if (con.Mode() != ScreenMode::Text80x25) con.SetMode(ScreenMode::Text80x25);
    con.Color(15, 0);
    con.Cls();
    DrawTextHeader(con, forecast);
  }
  bool End(const Forecast& forecast, DayEnd) override {
    DrawTextSummary(state_.console, forecast, state_.settings.timeZoneName);
    ContinueOrPrint(state_.console, state_.displayConfig, ForecastCaption(forecast));
    return true;
  }

 private:
  RunState& state_;
};

}  // namespace

void TextForecast(RunState& state, const ForecastInputs& inputs, const ForecastTargets& targets) {
  TextView view(state);
  RunForecast(state.forecast, inputs, targets, false, view);
}

}  // namespace quivora
