// Everything the program keeps for the whole run, created in main and passed
// by reference to every feature.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "base/display_config.h"
#include "base/settings.h"
#include "base/text_file.h"
#include "console/console.h"
#include "engine/forecast.h"
#include "engine/forecast_run.h"
#include "engine/solar_fetch.h"
#include "engine/solar_files.h"
#include "world/exact_calls.h"
#include "world/projection.h"
#include "world/targets.h"

namespace quivora {

struct GraphColours {
  int label = 15;
  int value = 14;
  int axis = 7;
  int spare = 10;
  int muf = 4;
  int fot = 6;
  int hpf = 12;
};

struct RunState {
  explicit RunState(Console& c) : console(c) {}

  Console& console;
  std::string workDir = ".";  // where the data files live

  DisplayConfig displayConfig;
  Settings settings;
  FileStamp settingsStamp;  // DEFAULTS.DAT as it was read or last saved
  float homeLatitude = 0.0f;
  float homeLongitude = 0.0f;
  float forecastFlux = 0.0f;
  float forecastAIndex = 0.0f;
  SolarWorkingValues solarValues;  // what saved space-weather files put in the two above
  std::string solarAddress{kSolarProductsAddress};  // where Fetch Solar Data downloads from
  std::function<bool()> stopRequested;  // a signal asked the program to end (long waits give up)

  TargetTable targetTable;
  ExactCalls exactCalls;  // EXACT.DAT, looked up before the call reading; empty without it
  PixelLatitudes pixelLatitudes{};
  std::array<float, 11> bandFrequencies{};  // indices 1..10
  GraphColours graphColours;
  Forecast forecast;

  std::string startDate;    // mm-dd-yyyy, read once at start-up
  std::string workingDate;  // start date, or mm-dd once the operator changed it

  SavedRect dosScreen;      // the screen when the program started
  int dosCursorRow = 1;
};

// Copies the settings' values into the working values (after loading).
void SeedWorkingValues(RunState& state);

// The inputs of a forecast run from the run state; the forecast date is the
// first five characters of the working date.
ForecastInputs ForecastInputsFor(const RunState& state);

}  // namespace quivora
