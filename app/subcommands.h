// The table of subcommands, in the order quivora --help lists them.
#pragma once

#include <span>
#include <string_view>

#include "app/subcommand.h"

namespace quivora {

std::span<const Subcommand* const> Subcommands();

// The row of a subcommand's name; nothing for a word that names none.
const Subcommand* FindSubcommand(std::string_view name);

}  // namespace quivora
