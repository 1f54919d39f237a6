#include "world/screens/sun_screens.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/number_format.h"
#include "console/toolkit/list_box.h"
#include "console/toolkit/toolkit.h"
#include "engine/geometry.h"
#include "world/screens/distance_bearing.h"
#include "world/screens/map_screen.h"
#include "world/screens/target_selection.h"

namespace quivora {

namespace {

constexpr std::uint8_t kBoxColour = 79;  // bright white on red
constexpr const char* kEsc = "\x1b";

// The scan's list. Its fields are 56 wide and its lines 57 long, so the
// last letter of "deg" falls outside its field and is not shown.
constexpr int kListRow = 3;
constexpr int kListCol = 18;
constexpr int kListItemWidth = 56;
constexpr int kListBottomRow = 23;

// Today at home, as every screen counts it (not the machine's zone).
std::optional<SunTimesResult> SunTimesToday(const RunState& state, float latitude, float longitude) {
  const CalendarDate today = state.console.TodayAt(state.settings.utcOffset);
  return SunTimes(latitude, longitude, today.month, today.day);
}

// Where the sun neither rises nor sets, the line says so in the place of the
// times, so no earlier place's times are ever shown for this one.
std::string TimesOrNone(const std::optional<SunTimesResult>& times) {
  return times ? SunTimesLine(*times) : std::string(kNoSunTimesText);
}

// The map needs the graphics screen; with graphics off the key only beeps.
void ShowMapOrBeep(RunState& state, int index) {
  if (state.settings.graphicsOff != 0) {
    state.console.Beep();
    return;
  }
  ShowTargetOnMap(state, index);
}

// A notice in a message box, removed by the next key or click.
void ShowNotice(RunState& state, int row, std::string_view text) {
  Console& con = state.console;
  const int width = static_cast<int>(text.size());
  MessageBox box;
  con.Locate(row, 1);
  box.Show(con, text, width, state.displayConfig);
  con.WaitKeyOrClick();
  box.Show(con, "", width, state.displayConfig);
}

// The list's keys besides its own: F, D and M, in either case. Letters that
// open nothing still move to the next line beginning with them.
TargetScreen ScreenOfKey(const toolkit::Key& key, TargetScreen forecast) {
  if (!key.IsChar()) return nullptr;
  switch (key.ch) {
    case 'F': case 'f': return forecast;
    case 'D': case 'd': return &ShowDistanceAndBearing;
    case 'M': case 'm': return &ShowMapOrBeep;
    default: return nullptr;
  }
}

// The mutual list until Enter, a click on a line or Esc. A key's screen
// opens over the list, which it leaves as it was: the same line highlighted
// and the same lines shown.
void RunMutualList(RunState& state, const std::vector<std::string>& lines,
                   const std::vector<int>& listed, TargetScreen forecast) {
  Console& con = state.console;
  toolkit::ListBox box;
  box.SetFooter(kMutualKeysText);
  con.Locate(kListRow, kListCol);
  box.Open(con, lines, 1, kListItemWidth, kListBottomRow, state.displayConfig);
  for (;;) {
    con.SetAsk(box.Ask(con));
    const toolkit::UiEvent ev = toolkit::PollEvent(con, box.Mouse());
    if (ev.kind == toolkit::UiEvent::Kind::Key) {
      if (const TargetScreen screen = ScreenOfKey(ev.key, forecast)) {
        const SavedRect withList = con.SaveScreen();
        screen(state, listed[static_cast<std::size_t>(box.Choice())]);
        con.RestoreRect(withList);
        continue;
      }
    }
    const toolkit::ListBox::Outcome outcome = box.Handle(con, ev);
    if (outcome == toolkit::ListBox::Outcome::Chosen || outcome == toolkit::ListBox::Outcome::Escaped) {
      return;
    }
  }
}

}  // namespace

std::string SunTimesLine(const SunTimesResult& times) {
  return "Sunrise: " + times.riseText + " UTC   Sunset: " + times.setText + " UTC";
}

std::string BearingText(float bearing) {
  std::string text = NumberText(bearing);
  if (bearing < 100.0f) text.insert(0, 1, ' ');
  if (bearing < 10.0f) text.insert(0, 1, ' ');
  return text;
}

std::string MutualLine(const TargetEntry& entry, const SunTimesResult& times, float bearing) {
  return entry.label + "  " + times.riseText + "  " + times.setText + " " + BearingText(bearing) +
         "deg";
}

void LocalSunriseSunset(RunState& state) {
  Console& con = state.console;
  const std::string text = TimesOrNone(SunTimesToday(state, state.homeLatitude, state.homeLongitude));
  const SavedRect saved = con.SaveScreen();
  con.Box(10, 20, 12, 59, 2, kBoxColour);
  con.Fill(11, 21, 11, 58, kBoxColour);
  con.WriteAt(11, 22, text, kBoxColour);
  con.Say("Home: " + text);
  con.WaitKeyOrClick();
  con.RestoreRect(saved);
}

void TargetSunriseSunset(RunState& state) {
  Console& con = state.console;
  RunTargetSelection(state, kTargetSunLayout, [&](const TargetEntry& entry, TargetSource source) {
    const std::string text = TimesOrNone(SunTimesToday(state, entry.latitude, entry.longitude));
    con.Say(entry.label + ": " + text);
    if (source == TargetSource::PrefixBox) {
      // Inside the prefix box, below the name; the next prompt clears it.
      con.WriteAt(15, 26, text, kBoxColour);
      con.WaitKeyOrClick();
    } else {
      const SavedRect saved = con.SaveScreen();
      con.Box(18, 17, 20, 56, 1, kBoxColour);
      con.Fill(19, 18, 19, 55, kBoxColour);
      con.WriteAt(19, 19, text, kBoxColour);
      con.WaitKeyOrClick();
      con.RestoreRect(saved);
    }
    return AfterPick::Continue;
  });
}

void MutualSunriseSunset(RunState& state, TargetScreen forecast) {
  Console& con = state.console;
  const SavedRect saved = con.SaveScreen();
  const std::optional<SunTimesResult> home =
      SunTimesToday(state, state.homeLatitude, state.homeLongitude);
  if (!home) {
    // Without a sunrise or sunset at home there is no grayline to share.
    ShowNotice(state, 11, "No sunrise or sunset at home today.");
    con.RestoreRect(saved);
    return;
  }
  const float homeRise = home->rise + 24.0f;
  const float homeSet = home->set + 24.0f;

  con.Box(11, 27, 13, 58, 2, kBoxColour);
  con.Fill(12, 28, 12, 57, kBoxColour);
  con.Color(15, 4);
  con.Locate(12, 29);
  con.Print("Calculations    % completed");
  // The search takes a while: said once, not as its percentages.
  con.Say("Searching the targets for a shared grayline.");

  const float width = static_cast<float>(state.settings.graylineWidth) / 60.0f;
  const TargetTable& table = state.targetTable;
  std::vector<std::string> lines(1);  // menu items from index 1
  std::vector<int> listed(1);         // the TargetTable index of each line
  for (int i = 1; i <= table.count; ++i) {
    if (con.InKey() == kEsc) {
      con.RestoreRect(saved);
      return;
    }
    const float percent = static_cast<float>(i) / static_cast<float>(table.count) * 100.0f;
    con.Color(15, 4);
    con.Locate(12, 42);
    con.PrintUsing("###", {percent});

    const TargetEntry& entry = table.entries[static_cast<std::size_t>(i)];
    // A place where the sun neither rises nor sets today has no grayline.
    const std::optional<SunTimesResult> target = SunTimesToday(state, entry.latitude, entry.longitude);
    if (!target) continue;
    if (!MutualQualifies(homeRise, homeSet, target->rise + 24.0f, target->set + 24.0f, width)) continue;
    if (IsCallAreaLabel(entry.label)) continue;
    // The list holds 150 lines; later places are left out rather than
    // written past its end.
    if (static_cast<int>(lines.size()) > kMaxMutualLines) continue;
    const PathResult path =
        ShortPath(state.homeLatitude, state.homeLongitude, entry.latitude, entry.longitude);
    lines.push_back(MutualLine(entry, *target, path.bearing));
    listed.push_back(i);
  }

  con.KeyFlush();
  if (lines.size() == 1) {
    // An empty menu would show an empty frame; a notice says why instead.
    ShowNotice(state, 14, "No targets share the grayline today.");
  } else {
    RunMutualList(state, lines, listed, forecast);
  }
  con.RestoreRect(saved);
}

}  // namespace quivora
