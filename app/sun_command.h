// `quivora sun`: sunrise and sunset at a place, in UTC.
#pragma once

#include "app/subcommand.h"

namespace quivora {

extern const Subcommand kSunCommand;

}  // namespace quivora
