#include "reference/reference_viewers.h"

#include <array>
#include <cstdint>
#include <vector>

#include "base/text_file.h"
#include "console/toolkit/toolkit.h"
#include "reference/beacon_clock.h"

namespace quivora {

namespace {

constexpr std::uint8_t kViewerColour = 79;
constexpr int kMenuBottomRow = 20;

const std::vector<std::string> kLicenceItems = {"",        "Extra", "Advanced",
                                                "General", "Tech",  "Novice"};
constexpr int kTechItem = 4;

// The bands' lists, and after them the beacon clock, where an added entry
// moves none of the bands.
const std::vector<std::string> kBandItems = {"",       "1750 m", " 160 m", "  80 m", "  40 m", "  30 m",
                                             "  20 m", "  15 m", "  10 m", "   6 m", "Clock"};
constexpr int kClockItem = 10;

struct ViewerPlace {
  int row = 1;
  int col = 1;
  int width = 0;
  int height = 0;
};

constexpr ViewerPlace kLicenceViewer{4, 3, 75, 18};
constexpr ViewerPlace kUtcViewer{5, 2, 75, 16};
constexpr ViewerPlace kW1awViewer{5, 4, 72, 16};
constexpr ViewerPlace kBeaconViewer{4, 4, 71, 17};

// Runs the viewer on a file of the working folder, its name matched without
// regard to letter case.
void View(RunState& state, const std::string& fileName, const ViewerPlace& place) {
  Console& con = state.console;
  con.Locate(place.row, place.col);
  int action = kActionRun;
  FileViewer(con, ResolveCaseless(state.workDir, fileName), place.width, place.height,
             kViewerColour, action);
}

// Shows a menu with its top-left corner at (row, col) until Enter or Esc;
// true on Enter. The menu stays drawn, so the viewer opens over it; choice
// keeps the highlighted item for the next pass.
bool Choose(RunState& state, const std::vector<std::string>& items, int& choice, int row, int col,
            int itemWidth) {
  state.console.Locate(row, col);
  return RunVerticalMenu(state.console, items, choice, itemWidth, kMenuBottomRow,
                         state.displayConfig) == "\r";
}

}  // namespace

std::string LicenceFileName(int item) {
  const bool known = item >= 1 && item < static_cast<int>(kLicenceItems.size());
  const std::string base =
      !known || item >= kTechItem ? "NOVTECH" : kLicenceItems[static_cast<std::size_t>(item)];
  return base + ".FRQ";
}

std::string W1awFileName(int month) {
  return month >= 4 && month <= 10 ? "W1AWS.DAT" : "W1AWW.DAT";
}

std::string BeaconFileName(std::string_view itemText) {
  std::string number;
  std::size_t at = itemText.find_first_not_of(' ');
  while (at < itemText.size() && itemText[at] >= '0' && itemText[at] <= '9') {
    number += itemText[at++];
  }
  return number + "M.BCN";
}

void AuthorizedFreqs(RunState& state) {
  Console& con = state.console;
  const SavedRect screen = con.SaveScreen();
  const int licenceClass = state.settings.licenceClass;
  int choice =
      licenceClass >= 1 && licenceClass < static_cast<int>(kLicenceItems.size()) ? licenceClass : 1;
  while (Choose(state, kLicenceItems, choice, 3, 38, 11)) {
    const SavedRect withMenu = con.SaveScreen();
    // The pointer is hidden over the text and shown again for the menu, so
    // that every hide is matched by a show.
    con.MouseHide();
    View(state, LicenceFileName(choice), kLicenceViewer);
    con.RestoreRect(withMenu);
    con.MouseShow();
  }
  con.RestoreRect(screen);
  con.MouseShow();
}

void UtcConversion(RunState& state) {
  Console& con = state.console;
  const SavedRect screen = con.SaveScreen();
  View(state, "UTCTABLE.DAT", kUtcViewer);
  con.RestoreRect(screen);
}

void W1awSchedule(RunState& state) {
  Console& con = state.console;
  const SavedRect screen = con.SaveScreen();
  View(state, W1awFileName(con.TodayAt(state.settings.utcOffset).month), kW1awViewer);
  con.RestoreRect(screen);
}

void Beacons(RunState& state) {
  Console& con = state.console;
  const SavedRect screen = con.SaveScreen();
  int choice = 1;
  while (Choose(state, kBandItems, choice, 5, 26, 6)) {
    const SavedRect withMenu = con.SaveScreen();
    if (choice == kClockItem) {
      BeaconClock(state);
    } else {
      View(state, BeaconFileName(kBandItems[static_cast<std::size_t>(choice)]), kBeaconViewer);
    }
    con.RestoreRect(withMenu);
  }
  con.RestoreRect(screen);
}

}  // namespace quivora
