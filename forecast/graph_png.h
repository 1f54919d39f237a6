// The graph screen as a PNG picture: drawn by the same code as the screen,
// into a console of its own, and written pixel for pixel in the mode's colours.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "engine/forecast.h"
#include "forecast/graph_screen.h"

namespace quivora {

// The monitor type of a command-line name: "ega43", "ega25", "cgahi" or "cgalo".
std::optional<GraphMonitor> GraphMonitorNamed(std::string_view name);

// The graphics screen of the console as PNG bytes; empty when the console is
// in a text mode or the encoder failed.
std::vector<std::uint8_t> EncodeScreenPng(const Console& con);

// The forecast drawn with the layout (as DrawGraph does) as PNG bytes; empty
// when the encoder failed.
std::vector<std::uint8_t> GraphPng(const Forecast& forecast, const GraphLayout& layout);

// Draws the forecast with the layout (as DrawGraph does) and writes the PNG
// to path, replacing an older file only once the new one is complete.
// Returns an error message naming the file, empty on success.
std::string WriteGraphPng(const Forecast& forecast, const GraphLayout& layout, const std::string& path);

}  // namespace quivora
