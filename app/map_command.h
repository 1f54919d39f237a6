// `quivora map`: one band's state from home to every target at one hour.
#pragma once

#include "app/subcommand.h"

namespace quivora {

extern const Subcommand kMapCommand;

}  // namespace quivora
