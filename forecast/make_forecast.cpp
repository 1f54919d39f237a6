#include "forecast/make_forecast.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "base/cp437.h"
#include "base/number_format.h"
#include "base/trim.h"
#include "console/toolkit/toolkit.h"
#include "engine/solar_files.h"
#include "forecast/forecast_formats.h"
#include "forecast/solar_values.h"
#include "world/screens/target_selection.h"

namespace quivora {

namespace {

constexpr std::uint8_t kBoxColour = 79;
constexpr int kValueFieldWidth = 5;
constexpr int kValueFieldRow = 12;
constexpr float kLowestFlux = 65.0f;
// The line that says where the flux and A-index came from: below the menu and
// the credits of the backdrop, on a row the dialog leaves free.
constexpr int kSourceRow = 22;

enum MakeForecastItem : int {
  kItemPrefix = 1,
  kItemList = 2,
  kItemRule = 3,
  kItemDate = 4,
  kItemFlux = 5,
  kItemAIndex = 6,
};

// The number-to-text form without its sign position (150 -> "150"). A
// negative value keeps its minus sign rather than silently losing it.
std::string ValueText(float value) {
  std::string text = NumberText(value);
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// One value dialog: the box with its prompts and a five-character field,
// shown again until accept takes the typed text. The field starts blank and
// Enter keeps the current value, so in words the question names it
// ("solar flux [150]:").
void RunValueDialog(Console& con, std::string_view prompt, int fieldCol, std::string_view current,
                    const std::function<bool(const std::string&)>& accept) {
  std::string words(TrimRight(prompt));
  if (!words.empty() && words.back() == ':') words.pop_back();
  words += " [" + std::string(current) + "]";
  const SavedRect saved = con.SaveScreen();
  con.Box(10, 29, 13, 52, 2, kBoxColour);
  con.Fill(11, 30, 12, 51, kBoxColour);
  con.WriteAt(11, 31, "Please enter the ", kBoxColour);
  con.WriteAt(12, 31, prompt, kBoxColour);
  for (;;) {
    std::string field(kValueFieldWidth, ' ');
    int length = 0;
    int exitCode = 0;  // the exit key is not examined: Esc ends the field like Enter
    TextField(con, field, length, exitCode,
              {.row = kValueFieldRow, .col = fieldCol, .colourEditing = kBoxColour,
               .colourAfter = kBoxColour, .capitals = true, .words = words});
    if (accept(std::string(Trim(field)))) break;
  }
  con.RestoreRect(saved);
}

}  // namespace

std::vector<std::string> MakeForecastItems(const RunState& state) {
  return {
      "",
      "Enter callsign/prefix",
      "Select from list",
      std::string(21, '\xC4'),
      "Change Date [" + state.workingDate.substr(0, 5) + "]",
      "Change Flux [" + ValueText(state.forecastFlux) + "]",
      "Change A-Index [" + ValueText(state.forecastAIndex) + "]",
  };
}

std::optional<std::string> AcceptForecastDate(std::string_view typed, std::string_view workingDate) {
  const std::string text(typed.empty() ? workingDate.substr(0, 5) : typed);
  const auto dash = text.find('-');
  const auto slash = text.find('/');
  if ((dash == std::string::npos) == (slash == std::string::npos)) return std::nullopt;
  const auto separator = dash != std::string::npos ? dash : slash;
  // Rounded in double precision: a large typed number is refused, not overflowed.
  const double month = std::nearbyint(static_cast<double>(ReadNumber(text.substr(0, separator))));
  const double day = std::nearbyint(static_cast<double>(ReadNumber(text.substr(separator + 1))));
  if (!(month >= 1 && month <= 12 && day >= 1 && day <= 31)) return std::nullopt;
  return TwoDigits(static_cast<int>(month)) + "-" + TwoDigits(static_cast<int>(day));
}

std::optional<float> AcceptForecastFlux(std::string_view typed, float currentFlux) {
  const std::string text = typed.empty() ? ValueText(currentFlux) : std::string(typed);
  if (!AllDigits(text)) return std::nullopt;
  const float value = ReadNumber(text);
  if (!(value >= kLowestFlux)) return std::nullopt;
  return value;
}

std::optional<float> AcceptForecastAIndex(std::string_view typed, float currentAIndex) {
  if (typed.empty()) return currentAIndex;
  if (!AllDigits(typed)) return std::nullopt;
  return ReadNumber(typed);
}

void MakeForecast(RunState& state) {
  Console& con = state.console;
  const SavedRect screen = con.SaveScreen();
  ForecastTargets targets;
  const auto take = [&](const TargetEntry& entry, TargetSource) {
    targets.entries[1] = entry;
    targets.count = 1;
    return AfterPick::EndDialog;
  };

  // The saved space-weather files give the flux and A-index of the chosen
  // date, read again when the date changes; the line says what they gave.
  const std::vector<SolarFile> solarFiles = SavedSolarFiles(state);
  // A line too long for its row (files under the publisher's long names)
  // goes on to the next, broken after the flux's part or at a blank.
  const SavedRect sourceRows = con.SaveRect(kSourceRow, 1, kSourceRow + 1, con.Cols());
  const auto showSource = [&] {
    bool refused = false;
    const std::string line = Utf8ToCp437(TakeSolarValues(state, solarFiles, refused));
    const std::size_t room = static_cast<std::size_t>(con.Cols()) - 2;
    std::vector<std::string> rows = {line};
    if (line.size() > room) {
      std::size_t cut = line.rfind("; ", room - 1);
      cut = cut != std::string::npos ? cut + 1 : line.rfind(' ', room);
      if (cut == std::string::npos || cut == 0) cut = room;
      rows = {line.substr(0, cut), std::string(TrimLeft(std::string_view(line).substr(cut)))};
    }
    con.RestoreRect(sourceRows);
    // White on red only for a file refused; where the values came from, or
    // that there is no file yet (a newcomer's first forecast), is a plain
    // note in the menu's own colours.
    const int colour = refused ? kBoxColour : state.displayConfig.itemColor;
    con.Say(line);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      std::string padded = " ";  // appended, not inserted: GCC 12's -Wrestrict false alarm
      padded += rows[i].substr(0, room);
      padded += ' ';
      con.WriteAt(kSourceRow + static_cast<int>(i), 1 + (con.Cols() - static_cast<int>(padded.size())) / 2, padded,
                  colour);
    }
  };
  showSource();

  int choice = kItemPrefix;
  while (targets.count == 0) {
    con.Locate(10, 20);
    const std::string key =
        RunVerticalMenu(con, MakeForecastItems(state), choice, 21, 20, state.displayConfig);
    if (key == "\x1b") break;
    switch (choice) {
      case kItemPrefix: RunPrefixBox(state, kMakeForecastLayout, take); break;
      case kItemList: RunFullTargetList(state, take); break;
      case kItemDate:
        RunValueDialog(con, "forecast date:", 46, state.workingDate.substr(0, 5), [&](const std::string& text) {
          const auto date = AcceptForecastDate(text, state.workingDate);
          if (date) state.workingDate = *date;
          return date.has_value();
        });
        showSource();
        break;
      case kItemFlux:
        RunValueDialog(con, "solar flux:", 43, ValueText(state.forecastFlux), [&](const std::string& text) {
          const auto flux = AcceptForecastFlux(text, state.forecastFlux);
          if (flux) state.forecastFlux = *flux;
          // Typed values win over the files' for the rest of the run.
          if (flux && !text.empty()) state.solarValues.fluxTyped = true;
          return flux.has_value();
        });
        showSource();
        break;
      case kItemAIndex:
        RunValueDialog(con, "A-Index:", 40, ValueText(state.forecastAIndex), [&](const std::string& text) {
          const auto aIndex = AcceptForecastAIndex(text, state.forecastAIndex);
          if (aIndex) state.forecastAIndex = *aIndex;
          if (aIndex && !text.empty()) state.solarValues.aIndexTyped = true;
          return aIndex.has_value();
        });
        showSource();
        break;
      case kItemRule:
      default: break;  // the rule line does nothing
    }
  }
  con.RestoreRect(screen);
  if (targets.count == 0) return;

  ClearForecastValues(state.forecast);
  ShowForecastInFormat(state, targets);
  // The saved screen is a text screen: put it back in the text mode it came from.
  if (con.Mode() != ScreenMode::Text80x25) con.SetMode(ScreenMode::Text80x25);
  con.RestoreRect(screen);
}

}  // namespace quivora
