// `quivora targets`: rebuilds TARGETS.DAT of the working folder from a
// country file, keeping the operator's own lines.
#pragma once

#include "app/subcommand.h"

namespace quivora {

extern const Subcommand kTargetsCommand;

}  // namespace quivora
