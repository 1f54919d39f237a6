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

}  // namespace quivora
