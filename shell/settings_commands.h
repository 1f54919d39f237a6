// Menu commands that work on the settings file.
#pragma once

#include "shell/run_state.h"

namespace quivora {

// Defaults > Save Defaults: writes DEFAULTS.DAT. A failure to write is shown
// in a message box and the program keeps running with the settings in memory.
void SaveDefaultsCommand(RunState& state);

}  // namespace quivora
