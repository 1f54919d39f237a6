// The command-line subcommands: forecast, path, sun and prefix. They use the
// engine and the data files of the working folder, print a result or say
// what is wrong, and give the process exit status.
#pragma once

#include <span>
#include <string>

#include "app/subcommand.h"

namespace quivora {

// args: the subcommand name, then its arguments.
CliResult RunCli(std::span<const std::string> args, const CliContext& context);

// The program's own --help text (the interactive program and the subcommands).
std::string MainHelpText();

}  // namespace quivora
