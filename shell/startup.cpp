#include "shell/startup.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "forecast/graph_screen.h"
#include "shell/about_screen.h"
#include "shell/fetch_solar_data.h"
#include "shell/main_menu.h"
#include "shell/run_state.h"
#include "world/screens/database_editor.h"

namespace quivora {
namespace {

// The graphics pointer: an arrow, hot spot at its tip (top-left pixel).
constexpr std::array<const char*, 16> kPointerRows = {
    "1111100000000000", "1111000000000000", "1111000000000000", "1101100000000000",
    "1000110000000000", "0000011000000000", "0000001100000000", "0000000110000000",
    "0000000011000000", "0000000001100000", "0000000000110000", "0000000000010000",
    "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000"};

std::array<std::uint8_t, 64> BuildPointerShape() {
  std::array<std::uint8_t, 64> shape{};
  for (int i = 0; i < 32; ++i) shape[static_cast<std::size_t>(i)] = 255;  // screen mask: keep
  for (std::size_t row = 0; row < kPointerRows.size(); ++row) {
    std::uint16_t word = 0;
    for (int bit = 0; bit < 16; ++bit) {
      if (kPointerRows[row][bit] == '1') word = static_cast<std::uint16_t>(word | (0x8000u >> bit));
    }
    shape[32 + row * 2] = static_cast<std::uint8_t>(word & 0xFF);
    shape[33 + row * 2] = static_cast<std::uint8_t>(word >> 8);
  }
  return shape;
}

std::string DateText(const CalendarDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.month, date.day, date.year);
  return text;
}

}  // namespace

int RunInteractive(Console& con, const StartOptions& options, std::string& error) {
  RunState state(con);
  state.workDir = options.workDir;
  if (!options.solarAddress.empty()) state.solarAddress = options.solarAddress;
  state.stopRequested = options.stopRequested;

  const int mouse = con.MouseReset();
  const int displayCode = con.DetectDisplay();
  state.displayConfig = MakeDisplayConfig(displayCode, options.monochrome, mouse);

  state.bandFrequencies = kGraphBandFrequencies;

  // Taken before reading: a change made meanwhile is asked about at the save.
  state.settingsStamp = StampOf(SettingsPath(state.workDir));
  SettingsResult loaded = LoadSettings(state.workDir);
  if (!loaded.settings) {
    error = loaded.error;
    return 1;
  }
  state.settings = *loaded.settings;
  SeedWorkingValues(state);
  state.graphColours = GraphColours{};
  // Today is the home zone's (the grid's "now" is too), not the machine's.
  state.startDate = DateText(con.TodayAt(state.settings.utcOffset));
  state.workingDate = state.startDate;

  PixelsResult pixels = LoadPixels(state.workDir);
  if (!pixels.rows) {
    error = pixels.error;
    return 1;
  }
  state.pixelLatitudes = *pixels.rows;

  state.dosScreen = con.SaveRect(1, 1, 25, 80);
  state.dosCursorRow = con.CursorRow();
  con.Cls();
  DrawAboutScreen(con);

  TargetsResult targets = LoadTargets(state.workDir);
  if (!targets.opened) {
    error = targets.error;
    return 1;
  }
  // Shown over the about screen, before the menu covers it.
  ReportSkippedTargets(con, targets);
  state.targetTable = std::move(targets.table);
  // A file of this program's own: without it, or damaged, calls are read as
  // calls; the damage is said once, over the about screen.
  ExactCallsResult exact = LoadExactCalls(state.workDir);
  if (const std::string problem = ExactCallsProblemText(exact); !problem.empty()) {
    const SavedRect under = con.SaveRect(1, 1, 2, con.Cols());
    // Two rows at most, broken between words.
    const std::size_t cols = static_cast<std::size_t>(con.Cols());
    std::size_t cut = problem.size() <= cols ? problem.size() : problem.rfind(' ', cols);
    if (cut == std::string::npos || cut == 0) cut = std::min(problem.size(), cols);
    con.Locate(1, 1);
    con.Print(problem.substr(0, cut));
    con.Locate(2, 1);
    con.Print(problem.substr(std::min(problem.size(), cut + 1), cols - 1));
    con.WaitKeyOrClick();
    con.RestoreRect(under);
  }
  state.exactCalls = std::move(exact.calls);

  const std::array<std::uint8_t, 64> pointer = BuildPointerShape();
  con.MouseGraphicsPointer(pointer, 0, 0);
  con.MouseTextPointer();
  con.MouseShow();
  con.MouseMove(0, 0);

  con.Recolor(1, 1, 25, 80, static_cast<std::uint8_t>(state.displayConfig.desktopColor));
  con.MouseHide();
  con.WriteAt(24, 1, kNoticeLine, 48);
  // In words the program names itself once; the notice line's keys are the
  // full screen's.
  con.Say(kNoticeWords);
  con.MouseShow();

  if (options.fetchSolarAtStart) FetchSolarData(state);
  RunMainMenu(state);

  con.RestoreRect(state.dosScreen);
  con.Locate(state.dosCursorRow, 1);
  con.Flush();
  return 0;
}

}  // namespace quivora
