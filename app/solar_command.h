// `quivora solar`: the day's flux and A-index from the space-weather
// products of the working folder, as Make Forecast finds them; with --fetch
// it first downloads the four products from their publisher (or a mirror).
#pragma once

#include "app/subcommand.h"

namespace quivora {

extern const Subcommand kSolarCommand;

}  // namespace quivora
