#include "forecast/grid_format.h"

#include <array>

#include "base/calendar.h"
#include "base/display_config.h"
#include "base/number_format.h"
#include "console/toolkit/printer_prompts.h"
#include "console/toolkit/toolkit_words.h"
#include "engine/forecast_run.h"

namespace quivora {

namespace {

// The colour scheme keeps the other forecast screens' yellow values on white
// labels; the monochrome one has only normal, bright and reverse.
struct GridColours {
  std::uint8_t label = 15;
  std::uint8_t value = 14;
};
constexpr GridColours kColourScheme{15, 14};
constexpr GridColours kMonoScheme{0x07, 0x0F};
constexpr std::uint8_t kNowHourAttr = 0x70;  // the column of the hour now: reverse, in both schemes

// Green, cyan, blue and magenta backgrounds from the PC palette, so that an
// open stretch reads as a bar; closed hours stay dark. Every letter reads at
// 4.5:1 or better on its background (WCAG AA) both in the PC's colours and in
// xterm's default 16, whose brown is olive and whose green is light. On a
// monochrome screen the best hours are reverse and the open ones bright, and
// the letters say the rest.
constexpr std::array<GridLook, 5> kLooks = {{
    {'.', 0x07, 0x07, "closed"},             // Closed: light grey on black
    {'A', 0x5F, 0x07, "absorbed"},           // Absorbed: bright white on magenta
    {'M', 0x1E, 0x07, "marginal (MUF-HPF)"}, // Marginal: yellow on blue
    {'O', 0x30, 0x0F, "open (FOT-MUF)"},     // Open: black on cyan
    {'B', 0x20, 0x70, "best (LUF-FOT)"},     // Best: black on green
}};

constexpr int kTitleRow = 1;
constexpr int kLocalHourRow = 6;
constexpr int kUtcHourRow = 7;
constexpr int kFirstBandRow = 8;
constexpr int kLegendRow = 20;
constexpr int kLicenceRow = 21;
constexpr int kLineRow = 23;
constexpr int kFirstCellCol = 8;
constexpr int kCellWidth = 3;
constexpr std::size_t kLabelWidth = 7;
constexpr int kScreenCols = 80;

int CellCol(int hour) { return kFirstCellCol + kCellWidth * hour; }

char MarkOf(BandPrivilege privilege) {
  switch (privilege) {
    case BandPrivilege::Whole: return ' ';
    case BandPrivilege::Part: return '*';
    case BandPrivilege::None: return '-';
  }
  return ' ';
}

void DrawHeader(Console& con, const Forecast& forecast, const GridColours& c) {
  con.WriteAt(kTitleRow, 24, "Quivora III Band-by-Hour Forecast", c.value);
  con.WriteAt(2, 1, "TO:", c.label);
  con.WriteAt(2, 53, "DATE:", c.label);
  con.WriteAt(2, 67, "A-INDEX:", c.label);
  con.WriteAt(3, 1, "BEARING:     degrees", c.label);
  con.WriteAt(3, 27, "DISTANCE:        miles", c.label);
  con.WriteAt(3, 67, "FLUX:", c.label);
  con.WriteAt(4, 1, "IONOSPHERIC CONDITIONS:", c.label);
  con.WriteAt(2, 5, forecast.targetLabel, c.value);
  con.WriteAt(2, 59, forecast.date, c.value);
  con.WriteAt(2, 76, FormatUsing("##", {forecast.aIndex}), c.value);
  con.WriteAt(3, 10, FormatUsing("###", {forecast.bearing}), c.value);
  con.WriteAt(3, 37, FormatUsing("##,###", {forecast.distance}), c.value);
  con.WriteAt(3, 73, FormatUsing("###", {forecast.flux}), c.value);
  con.WriteAt(4, 25, ConditionsText(forecast.flux, forecast.aIndex), c.value);
}

void DrawHourLabels(Console& con, const GridView& view, const GridColours& c, bool marksNow, int nowHour) {
  con.WriteAt(kLocalHourRow, 1, view.zoneName.substr(0, kLabelWidth), c.label);
  const std::string utc = UtcHourText(0, view.utcOffset);
  // A zone off UTC by a fraction of an hour: every column is at those minutes.
  std::string utcLabel = "UTC";
  if (utc.substr(2) != "00") utcLabel.append(":").append(utc.substr(2));
  con.WriteAt(kUtcHourRow, 1, utcLabel, c.label);
  for (int h = 0; h < kGridHours; ++h) {
    const std::uint8_t attr = marksNow && h == nowHour ? kNowHourAttr : c.value;
    con.WriteAt(kLocalHourRow, CellCol(h) + 1, TwoDigits(h), attr);
    con.WriteAt(kUtcHourRow, CellCol(h) + 1, UtcHourText(h, view.utcOffset).substr(0, 2), attr);
  }
}

void DrawBands(Console& con, const BandGrid& grid, const GridView& view, const GridColours& c) {
  for (int b = 0; b < kGridBandCount; ++b) {
    const int row = kFirstBandRow + b;
    const BandPrivilege privilege = PrivilegeOn(view.licenceClass, b);
    std::string label(kGridBands[static_cast<std::size_t>(b)].name);
    label.resize(kLabelWidth - 1, ' ');
    label += MarkOf(privilege);
    con.WriteAt(row, 1, label, c.label);
    const bool licensed = privilege != BandPrivilege::None;
    for (int h = 0; h < kGridHours; ++h) {
      const GridLook& look = LookOf(grid.states[static_cast<std::size_t>(b)][static_cast<std::size_t>(h)]);
      char letter = look.letter;
      std::uint8_t attr = view.colour ? look.colourAttr : look.monoAttr;
      if (!licensed) {
        if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
        attr = view.colour ? kUnlicensedColourAttr : kUnlicensedMonoAttr;
      }
      con.WriteAt(row, CellCol(h), std::string{' ', letter, ' '}, attr);
    }
  }
}

void DrawLegend(Console& con, const GridView& view, const GridColours& c) {
  int col = 1;
  for (BandState state : kBandStatesBestFirst) {
    const GridLook& look = LookOf(state);
    con.WriteAt(kLegendRow, col, std::string(1, look.letter), view.colour ? look.colourAttr : look.monoAttr);
    std::string text(1, ' ');
    text += look.legend;
    con.WriteAt(kLegendRow, col + 1, text, c.label);
    col += 1 + static_cast<int>(text.size()) + 2;
  }
  const std::string_view name = LicenceClassName(view.licenceClass);
  if (name.empty()) return;
  std::string licence = "Licence: ";
  licence += name;
  licence += "   * part of the band only   - none of it (lower-case letters)";
  con.WriteAt(kLicenceRow, 1, licence, c.label);
}

// A line too long for one row goes on at the next, from its second sentence.
void DrawLine(Console& con, const std::string& line, const GridColours& c) {
  if (line.size() <= kScreenCols) {
    con.WriteAt(kLineRow, 1, line, c.value);
    return;
  }
  const std::size_t stop = line.find(". ");
  const std::size_t split = stop == std::string::npos ? kScreenCols : stop + 1;
  con.WriteAt(kLineRow, 1, line.substr(0, split), c.value);
  con.WriteAt(kLineRow + 1, 1, line.substr(line.find_first_not_of(' ', split)), c.value);
}

// The words of the screen: the header as labelled lines, then each band.
std::vector<std::string> HeaderWords(const Forecast& forecast) {
  const auto number = [](std::string_view picture, float value) {
    return toolkit::OneLine(FormatUsing(picture, {value}));
  };
  return {
      "Quivora III Band-by-Hour Forecast",
      "TO: " + toolkit::OneLine(forecast.targetLabel),
      "DATE: " + forecast.date,
      "FLUX: " + number("###", forecast.flux) + ", A-INDEX: " + number("##", forecast.aIndex),
      "BEARING: " + number("###", forecast.bearing) + " degrees, DISTANCE: " +
          number("##,###", forecast.distance) + " miles",
      "IONOSPHERIC CONDITIONS: " + std::string(ConditionsText(forecast.flux, forecast.aIndex)),
  };
}

}  // namespace

std::string GridBandWords(const BandGrid& grid, int band, std::string_view zoneName, int licenceClass) {
  const auto& states = grid.states[static_cast<std::size_t>(band)];
  std::string line(kGridBands[static_cast<std::size_t>(band)].name);
  line += ":";
  bool any = false;
  for (int h = 0; h < kGridHours;) {
    const BandState state = states[static_cast<std::size_t>(h)];
    int end = h;
    while (end + 1 < kGridHours && states[static_cast<std::size_t>(end + 1)] == state) ++end;
    if (state == BandState::Best || state == BandState::Open || state == BandState::Marginal) {
      line += any ? ", " : " ";
      line += state == BandState::Best ? "best " : state == BandState::Open ? "open " : "marginal ";
      line += std::to_string(h);
      if (end > h) line += " to " + std::to_string(end);
      if (!any && !zoneName.empty()) {
        line += ' ';
        line += toolkit::OneLine(zoneName);
      }
      any = true;
    }
    h = end + 1;
  }
  if (!any) line += " not open";
  const BandPrivilege privilege = PrivilegeOn(licenceClass, band);
  if (privilege == BandPrivilege::Part) line += " (part of the band in your licence)";
  if (privilege == BandPrivilege::None) line += " (not in your licence)";
  return line;
}

namespace {

class GridRunView : public ForecastRunView {
 public:
  explicit GridRunView(RunState& state) : state_(state) {}

  bool End(const Forecast& forecast, DayEnd) override {
    Console& con = state_.console;
    if (con.Mode() != ScreenMode::Text80x25) con.SetMode(ScreenMode::Text80x25);
    con.Color(15, 0);
    con.Cls();
    const Settings& s = state_.settings;
    GridView view;
    view.colour = AdapterHasColour(state_.displayConfig.displayCode);
    view.licenceClass = s.licenceClass;
    view.utcOffset = s.utcOffset;
    view.zoneName = s.timeZoneName;
    view.now = HomeClockAt(con.UtcNow(), s.utcOffset);
    DrawGridScreen(con, forecast, view);
    ContinueOrPrint(con, state_.displayConfig, ForecastCaption(forecast));
    return true;
  }

 private:
  RunState& state_;
};

}  // namespace

const GridLook& LookOf(BandState state) { return kLooks[static_cast<std::size_t>(state)]; }

void DrawGridScreen(Console& con, const Forecast& forecast, const GridView& view) {
  const GridColours& c = view.colour ? kColourScheme : kMonoScheme;
  const BandGrid grid = MakeBandGrid(forecast);
  const OpenNow now = FindOpenNow(forecast, grid, view.licenceClass, view.now);
  const std::string line = OpenNowLine(now, forecast.date, view.zoneName, view.utcOffset);
  if (con.Speaks()) {
    for (const std::string& words : HeaderWords(forecast)) con.Say(words);
    for (int b = 0; b < kGridBandCount; ++b) con.Say(GridBandWords(grid, b, view.zoneName, view.licenceClass));
    con.Say(line);
  }
  DrawHeader(con, forecast, c);
  DrawHourLabels(con, view, c, now.today, now.hour);
  DrawBands(con, grid, view, c);
  DrawLegend(con, view, c);
  DrawLine(con, line, c);
}

void GridForecast(RunState& state, const ForecastInputs& inputs, const ForecastTargets& targets) {
  GridRunView view(state);
  RunForecast(state.forecast, inputs, targets, false, view);
}

}  // namespace quivora
