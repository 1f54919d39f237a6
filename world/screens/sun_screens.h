// Propagation > Local, Target and Mutual Sunrise/Sunset: today's sun times
// at home, at a chosen target, and the scan of the whole target database for
// places that share the grayline with home. Today is the console's date.
#pragma once

#include <string>

#include "shell/run_state.h"
#include "world/sun.h"
#include "world/targets.h"

namespace quivora {

// "Sunrise: 0545 UTC   Sunset: 2010 UTC" (36 characters).
std::string SunTimesLine(const SunTimesResult& times);

// What the Local and Target screens show where the sun neither rises nor
// sets today (polar day or night).
inline constexpr const char* kNoSunTimesText = "No sunrise or sunset today";

// The bearing's decimal form right-aligned in 4 characters ("  45", "   5", " 300").
std::string BearingText(float bearing);

// One line of the mutual list: label, "  ", sunrise, "  ", sunset, " ",
// bearing text, "deg" (57 characters for a 37-character label).
std::string MutualLine(const TargetEntry& entry, const SunTimesResult& times, float bearing);

inline constexpr int kMaxMutualLines = 150;

void LocalSunriseSunset(RunState& state);
void TargetSunriseSunset(RunState& state);
// A screen for one entry of the TargetTable, given its index.
using TargetScreen = void (*)(RunState& state, int index);

// The scan and its list. On the highlighted line F shows the target's
// forecast (by the screen given), D its distance and bearing, M its place on
// the map (with graphics on); each comes back to the list as it was.
void MutualSunriseSunset(RunState& state, TargetScreen forecast);

// The keys of the list, shown in its bottom frame line.
inline constexpr const char* kMutualKeysText = " F Forecast  D Distance & bearing  M Map ";

}  // namespace quivora
