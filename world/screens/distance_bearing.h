// Propagation > Distance & Bearing: short-path and long-path distance and
// bearing from home to a target chosen by prefix or from the list.
#pragma once

#include <string>

#include "engine/geometry.h"
#include "shell/run_state.h"

namespace quivora {

// "Short Path: ##,### miles @ ### degrees" and "Long Path:  ##,### miles @ ### degrees".
std::string ShortPathLine(const PathResult& shortPath);
std::string LongPathLine(const PathResult& shortPath);

void DistanceAndBearing(RunState& state);

// The result box of an entry chosen from the full list (rows 13 to 16), for
// one entry of the TargetTable (or any entry), until a key or a click; the
// screen comes back.
void ShowDistanceAndBearing(RunState& state, int index);
void ShowDistanceAndBearing(RunState& state, const TargetEntry& entry);

}  // namespace quivora
