#include "shell/main_menu.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "console/toolkit/toolkit_words.h"
#include "forecast/forecast_formats.h"
#include "forecast/make_forecast.h"
#include "forecast/saved_forecasts.h"
#include "reference/reference_viewers.h"
#include "shell/fetch_solar_data.h"
#include "shell/settings_commands.h"
#include "shell/settings_dialogs.h"
#include "world/screens/database_editor.h"
#include "world/screens/distance_bearing.h"
#include "world/screens/map_screen.h"
#include "world/screens/sun_screens.h"

namespace quivora {
namespace {

// Row by row: titles, then item 1 of menus 0..4, item 2, ... item 13.
constexpr std::array<std::string_view, kMenuItems * kMenuCount> kMenuData = {
    "Propagation ", "Reference ", "World ", "Defaults ", "Exit ",
    "Make Forecast...", "Authorized Freqs...", "Given Prefix...", "Call", "Return to DOS",
    "Retrieve Forecast...", "UTC Conversion", "Shown Point", "Location", "",
    "Save Last Forecast...", "W1AW Schedule", "Band Map", "Latitude/Longitude", "",
    "Delete Forecast...", "", "Edit Database...", "Time Zone...", "",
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

// Help on F1 for every menu item, by the item's text as the menu shows it.
// One to three short sentences: what the item does and what it needs. The
// screen reader line mode reads the same table.
constexpr MenuHelp kMenuHelp[] = {
    {"Make Forecast...",
     "Make Forecast: the day's HPF, MUF, FOT and LUF from home to a target you choose by call sign, "
     "prefix or locator, in the format chosen under Defaults. The date, solar flux and A-index can be "
     "changed for the run first."},
    {"Retrieve Forecast...",
     "Retrieve Forecast: shows again a forecast saved with Save Last Forecast, chosen from the list of "
     "saved files, in the format it was made in."},
    {"Save Last Forecast...",
     "Save Last Forecast: writes the forecast made or retrieved last to a file named from the target's "
     "prefix and the date, for Retrieve Forecast."},
    {"Delete Forecast...",
     "Delete Forecast: removes a forecast file saved with Save Last Forecast, the one you choose in "
     "the list."},
    {"Local Sunrise/Sunset",
     "Local Sunrise/Sunset: today's sunrise and sunset at home in UTC, from the latitude and longitude "
     "under Defaults."},
    {"Target Sunrise/Sunset...",
     "Target Sunrise/Sunset: today's sunrise and sunset in UTC at home and at a target you choose by "
     "call sign, prefix or locator, or from the list."},
    {"Mutual Sunrise/Sunset",
     "Mutual Sunrise/Sunset: lists the targets whose sunrise or sunset today falls within the grayline "
     "width of a sunrise or sunset at home. Esc stops the search."},
    {"Distance & Bearing...",
     "Distance & Bearing: the short-path and long-path distance and bearing from home to a target you "
     "choose by call sign, prefix or locator, or from the list."},
    {"Beacons",
     "Beacons: the HF beacons of a band you choose from the list. Clock shows which station of the "
     "international beacon network sends on each frequency now."},
    {"Authorized Freqs...",
     "Authorized Freqs: the frequencies each licence class may use, band by band; the list opens on "
     "the class in your defaults."},
    {"UTC Conversion", "UTC Conversion: a table for turning local time into UTC."},
    {"W1AW Schedule",
     "W1AW Schedule: the times and frequencies of W1AW's code practice and bulletins, for the summer or "
     "the winter as today's date falls."},
    {"Given Prefix...",
     "Given Prefix: the world map with a target you choose by call sign, prefix or locator marked on "
     "it, and its short and long path from home."},
    {"Shown Point",
     "Shown Point: the world map as a pointing surface. Wherever the pointer is, it shows the path from "
     "home; a click or Enter lists the nearest targets."},
    {"Band Map",
     "Band Map: the world map with every target marked by how one band carries to it at one hour: "
     "best, open, marginal, absorbed or closed. Up and Down change the band, Left and Right the hour; "
     "a click on a mark shows that target's forecast."},
    {"Edit Database...",
     "Edit Database: edits the target database TARGETS.DAT as text, in its fixed columns. F2 saves; "
     "Esc leaves, and the targets are read again."},
    {"Call", "Call: your call sign, kept with your defaults."},
    {"Location",
     "Location: the name of your home station's place, kept with your defaults. The position itself "
     "is set under Latitude/Longitude."},
    {"Latitude/Longitude",
     "Latitude/Longitude: your home position in degrees, north and west positive, east and south "
     "negative. Every path and sun time starts from it."},
    {"Time Zone...",
     "Time Zone: your time zone, or OTHER for an offset from UTC in hours that you type. Forecasts "
     "show local time by it."},
    {"Time Increment...",
     "Time Increment: the step between the points of the forecast graph, from a quarter hour to four "
     "hours."},
    {"Grayline Width...",
     "Grayline Width: how near in minutes a target's sunrise or sunset must be to one at home for "
     "Mutual Sunrise/Sunset to list it."},
    {"Forecast Format...",
     "Forecast Format: how Make Forecast shows a forecast: a graph, a table, a text summary of band "
     "openings, or a grid of the bands by the hour."},
    {"Monitor Type...",
     "Monitor Type: the graphics screen the forecast graph is drawn for. The choices depend on the "
     "display adapter found."},
    {"Flux Value...",
     "Flux Value: the solar flux that forecasts start from. Make Forecast can change it for one run."},
    {"A-Index...",
     "A-Index: the geomagnetic A-index that forecasts start from. Make Forecast can change it for one "
     "run."},
    {"Save Defaults",
     "Save Defaults: writes the settings of this menu to DEFAULTS.DAT, so that the next start begins "
     "with them."},
    {"Fetch Solar Data",
     "Fetch Solar Data: downloads today's space-weather products (the 27-day outlook, the WWV message "
     "and the daily solar and geomagnetic data) into the working folder. Make Forecast then starts "
     "from their flux and A-index; a product that fails keeps its old file."},
    {"Return to DOS",
     "Return to DOS: ends the program and gives back the screen as it was. Defaults not saved with "
     "Save Defaults are not kept."},
};

constexpr int kExitMenu = 4;

// The help box: its top on row 9, as wide as the text and a blank either
// side, or wrapped at 50 columns when that would pass 70.
constexpr int kHelpTopRow = 9;
constexpr int kHelpWidestBox = 70;
constexpr int kHelpWrapWidth = 50;
const std::string kF1Key("\0;", 2);  // scan code 59

// The operations behind the menu items; a separator has no entry and does
// nothing when chosen. Wrapped operations get the screen under them back.
constexpr MenuCommand kCommands[] = {
    {0, 1, false, &MakeForecast},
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
    {2, 3, false, &BandMapInFormat},
    {2, 4, false, &EditDatabase},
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

std::span<const MenuHelp> MenuHelpTable() { return kMenuHelp; }

std::string_view MenuHelpText(std::string_view itemText) {
  for (const MenuHelp& help : kMenuHelp) {
    if (help.item == itemText) return help.text;
  }
  return {};
}

void ShowMenuHelp(RunState& state, std::string_view itemText) {
  const std::string_view text = MenuHelpText(itemText);
  if (text.empty()) return;
  Console& con = state.console;
  int width = static_cast<int>(text.size()) + 2;
  if (width > kHelpWidestBox) width = kHelpWrapWidth;
  MessageBox box;
  con.Locate(kHelpTopRow, 1);
  box.Show(con, text, width, state.displayConfig);
  con.WaitKeyOrClick();
  box.Show(con, "", width, state.displayConfig);
}

bool DispatchMenuChoice(RunState& state, int menu, int item) {
  if (menu == kExitMenu && item == 1) return false;
  for (const MenuCommand& command : kCommands) {
    if (command.menu != menu || command.item != item) continue;
    // A dialog's list takes the item's name as its question.
    state.console.SetAskTitle(
        toolkit::SpokenName(kMenuData[static_cast<std::size_t>(item * kMenuCount + menu)]));
    if (command.wrapped) {
      SavedRect saved = state.console.SaveRect(1, 1, 25, 80);
      command.run(state);
      state.console.RestoreRect(saved);
    } else {
      command.run(state);
    }
    state.console.SetAskTitle("");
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
      if (key == kF1Key) {
        ShowMenuHelp(state, text[static_cast<std::size_t>(item)][static_cast<std::size_t>(menuIndex)]);
      }
    } while (action != kActionDone);
    action = kActionRedraw;
    if (key == "\x1b") continue;  // Esc at the main menu is ignored
    keepGoing = DispatchMenuChoice(state, menuIndex, item);
  }
  action = kActionClose;
  menu.Call(con, text, itemState, menuIndex, item, key, action, state.displayConfig);
}

}  // namespace quivora
