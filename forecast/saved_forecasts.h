// The menu commands on forecast files: Save Last Forecast, Retrieve Forecast
// and Delete Forecast. The main menu saves and restores the screen around
// each of them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/forecast_files.h"
#include "forecast/graph_screen.h"
#include "shell/run_state.h"

namespace quivora {

// Writes the current forecast to the file ForecastFileName names, in the kind
// of Settings.forecastFormat, saying so in a message box.
void SaveLastForecast(RunState& state);

// Lets the operator pick a forecast file, loads it into the current forecast
// and shows it: a graph file as the graph, a table file as the table, a text
// file not at all.
void RetrieveForecast(RunState& state);

// Lets the operator pick a forecast file and deletes it, without a question.
void DeleteForecast(RunState& state);

// The forecast files in dir ("*.fc?", letter case aside), by name.
std::vector<std::string> ForecastFileList(const std::string& dir);

// The graph layout a retrieved file's flags name, tried in the order EGA 43,
// EGA 25, CGA HiRes, CGA LoRes; nothing when only graphicsOff is set.
std::optional<GraphMonitor> StoredGraphMonitor(const MonitorFlags& flags);

}  // namespace quivora
