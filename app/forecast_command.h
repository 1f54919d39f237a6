// `quivora forecast`: the day's forecast to one target or many, written
// in one of the formats of app/forecast_output.h.
#pragma once

#include "app/subcommand.h"

namespace quivora {

extern const Subcommand kForecastCommand;

}  // namespace quivora
