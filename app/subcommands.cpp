#include "app/subcommands.h"

#include <array>

#include "app/forecast_command.h"
#include "app/map_command.h"
#include "app/options.h"
#include "app/path_command.h"
#include "app/prefix_command.h"
#include "app/solar_command.h"
#include "app/sun_command.h"
#include "app/targets_command.h"

namespace quivora {

namespace {

constexpr std::array<const Subcommand*, 7> kSubcommands = {
    &kForecastCommand, &kPathCommand, &kSunCommand, &kPrefixCommand, &kMapCommand, &kTargetsCommand, &kSolarCommand,
};

}  // namespace

std::span<const Subcommand* const> Subcommands() { return kSubcommands; }

const Subcommand* FindSubcommand(std::string_view name) {
  for (const Subcommand* command : kSubcommands) {
    if (command->name == name) return command;
  }
  return nullptr;
}

bool IsSubcommand(std::string_view word) { return FindSubcommand(word) != nullptr; }

}  // namespace quivora
