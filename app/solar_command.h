// `quivora solar`: the day's flux and A-index from the space-weather
// products of the working folder, as Make Forecast finds them; with --fetch
// it first downloads the four products from their publisher (or a mirror).
#pragma once

#include <span>
#include <string>

#include "app/subcommand.h"

namespace quivora {

CliResult RunSolar(std::span<const std::string> args, const CliContext& context);

}  // namespace quivora
