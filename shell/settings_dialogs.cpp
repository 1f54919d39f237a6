#include "shell/settings_dialogs.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/number_format.h"
#include "console/toolkit/toolkit.h"

namespace quivora {

namespace {

constexpr std::uint8_t kBoxColour = 79;
constexpr int kListBottomRow = 20;
constexpr int kListWidth = 11;
constexpr int kListRow = 5;
constexpr int kListCol = 28;

constexpr std::size_t kCallWidth = 7;
constexpr std::size_t kLocationWidth = 15;
constexpr std::string_view kOffsetCharacters = " -+.0123456789";

template <typename Value>
struct Entry {
  std::string_view text;
  Value value;
};

constexpr std::array<Entry<float>, 9> kTimeZones = {{
    {"UTC", 0.0f},
    {"EDT", -4.0f},
    {"EST", -5.0f},
    {"CDT", -5.0f},
    {"CST", -6.0f},
    {"MDT", -6.0f},
    {"MST", -7.0f},
    {"PDT", -7.0f},
    {"PST", -8.0f},
}};
constexpr std::string_view kOtherZone = "OTHER";

constexpr std::array<Entry<float>, 6> kTimeIncrements = {{
    {"1/4 hour", 0.25f},
    {"1/2 hour", 0.5f},
    {"  1 hour", 1.0f},
    {"  2 hours", 2.0f},
    {"  3 hours", 3.0f},
    {"  4 hours", 4.0f},
}};

constexpr std::array<Entry<int>, 5> kGraylineWidths = {{
    {"  5 minutes", 5},
    {" 15 minutes", 15},
    {" 30 minutes", 30},
    {" 45 minutes", 45},
    {"  1 hour   ", 60},
}};

// GRID comes last: the DOS version's three keep their places (and its
// DEFAULTS.DAT files never hold the fourth).
constexpr std::array<std::string_view, 4> kForecastFormats = {"GRAPH", "TABLE", "TEXT", "GRID"};

enum class MonitorFlag { CgaHiResBw, CgaLoResColor, Ega43, Ega25 };

constexpr std::array<Entry<MonitorFlag>, 4> kMonitorTypes = {{
    {"CGA HiRes B&W", MonitorFlag::CgaHiResBw},
    {"CGA LoRes Color", MonitorFlag::CgaLoResColor},
    {"EGA 43 Line Color", MonitorFlag::Ega43},
    {"EGA 25 Line Color", MonitorFlag::Ega25},
}};
constexpr int kCgaAdapter = 3;

constexpr float kFirstFlux = 80.0f;
constexpr float kFluxStep = 20.0f;
constexpr int kFluxEntries = 12;
constexpr float kAIndexStep = 5.0f;
constexpr int kAIndexEntries = 7;

// Menu items are indexed from 1.
template <typename Value, std::size_t N>
std::vector<std::string> ItemsOf(const std::array<Entry<Value>, N>& entries) {
  std::vector<std::string> items{""};
  for (const auto& entry : entries) items.emplace_back(entry.text);
  return items;
}

// The last entry (from 1) whose value satisfies matches, else 1.
template <typename Value, std::size_t N, typename Match>
int LastMatching(const std::array<Entry<Value>, N>& entries, Match matches) {
  int choice = 1;
  for (std::size_t i = 0; i < N; ++i) {
    if (matches(entries[i])) choice = static_cast<int>(i) + 1;
  }
  return choice;
}

// One list dialog: saves the screen, shows the list with its top-left corner
// at (row, col) on the initial choice until Enter or Esc, hands the outcome
// to store and puts the screen back. The list stays drawn while store runs,
// so a box it opens appears over the list.
void ListDialog(RunState& state, int row, int col, int itemWidth,
                const std::vector<std::string>& items, int choice,
                const std::function<void(bool entered, int choice)>& store) {
  Console& con = state.console;
  const SavedRect screen = con.SaveScreen();
  con.Locate(row, col);
  const std::string key =
      RunVerticalMenu(con, items, choice, itemWidth, kListBottomRow, state.displayConfig);
  store(key == "\r", choice);
  con.RestoreRect(screen);
}

// A double frame in the box colour with its inside filled.
void DrawInputBox(Console& con, int top, int left, int bottom, int right) {
  con.Box(top, left, bottom, right, 2, kBoxColour);
  con.Fill(top + 1, left + 1, bottom - 1, right - 1, kBoxColour);
}

// The offset box of the Time Zone list's OTHER entry: a three-character
// field opened on "+00", asked again until it holds only characters of a
// signed decimal number. The key that ends the field is not examined.
float AskUtcOffset(Console& con) {
  const SavedRect screen = con.SaveScreen();
  DrawInputBox(con, 13, 33, 16, 53);
  con.WriteAt(14, 35, "Please enter your", kBoxColour);
  con.WriteAt(15, 35, "UTC offset:", kBoxColour);
  std::string text;
  for (;;) {
    text = "+00";
    int length = 0;
    int exitCode = 0;
    TextField(con, text, length, exitCode,
              {.row = 15, .col = 48, .colourEditing = kBoxColour, .colourAfter = kBoxColour, .capitals = true});
    if (text.find_first_not_of(kOffsetCharacters) == std::string::npos) break;
  }
  con.RestoreRect(screen);
  return ReadNumber(text);
}

std::int16_t& FlagOf(Settings& settings, MonitorFlag flag) {
  switch (flag) {
    case MonitorFlag::CgaHiResBw: return settings.monitorCgaHiResBw;
    case MonitorFlag::CgaLoResColor: return settings.monitorCgaLoResColor;
    case MonitorFlag::Ega43: return settings.monitorEga43;
    case MonitorFlag::Ega25: break;
  }
  return settings.monitorEga25;
}

// The monitor types the detected adapter can show. A CGA has only its own two
// modes. The monochrome adapter and the Hercules card (codes 1 and 2) get the
// one two-colour mode, CGA HiRes B&W: it is the only graph mode a monochrome
// screen shows faithfully, and it leaves the operator a valid choice instead
// of an empty list.
std::vector<Entry<MonitorFlag>> MonitorTypesFor(int adapter) {
  if (adapter == kCgaAdapter) return {kMonitorTypes[0], kMonitorTypes[1]};
  if (adapter < kCgaAdapter) return {kMonitorTypes[0]};
  return {kMonitorTypes.begin(), kMonitorTypes.end()};
}

// The entry of the four-entry list that the stored flags name.
int StoredMonitorChoice(const Settings& s) {
  if (s.monitorEga43 != 0) return 3;
  if (s.monitorEga25 != 0) return 4;
  if (s.monitorCgaHiResBw != 0) return 1;
  if (s.monitorCgaLoResColor != 0) return 2;
  return 1;
}

}  // namespace

void CallDialog(RunState& state) {
  Console& con = state.console;
  DrawInputBox(con, 10, 29, 13, 49);
  con.WriteAt(11, 31, "Please enter your", kBoxColour);
  con.WriteAt(12, 31, "callsign:", kBoxColour);
  std::string field = state.settings.callSign;
  field.resize(kCallWidth, ' ');
  int length = 0;
  int exitCode = 0;
  TextField(con, field, length, exitCode,
            {.row = 12, .col = 41, .colourEditing = kBoxColour, .colourAfter = kBoxColour, .capitals = true});
  state.settings.callSign = field;  // whatever key ended the field
}

void LocationDialog(RunState& state) {
  Console& con = state.console;
  DrawInputBox(con, 10, 29, 13, 59);
  con.WriteAt(11, 31, "Please enter your location:", kBoxColour);
  std::string field = state.settings.location;
  if (field.size() < kLocationWidth) field.resize(kLocationWidth, ' ');
  int length = 0;
  int exitCode = 0;
  TextField(con, field, length, exitCode,
            {.row = 12, .col = 31, .colourEditing = kBoxColour, .colourAfter = kBoxColour, .capitals = true});
  state.settings.location = field;  // whatever key ended the field
}

void LatitudeLongitudeDialog(RunState& state) {
  Console& con = state.console;
  Settings& s = state.settings;
  DrawInputBox(con, 10, 28, 13, 58);
  con.WriteAt(11, 30, "Enter your latitude:", kBoxColour);
  con.WriteAt(12, 30, "      and longitude:", kBoxColour);
  constexpr int kEsc = 2;
  constexpr int kBack = 1;
  for (;;) {
    float latitude = s.latitude;
    int exitCode = 0;
    con.Locate(11, 51);
    NumericField(con, latitude, 3, 1, exitCode, kBoxColour);
    if (exitCode == kEsc) return;
    s.latitude = latitude;
    state.homeLatitude = latitude;

    float longitude = s.longitude;
    con.Locate(12, 50);
    NumericField(con, longitude, 4, 1, exitCode, kBoxColour);
    if (exitCode == kBack) continue;
    if (exitCode == kEsc) return;  // the latitude just stored stays
    s.longitude = longitude;
    state.homeLongitude = longitude;
    return;
  }
}

void TimeZoneDialog(RunState& state) {
  std::vector<std::string> items = ItemsOf(kTimeZones);
  items.emplace_back(kOtherZone);
  const std::string& name = state.settings.timeZoneName;
  int choice = LastMatching(kTimeZones, [&](const auto& e) { return e.text == name; });
  if (name == kOtherZone) choice = static_cast<int>(kTimeZones.size()) + 1;
  ListDialog(state, 3, kListCol, kListWidth, items, choice, [&](bool entered, int chosen) {
    if (!entered) return;
    if (chosen > static_cast<int>(kTimeZones.size())) {
      state.settings.utcOffset = AskUtcOffset(state.console);  // the name stays
      return;
    }
    const auto& zone = kTimeZones[static_cast<std::size_t>(chosen - 1)];
    state.settings.timeZoneName = std::string(zone.text);
    state.settings.utcOffset = zone.value;
  });
}

void TimeIncrementDialog(RunState& state) {
  const float current = state.settings.timeIncrement;
  const int choice =
      LastMatching(kTimeIncrements, [&](const auto& e) { return e.value == current; });
  ListDialog(state, kListRow, kListCol, kListWidth, ItemsOf(kTimeIncrements), choice,
             [&](bool entered, int chosen) {
               if (entered) {
                 state.settings.timeIncrement =
                     kTimeIncrements[static_cast<std::size_t>(chosen - 1)].value;
               }
             });
}

void GraylineWidthDialog(RunState& state) {
  const int current = state.settings.graylineWidth;
  const int choice =
      LastMatching(kGraylineWidths, [&](const auto& e) { return e.value == current; });
  ListDialog(state, kListRow, kListCol, kListWidth, ItemsOf(kGraylineWidths), choice,
             [&](bool entered, int chosen) {
               if (entered) {
                 state.settings.graylineWidth = static_cast<std::int16_t>(
                     kGraylineWidths[static_cast<std::size_t>(chosen - 1)].value);
               }
             });
}

void ForecastFormatDialog(RunState& state) {
  std::vector<std::string> items{""};
  // A format read from the file that is none of the four opens on the first
  // entry, as every other list does for a value it does not hold.
  int choice = 1;
  for (std::size_t i = 0; i < kForecastFormats.size(); ++i) {
    items.emplace_back(kForecastFormats[i]);
    if (state.settings.forecastFormat == kForecastFormats[i]) choice = static_cast<int>(i) + 1;
  }
  ListDialog(state, kListRow, kListCol, kListWidth, items, choice, [&](bool entered, int chosen) {
    if (entered) state.settings.forecastFormat = items[static_cast<std::size_t>(chosen)];
  });
}

void MonitorTypeDialog(RunState& state) {
  // The adapter itself, not the menu colours' code (which "/B" replaces).
  const std::vector<Entry<MonitorFlag>> entries = MonitorTypesFor(state.console.DetectDisplay());
  std::vector<std::string> items{""};
  for (const auto& entry : entries) items.emplace_back(entry.text);
  int choice = StoredMonitorChoice(state.settings);
  if (choice > static_cast<int>(entries.size())) choice = 1;
  // Enter and Esc alike apply the highlighted entry.
  ListDialog(state, 7, kListCol, 17, items, choice, [&](bool, int chosen) {
    Settings& s = state.settings;
    s.monitorEga43 = s.monitorEga25 = s.monitorCgaHiResBw = s.monitorCgaLoResColor = kFalse;
    FlagOf(s, entries[static_cast<std::size_t>(chosen - 1)].value) = kTrue;
  });
}

void FluxValueDialog(RunState& state) {
  std::vector<std::string> items{""};
  const float current = std::trunc(state.settings.solarFlux);
  int choice = 1;
  for (int i = 0; i < kFluxEntries; ++i) {
    const float flux = kFirstFlux + kFluxStep * static_cast<float>(i);
    items.push_back(NumberText(flux));
    if (flux == current) choice = i + 1;
  }
  ListDialog(state, kListRow, kListCol, kListWidth, items, choice, [&](bool entered, int chosen) {
    if (!entered) return;
    const float flux = kFirstFlux + kFluxStep * static_cast<float>(chosen - 1);
    state.settings.solarFlux = flux;
    state.forecastFlux = flux;
  });
}

void AIndexDialog(RunState& state) {
  std::vector<std::string> items{""};
  for (int i = 0; i < kAIndexEntries; ++i) {
    items.push_back(NumberText(kAIndexStep * static_cast<float>(i)));
  }
  // Rounded in double precision so that any stored value, however large, or
  // no number at all, falls back to the first entry instead of overflowing.
  const float position = state.settings.aIndex / kAIndexStep + 1.0f;
  const double rounded = std::nearbyint(static_cast<double>(position));
  const int choice = rounded >= 1.0 && rounded <= kAIndexEntries ? static_cast<int>(rounded) : 1;
  ListDialog(state, kListRow, kListCol, kListWidth, items, choice, [&](bool entered, int chosen) {
    if (!entered) return;
    const float aIndex = kAIndexStep * static_cast<float>(chosen - 1);
    state.settings.aIndex = aIndex;
    state.forecastAIndex = aIndex;
  });
}

}  // namespace quivora
