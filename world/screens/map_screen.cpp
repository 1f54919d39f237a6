#include "world/screens/map_screen.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/number_format.h"
#include "base/text_file.h"
#include "console/picture.h"
#include "console/scan_codes.h"
#include "console/toolkit/toolkit_words.h"
#include "world/projection.h"
#include "world/screens/target_selection.h"
#include "world/sun.h"

namespace quivora {

namespace {

constexpr const char* kMapPicture = "worldmap.pic";
constexpr std::string_view kNoMapNote = "No map: worldmap.pic is missing or unreadable";
constexpr std::string_view kMapTooLargeNote = "No map: worldmap.pic is too large to be a map picture";

// Text on the map is drawn in the foreground colour over background cells,
// so it reads the same over land, sea and rings.
constexpr int kMapTextColour = 1;
constexpr int kMapBackColour = 0;

constexpr int kRingRadii[] = {30, 25, 20, 15, 10};
// One pause unit is 0.4 ms: 200 units after each ring and 300 after the last,
// so a drawn pass takes about half a second (5 x 80 + 120 ms). The erasing
// pass has no pauses.
constexpr int kRingPauseMs = 80;
constexpr int kPassPauseMs = 120;

constexpr int kTargetRow = 23;
constexpr int kPathRow = 24;
constexpr int kShortPathCol = 3;
constexpr int kLongPathCol = 40;

constexpr int kListTopRow = 22;
constexpr int kListBottomRow = 23;
constexpr int kListLeftCol = 2;
constexpr int kListRightCol = 40;
constexpr int kListWidth = 77;
constexpr int kListMax = 4;
constexpr int kRightHalfWidth = 37;

constexpr int kPointerStartX = 320;
constexpr int kPointerStartY = 100;
constexpr int kEndKeyX = 629;
constexpr int kEndKeyY = 189;
constexpr int kArrowStep = 5;
constexpr int kListKeepDistance = 5;
constexpr int kMapMaxX = 639;
constexpr int kMapMaxY = 199;

// Beyond any difference of two whole-degree positions the target database can
// hold: the widening search for nearby entries always ends.
constexpr float kWidestTolerance = 65536.0f;

void PrintPathLines(Console& con, const PathResult& path, float circumferenceMiles) {
  con.Say(toolkit::OneLine(MapShortPathLine(path)) + ", " + toolkit::OneLine(MapLongPathLine(path, circumferenceMiles)));
  con.Locate(kPathRow, kShortPathCol);
  con.Print(MapShortPathLine(path));
  con.Locate(kPathRow, kLongPathCol);
  con.Print(MapLongPathLine(path, circumferenceMiles));
}

// The point under the pointer. Without a mouse driver the keys still move
// it: the position is then kept here.
class MapPointer {
 public:
  explicit MapPointer(Console& con) : con_(con) {}

  void Move(int x, int y) {
    x_ = std::clamp(x, 0, kMapMaxX);
    y_ = std::clamp(y, 0, kMapMaxY);
    con_.MouseMove(x_, y_);
  }

  void Status(int& x, int& y, int& buttons) {
    con_.MouseStatus(x, y, buttons);
    if (!con_.MousePresent()) {
      x = x_;
      y = y_;
      buttons = 0;
    }
  }

 private:
  Console& con_;
  int x_ = 0;
  int y_ = 0;
};

void MoveByKey(MapPointer& pointer, char scan) {
  int x = 0;
  int y = 0;
  int buttons = 0;
  pointer.Status(x, y, buttons);
  switch (scan) {
    case kScanHome: pointer.Move(0, 0); break;
    case kScanEnd: pointer.Move(kEndKeyX, kEndKeyY); break;
    case kScanRight: pointer.Move(x + kArrowStep, y); break;
    case kScanLeft: pointer.Move(x - kArrowStep, y); break;
    case kScanUp: pointer.Move(x, y - kArrowStep); break;
    case kScanDown: pointer.Move(x, y + kArrowStep); break;
    default: break;
  }
}

void ClearList(Console& con) {
  const std::string blanks(kListWidth, ' ');
  con.WriteAt(kListTopRow, kListLeftCol, blanks, con.CurrentAttr());
  con.WriteAt(kListBottomRow, kListLeftCol, blanks, con.CurrentAttr());
}

std::string Padded(const std::string& label, int width) {
  const int blanks = std::max(0, width - static_cast<int>(label.size()));
  return label + std::string(static_cast<std::size_t>(blanks), ' ');
}

// Up to four entries, in database order, inside the smallest whole-degree
// square around the point that holds any: two on row 22, two on row 23.
void ListNearest(Console& con, const TargetTable& table, float latitude, float longitude) {
  ClearList(con);
  con.Locate(kListTopRow, kListLeftCol);
  const bool anyPlace = std::any_of(table.entries.begin() + 1, table.entries.begin() + 1 + table.count,
                                    [](const TargetEntry& e) { return !IsCallAreaLabel(e.label); });
  if (!anyPlace) return;
  int found = 0;
  std::string words = "Nearest:";
  for (float tolerance = 1.0f; found == 0 && tolerance <= kWidestTolerance; tolerance += 1.0f) {
    for (int i = 1; i <= table.count && found < kListMax; ++i) {
      const TargetEntry& entry = table.entries[static_cast<std::size_t>(i)];
      if (IsCallAreaLabel(entry.label)) continue;  // regions, not places
      if (!WithinDegrees(latitude, entry.latitude, tolerance) ||
          !WithinDegrees(longitude, entry.longitude, tolerance)) {
        continue;
      }
      ++found;
      words += (found == 1 ? " " : ", ") + toolkit::OneLine(entry.label);
      if (found % 2 == 1) {
        con.Locate(con.CursorRow(), kListLeftCol);
        con.Print(Padded(entry.label, kListWidth));
      } else {
        con.Locate(con.CursorRow(), kListRightCol);
        con.Print(Padded(entry.label, kRightHalfWidth));
        if (found < kListMax) con.NewLine();
      }
    }
  }
  con.Say(words);
}

}  // namespace

bool OpenMapScreen(RunState& state) {
  Console& con = state.console;
  con.SetMode(ScreenMode::Graphics2);
  con.Color(kMapTextColour, kMapBackColour);
  const FileBytes read = ReadDataFile(ResolveCaseless(state.workDir, kMapPicture), kMaxPictureFileBytes);
  if (read.bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(read.bytes->data());
    if (con.LoadPicture(std::span<const std::uint8_t>(data, read.bytes->size()))) return true;
  }
  con.WriteAt(1, 3, read.tooLarge ? kMapTooLargeNote : kNoMapNote, con.CurrentAttr());
  return false;
}

void CloseMapScreen(Console& con) { con.SetMode(ScreenMode::Text80x25); }

void PulseTarget(Console& con, int x, int y) {
  con.KeyFlush();
  con.MousePressCount(kButtonLeft);
  con.MousePressCount(kButtonRight);
  int c = 1;
  for (;;) {
    for (int r : kRingRadii) {
      con.Circle(x, y, r, c);
      if (c != 0) con.SleepMs(c * kRingPauseMs);
    }
    if (c != 0) con.SleepMs(c * kPassPauseMs);
    c = (c + 1) % 2;
    const int left = con.MousePressCount(kButtonLeft);
    const int right = con.MousePressCount(kButtonRight);
    const bool keyPressed = !con.InKey().empty();
    if (keyPressed || left > 0 || right > 0) return;
  }
}

std::string MapShortPathLine(const PathResult& shortPath) {
  return FormatUsing("Short Path: ##,### miles  ### deg.", {shortPath.distance, shortPath.bearing});
}

std::string MapLongPathLine(const PathResult& shortPath, float circumferenceMiles) {
  const PathResult longPath = LongPath(shortPath, circumferenceMiles);
  return FormatUsing("Long Path: ##,### miles   ### deg.", {longPath.distance, longPath.bearing});
}

void ShowTargetOnMap(RunState& state, int index) {
  if (index < 1 || index > state.targetTable.count) return;
  ShowTargetOnMap(state, state.targetTable.entries[static_cast<std::size_t>(index)]);
}

void ShowTargetOnMap(RunState& state, const TargetEntry& entry) {
  Console& con = state.console;
  con.MouseHide();
  const SavedRect saved = con.SaveScreen();
  OpenMapScreen(state);
  const int y = LatToRow(state.pixelLatitudes, entry.latitude);
  const int x = LongToCol(entry.longitude);
  con.Locate(kTargetRow, kShortPathCol);
  con.Print("Target: " + entry.label);
  con.Say("Target: " + toolkit::OneLine(entry.label));
  const PathResult path =
      ShortPath(state.homeLatitude, state.homeLongitude, entry.latitude, entry.longitude);
  PrintPathLines(con, path, kGivenPrefixCircumferenceMiles);
  PulseTarget(con, x, y);
  CloseMapScreen(con);
  con.RestoreRect(saved);
  con.MouseShow();
}

void GivenPrefix(RunState& state) {
  if (state.settings.graphicsOff != 0) return;
  RunTargetSelection(state, kGivenPrefixLayout, [&state](const TargetEntry& entry, TargetSource) {
    ShowTargetOnMap(state, entry);
    return AfterPick::Continue;
  });
}

void ShownPoint(RunState& state) {
  if (state.settings.graphicsOff != 0) return;
  Console& con = state.console;
  const SavedRect saved = con.SaveScreen();
  OpenMapScreen(state);
  MapPointer pointer(con);
  pointer.Move(kPointerStartX, kPointerStartY);
  con.MouseShow();

  std::string key;
  bool listShown = false;
  int cx = 0;
  int cy = 0;
  // The point the path lines were last printed for: lines and list are only
  // drawn again when they change, so an idle map costs nothing to present.
  int linesX = -1;
  int linesY = -1;
  for (;;) {
    if (key.size() == 2 && key[0] == '\0') MoveByKey(pointer, key[1]);
    int x = 0;
    int y = 0;
    int buttons = 0;
    pointer.Status(x, y, buttons);
    if (listShown && std::abs(cx - x) > kListKeepDistance && std::abs(cy - y) > kListKeepDistance) {
      ClearList(con);
      listShown = false;
    }
    const auto latitude = static_cast<float>(RowToLat(state.pixelLatitudes, y));
    const auto longitude = static_cast<float>(ColToLong(x));
    if (x != linesX || y != linesY) {
      const PathResult path = ShortPath(state.homeLatitude, state.homeLongitude, latitude, longitude);
      PrintPathLines(con, path, kEarthCircumferenceMiles);
      linesX = x;
      linesY = y;
    }
    // A click quicker than one pass of this loop is over before the buttons
    // are read; its press still counts as the button held alone.
    const int leftPresses = con.MousePressCount(kButtonLeft);
    const int rightPresses = con.MousePressCount(kButtonRight);
    if (buttons == 0 && leftPresses > 0 && rightPresses == 0) buttons = kButtonLeft;
    if (buttons == 0 && rightPresses > 0 && leftPresses == 0) buttons = kButtonRight;
    if (buttons == kButtonLeft || key == "\r") {
      // Held down on the same point, the list on screen is already this point's.
      if (!(listShown && cx == x && cy == y)) ListNearest(con, state.targetTable, latitude, longitude);
      cx = x;
      cy = y;
      listShown = true;
    }
    key = con.InKey();
    if (key == "\x1b" || buttons == kButtonRight) break;
  }
  CloseMapScreen(con);
  con.RestoreRect(saved);
  con.MouseShow();
}

bool WithinDegrees(float a, float b, float tolerance) { return std::fabs(a - b) < tolerance; }

}  // namespace quivora
