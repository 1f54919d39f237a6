// `quivora targets`: rebuilds TARGETS.DAT of the working folder from a
// country file, keeping the operator's own lines.
#pragma once

#include <span>
#include <string>

#include "app/subcommand.h"

namespace quivora {

CliResult RunTargets(std::span<const std::string> args, const CliContext& context);

}  // namespace quivora
