// `quivora prefix`: the targets a call sign or prefix finds, and how it read the call.
#pragma once

#include "app/subcommand.h"

namespace quivora {

extern const Subcommand kPrefixCommand;

}  // namespace quivora
