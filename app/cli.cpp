#include "app/cli.h"

#include <array>
#include <string>

#include "app/options.h"
#include "app/subcommands.h"

namespace quivora {

namespace {

// What every command reads, the program and its subcommands alike (the
// option table's parser takes them itself).
constexpr std::array<OptionRule, 2> kEveryCommandsOptions = {{
    {"--mono", false, false, "/B", {}, "monochrome menu colours (so does a non-empty NO_COLOR)"},
    {"--help", false, false, "-h", {}, "this text"},
}};

// The rows' names and summaries, one a line.
std::string SubcommandList() {
  std::string list;
  for (const Subcommand* command : Subcommands()) {
    std::string name(command->name);
    name.resize(11, ' ');
    list += "  " + name + std::string(command->summary) + "\n";
  }
  return list;
}

}  // namespace

std::string MainHelpText() {
  std::string names;
  for (const Subcommand* command : Subcommands()) {
    if (!names.empty()) names += '|';  // appended: GCC 12's -Wrestrict false alarm
    names += command->name;
  }
  return "Usage: quivora [options]\n"
         "       quivora --init DIR\n"
         "       quivora --headless --keys FILE [--dump FILE] [--dump-attrs FILE] [options]\n"
         "       quivora " + names + " ... (each has --help)\n"
         "\n"
         "Quivora, the HF propagation forecaster. Without a subcommand it runs the\n"
         "interactive program in the terminal, with the data files of the working folder.\n"
         "\n" +
         OptionHelp(MainOptionRules()) + OptionHelp(kEveryCommandsOptions) + "\n"
         "Subcommands:\n" +
         SubcommandList() + "\n"
         "Positions are degrees with north and WEST positive (42.5,85.3 is 42.5 N 85.3 W),\n"
         "or with hemisphere letters (42.5N,85.3W, 33S,151E), or Maidenhead locators\n"
         "(FN31, FN31pr). Exit status: 0 done,\n"
         "1 a run-time failure (missing data file, unknown prefix), 2 a usage error.\n";
}

CliResult RunCli(std::span<const std::string> args, const CliContext& context) {
  if (args.empty()) return Failure("no subcommand");
  const Subcommand* command = FindSubcommand(args[0]);
  if (command == nullptr) return Usage(args[0], "unknown subcommand");
  return command->run(args.subspan(1), context);
}

}  // namespace quivora
