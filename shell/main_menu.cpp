#include "shell/main_menu.h"

#include <array>
#include <string_view>

#include "forecast/forecast_formats.h"
#include "forecast/saved_forecasts.h"
#include "reference/reference_viewers.h"
#include "shell/fetch_solar_data.h"
#include "shell/settings_commands.h"
#include "shell/settings_dialogs.h"
#include "world/database_editor.h"
#include "world/distance_bearing.h"
#include "world/map_screen.h"
#include "world/sun_screens.h"

namespace quivora {
namespace {

// Row by row: titles, then item 1 of menus 0..4, item 2, ... item 13.
constexpr std::array<std::string_view, kMenuItems * kMenuCount> kMenuData = {
    "Propagation ", "Reference ", "World ", "Defaults ", "Exit ",
    "Make Forecast...", "Authorized Freqs...", "Given Prefix...", "Call", "Return to DOS",
    "Retrieve Forecast...", "UTC Conversion", "Shown Point", "Location", "",
    "Save Last Forecast...", "W1AW Schedule", "Edit Database...", "Latitude/Longitude", "",
    "Delete Forecast...", "", "", "Time Zone...", "",
    "-", "", "", "Time Increment...", "",
    "Local Sunrise/Sunset", "", "", "Grayline Width...", "",
    "Target Sunrise/Sunset...", "", "", "Forecast Format...", "",
    "Mutual Sunrise/Sunset", "", "", "Monitor Type...", "",
    "-", "", "", "Flux Value...", "",
    "Distance & Bearing...", "", "", "A-Index...", "",
    "-", "", "", "-", "",
    "Beacons", "", "", "Save Defaults", "",
    "", "", "", "Fetch Solar Data", "",
};

constexpr int kExitMenu = 4;

// The operations behind the menu items; a separator has no entry and does
// nothing when chosen. Wrapped operations get the screen under them back.
constexpr MenuCommand kCommands[] = {
    {0, 1, false, &MakeForecastInFormat},
    {0, 2, true, &RetrieveForecast},
    {0, 3, true, &SaveLastForecast},
    {0, 4, true, &DeleteForecast},
    {0, 6, false, &LocalSunriseSunset},
    {0, 7, false, &TargetSunriseSunset},
    {0, 8, false, &MutualSunriseSunsetInFormat},
    {0, 10, false, &DistanceAndBearing},
    {0, 12, false, &Beacons},
    {1, 1, false, &AuthorizedFreqs},
    {1, 2, false, &UtcConversion},
    {1, 3, false, &W1awSchedule},
    {2, 1, false, &GivenPrefix},
    {2, 2, false, &ShownPoint},
    {2, 3, false, &EditDatabase},
    {3, 1, true, &CallDialog},
    {3, 2, true, &LocationDialog},
    {3, 3, true, &LatitudeLongitudeDialog},
    {3, 4, false, &TimeZoneDialog},
    {3, 5, false, &TimeIncrementDialog},
    {3, 6, false, &GraylineWidthDialog},
    {3, 7, false, &ForecastFormatDialog},
    {3, 8, false, &MonitorTypeDialog},
    {3, 9, false, &FluxValueDialog},
    {3, 10, false, &AIndexDialog},
    {3, 12, false, &SaveDefaultsCommand},
    {3, 13, false, &FetchSolarData},
};

}  // namespace

MenuText BuildMenuText() {
  MenuText text;
  std::size_t next = 0;
  for (int item = 0; item < kMenuItems; ++item) {
    for (int menu = 0; menu < kMenuCount; ++menu) {
      text[static_cast<std::size_t>(item)][static_cast<std::size_t>(menu)] =
          std::string(kMenuData[next++]);
    }
  }
  return text;
}

bool DispatchMenuChoice(RunState& state, int menu, int item) {
  if (menu == kExitMenu && item == 1) return false;
  for (const MenuCommand& command : kCommands) {
    if (command.menu != menu || command.item != item) continue;
    if (command.wrapped) {
      SavedRect saved = state.console.SaveRect(1, 1, 25, 80);
      command.run(state);
      state.console.RestoreRect(saved);
    } else {
      command.run(state);
    }
    break;
  }
  return true;
}

void RunMainMenu(RunState& state) {
  Console& con = state.console;
  const MenuText text = BuildMenuText();
  const MenuState itemState{};  // every item enabled
  PullDownMenu menu;
  int action = kActionSetUp;
  int menuIndex = 0;
  int item = 1;
  std::string key;
  bool keepGoing = true;
  while (keepGoing) {
    con.MouseShow();
    do {
      menu.Call(con, text, itemState, menuIndex, item, key, action, state.displayConfig);
    } while (action != kActionDone);
    action = kActionRedraw;
    if (key == "\x1b") continue;  // Esc at the main menu is ignored
    keepGoing = DispatchMenuChoice(state, menuIndex, item);
  }
  action = kActionClose;
  menu.Call(con, text, itemState, menuIndex, item, key, action, state.displayConfig);
}

}  // namespace quivora
