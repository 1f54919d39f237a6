// The world map screens: the map itself (the 640 x 200 two-colour picture
// worldmap.pic), the pulsing target marker, World > Given Prefix, which marks
// a chosen target on the map, and World > Shown Point, which turns the map
// into a pointing surface showing the paths to the point under the pointer
// and the database entries nearest to it.
#pragma once

#include <string>

#include "engine/geometry.h"
#include "shell/run_state.h"

namespace quivora {

// The Given Prefix map counts the long path round a larger earth than the
// other screens do.
inline constexpr float kGivenPrefixCircumferenceMiles = 24881.0f;

// Switches to the map's graphics mode and loads worldmap.pic (name matched
// without regard to case) from the working folder. Returns false when the
// picture is missing or malformed: the screen then stays the empty map screen
// with a note naming the picture on its top row, and the features go on over it.
bool OpenMapScreen(RunState& state);
// Back to 80-column text; the caller restores its saved text screen.
void CloseMapScreen(Console& con);

// Animates the target marker at pixel (x, y): rings of radius 30 down to 10,
// drawn, then erased, until a key or a mouse button press, which ends it
// after the pass being drawn.
void PulseTarget(Console& con, int x, int y);

// The path lines of the map screens, shorter than those of Distance & Bearing:
// "Short Path: ##,### miles  ### deg." and "Long Path: ##,### miles   ### deg.".
std::string MapShortPathLine(const PathResult& shortPath);
std::string MapLongPathLine(const PathResult& shortPath, float circumferenceMiles);

// The Given Prefix action for one entry of the TargetTable (or a locator's
// square): the map with the target marked, its label and its paths, until a
// key or a mouse button.
void ShowTargetOnMap(RunState& state, int index);
void ShowTargetOnMap(RunState& state, const TargetEntry& entry);

// World > Given Prefix and World > Shown Point; both do nothing at all while
// Settings.graphicsOff is set.
void GivenPrefix(RunState& state);
void ShownPoint(RunState& state);

// True when |a - b| is strictly less than tolerance.
bool WithinDegrees(float a, float b, float tolerance);

}  // namespace quivora
