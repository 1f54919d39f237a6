#include "app/cli.h"

#include <string>

#include "app/subcommands.h"

namespace quivora {

namespace {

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
  for (const Subcommand* command : Subcommands()) names += (names.empty() ? "" : "|") + std::string(command->name);
  return "Usage: quivora [options]\n"
         "       quivora --init DIR\n"
         "       quivora --headless --keys FILE [--dump FILE] [--dump-attrs FILE] [options]\n"
         "       quivora " + names + " ... (each has --help)\n"
         "\n"
         "Quivora, the HF propagation forecaster. Without a subcommand it runs the\n"
         "interactive program in the terminal, with the data files of the working folder.\n"
         "\n"
         "  --init DIR          create DIR and copy the shipped data files into it\n"
         "                      (files that already exist are left alone)\n"
         "  --dir DIR           working folder; without it, the first of: QUIVORA_DIR,\n"
         "                      the current folder if it holds DEFAULTS.DAT, TARGETS.DAT\n"
         "                      or PIXELS.DAT, $XDG_DATA_HOME/quivora (default\n"
         "                      ~/.local/share/quivora), ~/quivora. With none, the\n"
         "                      program sets up the first of those two, and the\n"
         "                      subcommands read the built-in data\n"
         "  --mono, /B          monochrome menu colours (so does a non-empty NO_COLOR)\n"
         "  --adapter N         emulate display adapter N (1 mono, 2 Hercules, 3 CGA,\n"
         "                      4 EGA mono, 5 EGA colour, 6 VGA mono, 7 VGA colour,\n"
         "                      8 MCGA mono, 9 MCGA colour); also QUIVORA_ADAPTER=N\n"
         "  --date YYYY-MM-DD   fix today's date (reproducible runs and bug reports);\n"
         "                      YYYY-MM-DDTHH:MM fixes the clock as well, in UTC\n"
         "  --printer SINK      where printing goes: a file to append printer codes to,\n"
         "                      \"|command\" for a raw print queue, pdf:FILE (each print\n"
         "                      a page of that PDF), lp or lp:QUEUE (a PDF page to\n"
         "                      CUPS); also QUIVORA_PRINTER (default: LPT1.PRN in the\n"
         "                      working folder)\n"
         "  --window            run in a desktop window (SDL2) instead of the terminal;\n"
         "                      also QUIVORA_BACKEND=window\n"
         "  --headless          run on a key script instead of a terminal; --keys FILE\n"
         "                      is the script (\"-\" reads standard input), --dump FILE\n"
         "                      receives the final screen as text (default: standard\n"
         "                      output), --dump-attrs FILE its colours\n"
         "  -h, --help          this text\n"
         "  -V, --version       the version\n"
         "\n"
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
