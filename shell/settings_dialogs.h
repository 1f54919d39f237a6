// The dialogs behind the Defaults menu. Each shows the current value of one
// or two settings, lets the operator change it and stores the result in
// memory only; Save Defaults writes DEFAULTS.DAT.
//
// Call, Location and Latitude/Longitude run inside the menu loop's screen
// save; the list dialogs save and restore the whole screen themselves.
#pragma once

#include "shell/run_state.h"

namespace quivora {

void CallDialog(RunState& state);
void LocationDialog(RunState& state);
void LatitudeLongitudeDialog(RunState& state);
void TimeZoneDialog(RunState& state);
void TimeIncrementDialog(RunState& state);
void GraylineWidthDialog(RunState& state);
void ForecastFormatDialog(RunState& state);
void MonitorTypeDialog(RunState& state);
void FluxValueDialog(RunState& state);
void AIndexDialog(RunState& state);

}  // namespace quivora
