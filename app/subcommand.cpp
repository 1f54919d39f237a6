#include "app/subcommand.h"

namespace quivora {

CliResult Usage(std::string_view command, const std::string& message) {
  CliResult r;
  r.status = kExitUsage;
  r.err = "quivora " + std::string(command) + ": " + message + "\nTry 'quivora " +
          std::string(command) + " --help'.\n";
  return r;
}

CliResult Failure(const std::string& message) {
  CliResult r;
  r.status = kExitFailure;
  r.err = "quivora: " + message + "\n";
  return r;
}

std::string HelpText(const Subcommand& command) {
  std::string out = "Usage: quivora " + std::string(command.usage) + "\n\n" + std::string(command.about) + "\n" +
                    OptionHelp(command.options);
  if (!command.notes.empty()) {
    out += '\n';  // appended, not built from a literal: GCC 12's -Wrestrict false alarm
    out += command.notes;
  }
  return out;
}

CliContext AtHome(const CliContext& context, std::optional<float> homeOffset) {
  CliContext dated = context;
  if (context.todayAtHome && homeOffset) dated.today = HomeDateAt(context.utcNow, *homeOffset);
  return dated;
}

}  // namespace quivora
