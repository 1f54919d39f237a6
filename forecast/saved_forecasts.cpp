#include "forecast/saved_forecasts.h"

#include <algorithm>
#include <system_error>

#include "base/text_file.h"
#include "console/toolkit/screen_put.h"
#include "console/toolkit/toolkit.h"
#include "forecast/table_format.h"

namespace quivora {

namespace {

constexpr float kDayHours = 24.0f;
constexpr int kLastHour = 24;
constexpr int kCgaDisplay = 3;
constexpr int kListRow = 5;
constexpr int kListCol = 15;
constexpr std::size_t kListNameWidth = 15;
// The message boxes of these commands open with their top row here, where
// the menu loop's help box would open.
constexpr int kMessageRow = 9;
constexpr int kErrorWidth = 52;
constexpr int kNoneWidth = 52;

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), UpperAscii);
  return text;
}

// A message box left on the screen for the menu to restore, after the wait
// for a key or click.
void Notice(RunState& state, const std::string& text, int width) {
  Console& con = state.console;
  MessageBox box;
  con.Locate(kMessageRow, 1);
  box.Show(con, text, width, state.displayConfig);
  con.WaitKeyOrClick();
}

// The pick list of the forecast files in the working folder at (5, 15), one
// choice; the real name of the chosen file, or nothing. With no files at all,
// a box says so with noneText instead.
std::optional<std::string> ChooseForecastFile(RunState& state, const std::string& noneText) {
  Console& con = state.console;
  const std::vector<std::string> names = ForecastFileList(state.workDir);
  if (names.empty()) {
    Notice(state, noneText, kNoneWidth);
    return std::nullopt;
  }
  std::vector<std::string> items(names.size() + 1);
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string shown = UpperCase(names[i]);
    if (shown.size() < kListNameWidth) shown.resize(kListNameWidth, ' ');
    items[i + 1] = std::move(shown);
  }
  std::vector<int> picks(2, 0);
  con.Locate(kListRow, kListCol);
  if (PickList(con, items, picks, state.displayConfig) < 1) return std::nullopt;
  const int chosen = picks[1];
  if (chosen < 1 || chosen > static_cast<int>(names.size())) return std::nullopt;
  return names[static_cast<std::size_t>(chosen - 1)];
}

// The graph of a stored forecast: nothing computed, every step drawn
// from the record's slots; a stop asked leaves at once, otherwise
// the finished graph waits for a key or click. No printing from here.
void GraphFromFile(RunState& state, const MonitorFlags& flags) {
  const std::optional<GraphMonitor> monitor = StoredGraphMonitor(flags);
  if (!monitor) return;
  Console& con = state.console;
  const Forecast& forecast = state.forecast;
  GraphLayout layout = StoredGraphLayout(*monitor, state.graphColours, forecast);
  layout.bandFrequencies = state.bandFrequencies;
  con.SetMode(GraphScreenMode(*monitor));
  DrawGraphHeader(con, forecast, layout);
  DrawGraphAxes(con, layout);
  ForgetEarlierStops(con);
  const float step = GraphTimeStep(forecast.timeIncrement);
  for (float t = 0.0f; t <= kDayHours; t += step) {
    if (StopAsked(con)) return;
    DrawGraphStep(con, forecast, layout, t, step);
  }
  con.WaitKeyOrClick();
}

// The table screen of a stored forecast, in the graph colours, with the zone
// name of the settings above the time column.
void TableFromFile(RunState& state) {
  Console& con = state.console;
  const TableColours colours{state.graphColours.label, state.graphColours.value};
  con.SetMode(ScreenMode::Text80x25);
  con.Color(15, 0);
  con.Cls();
  DrawTableHeader(con, state.forecast, state.settings.timeZoneName, colours);
  for (int hour = 0; hour <= kLastHour; ++hour) DrawTableRow(con, state.forecast, hour, colours);
  con.Locate(25, 25);
  con.Color(colours.label);
  con.Print("Any to continue ...");
  con.WaitKeyOrClick();
}

}  // namespace

std::vector<std::string> ForecastFileList(const std::string& dir) {
  std::vector<std::string> names = ListMatching(dir, "*.fc?");
  // Directory order means nothing on today's file systems; the names are
  // listed in order, as the operator reads them.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string ua = UpperCase(a);
    const std::string ub = UpperCase(b);
    return ua != ub ? ua < ub : a < b;
  });
  return names;
}

std::optional<GraphMonitor> StoredGraphMonitor(const MonitorFlags& flags) {
  if (flags.monitorEga43 != 0) return GraphMonitor::Ega43;
  if (flags.monitorEga25 != 0) return GraphMonitor::Ega25;
  if (flags.monitorCgaHiResBw != 0) return GraphMonitor::CgaHiRes;
  if (flags.monitorCgaLoResColor != 0) return GraphMonitor::CgaLoRes;
  if (flags.graphicsOff != 0) return std::nullopt;
  // No flag at all (a hand-made file): the layout the graph screen takes for
  // settings without a monitor type.
  return GraphMonitor::Ega25;
}

void SaveLastForecast(RunState& state) {
  Console& con = state.console;
  const Forecast& forecast = state.forecast;
  if (forecast.targetLabel.empty()) {
    Notice(state, "There is no forecast to save.", 43);
    con.KeyFlush();
    return;
  }
  const std::string& format = state.settings.forecastFormat;
  const std::string name = ForecastFileName(forecast, format);
  // The file is written before the message announces it, so a run ended
  // during the pause cannot lose a save the screen already reported.
  const std::string bytes =
      FormatForecastFile(forecast, ForecastFileKindFor(format), MonitorFlagsOf(state.settings));
  // A file of that name in another letter case is the same file to the operator.
  const std::string path = ResolveCaseless(state.workDir, name);
  std::string error = WriteFileAtomic(path, bytes);
  if (!error.empty()) {
    // The DOS version gave no sign of a failed write; the box says so, naming the file as the operator knows it.
    if (const std::size_t at = error.find(path); at != std::string::npos) error.replace(at, path.size(), name);
    Notice(state, error + " The forecast is not saved.", kErrorWidth);
    return;
  }
  MessageBox box;
  con.Locate(kMessageRow, 1);
  box.Show(con, "Forecast saved in file: " + name, 40, state.displayConfig);
  // The two seconds of the message and the one after the write, in one.
  con.Pause(3);
}

void RetrieveForecast(RunState& state) {
  Console& con = state.console;
  const std::optional<std::string> chosen = ChooseForecastFile(state, "No forecasts to retrieve.");
  if (!chosen) return;

  // A damaged file is reported and changes nothing in the current forecast.
  const ForecastFileResult loaded = LoadForecastFile(state.workDir, *chosen);
  if (!loaded.file) {
    Notice(state, loaded.error, kErrorWidth);
    return;
  }
  const ForecastFile& file = *loaded.file;
  ApplyForecastValues(file, state.forecast);
  MonitorFlags flags = file.flags;
  const int display = con.DetectDisplay();
  if (display < kCgaDisplay) {
    // No graphics and no colour table: nothing can be shown, and the header
    // stays the previous one, as the DOS version left it.
    con.Beep();
    return;
  }
  if (display == kCgaDisplay) flags = MonitorFlags{kFalse, kFalse, kTrue, kFalse, kFalse};
  ApplyForecastHeader(file, state.forecast);

  switch (ForecastFileKindOf(*chosen)) {
    case ForecastFileKind::Graph: GraphFromFile(state, flags); break;
    case ForecastFileKind::Table: TableFromFile(state); break;
    case ForecastFileKind::Text: con.WaitKeyOrClick(); break;
  }
  con.SetMode(ScreenMode::Text80x25);
}

void DeleteForecast(RunState& state) {
  const std::optional<std::string> chosen =
      ChooseForecastFile(state, "No forecasts to delete from the current directory.");
  if (!chosen) return;
  // The DOS version said nothing when a file could not be deleted; a file
  // that stays after the operator deleted it deserves a word. One that is
  // already gone is what the operator asked for.
  const std::string error = DeleteFileCaseless(state.workDir, *chosen);
  if (!error.empty()) Notice(state, error, kErrorWidth);
}

}  // namespace quivora
