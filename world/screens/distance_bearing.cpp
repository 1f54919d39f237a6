#include "world/screens/distance_bearing.h"

#include <cstdint>

#include "base/number_format.h"
#include "world/screens/target_selection.h"

namespace quivora {

namespace {

constexpr std::uint8_t kBoxColour = 79;

PathResult PathTo(const RunState& state, const TargetEntry& entry) {
  return ShortPath(state.homeLatitude, state.homeLongitude, entry.latitude, entry.longitude);
}

// Both lines in bright white on red, the long path on the row below.
void PrintPathLines(Console& con, const PathResult& path, int row, int col) {
  con.Color(15, 4);
  con.Locate(row, col);
  con.Print(ShortPathLine(path));
  con.Locate(row + 1, col);
  con.Print(LongPathLine(path));
}

}  // namespace

std::string ShortPathLine(const PathResult& shortPath) {
  return FormatUsing("Short Path: ##,### miles @ ### degrees", {shortPath.distance, shortPath.bearing});
}

std::string LongPathLine(const PathResult& shortPath) {
  const PathResult longPath = LongPath(shortPath);
  return FormatUsing("Long Path:  ##,### miles @ ### degrees", {longPath.distance, longPath.bearing});
}

void DistanceAndBearing(RunState& state) {
  Console& con = state.console;
  RunTargetSelection(state, kDistanceBearingLayout, [&](const TargetEntry& entry, TargetSource source) {
    if (source == TargetSource::PrefixBox) {
      // Inside the prefix box, below the name; the next prompt clears it.
      PrintPathLines(con, PathTo(state, entry), 15, 26);
      con.WaitKeyOrClick();
    } else {
      ShowDistanceAndBearing(state, entry);
    }
    return AfterPick::Continue;
  });
}

void ShowDistanceAndBearing(RunState& state, int index) {
  ShowDistanceAndBearing(state, state.targetTable.entries[static_cast<std::size_t>(index)]);
}

void ShowDistanceAndBearing(RunState& state, const TargetEntry& entry) {
  Console& con = state.console;
  const SavedRect saved = con.SaveScreen();
  con.Box(13, 9, 16, 50, 1, kBoxColour);
  con.Fill(14, 10, 15, 49, kBoxColour);
  PrintPathLines(con, PathTo(state, entry), 14, 11);
  con.WaitKeyOrClick();
  con.RestoreRect(saved);
}

}  // namespace quivora
