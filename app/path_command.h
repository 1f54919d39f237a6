// `quivora path`: short- and long-path distance and bearing to a target.
#pragma once

#include "app/subcommand.h"

namespace quivora {

extern const Subcommand kPathCommand;

}  // namespace quivora
