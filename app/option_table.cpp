#include "app/option_table.h"

#include <algorithm>
#include <string>

#include <CLI/CLI.hpp>

namespace quivora {
namespace {

bool LooksLikeOption(const std::string& arg) {
  return arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9') && arg[1] != '.';
}

const OptionRule* FindRule(std::span<const OptionRule> rules, std::string_view name) {
  for (const OptionRule& rule : rules) {
    if (rule.name == name || (!rule.shortName.empty() && rule.shortName == name)) return &rule;
  }
  return nullptr;
}

// Whether any argument could be read as the rule's option: "--name",
// "--name=value", or its short letter anywhere in a group such as "-fcsv".
// CLI11 reads an argument by its form, not by the options it knows, so
// leaving out the options no argument names changes nothing but the cost of
// setting them up, which is most of a short command-line run.
bool MayBeGiven(const OptionRule& rule, std::span<const std::string> args) {
  for (const std::string& arg : args) {
    if (arg.starts_with(rule.name) && (arg.size() == rule.name.size() || arg[rule.name.size()] == '=')) return true;
    if (rule.shortName.size() == 2 && arg.size() > 1 && arg[0] == '-' && arg[1] != '-' &&
        arg.find(rule.shortName[1], 1) != std::string::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool IsMonoSwitch(std::string_view arg) {
  return arg.size() == 2 && arg[0] == '/' && (arg[1] == 'B' || arg[1] == 'b');
}

Arguments ParseArguments(std::span<const std::string> args, std::span<const OptionRule> rules,
                         bool stopAtPositional) {
  Arguments out;
  std::vector<std::string> kept;
  for (const std::string& arg : args) {
    if (IsMonoSwitch(arg) || arg == "--mono") {
      out.mono = true;
      continue;
    }
    // A switch has no value to give: CLI11 would read "--headless=x" as a count.
    std::size_t eq = arg.find('=');
    if (arg.starts_with("--") && eq != std::string::npos) {
      const OptionRule* rule = FindRule(rules, std::string_view(arg).substr(0, eq));
      if (rule != nullptr && !rule->takesValue) {
        out.error = "option " + arg.substr(0, eq) + " takes no value";
        return out;
      }
    }
    kept.push_back(arg);
  }

  CLI::App app;
  app.set_help_flag();
  app.allow_extras();
  app.prefix_command(stopAtPositional);
  bool help = false;
  app.add_flag("-h,--help", help);
  std::map<std::string, std::vector<std::string>> texts;
  std::map<std::string, int> switches;
  for (const OptionRule& rule : rules) {
    if (!MayBeGiven(rule, kept)) continue;
    std::string names = rule.shortName.empty() ? std::string(rule.name)
                                               : std::string(rule.shortName) + "," + std::string(rule.name);
    if (rule.takesValue) {
      app.add_option(names, texts[std::string(rule.name)])
          ->expected(1)
          ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
          ->allow_extra_args(false);
    } else {
      app.add_flag(names, switches[std::string(rule.name)]);
    }
  }

  std::vector<std::string> reversed(kept.rbegin(), kept.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    // CLI11 names the option before a colon; say it the program's way.
    std::string what = e.what();
    out.error = "option " + what.substr(0, what.find(':')) + " needs a value";
    return out;
  }
  out.help = help;
  for (const std::string& rest : app.remaining()) {
    // After a subcommand's name, its own options are its business.
    if (LooksLikeOption(rest) && (!stopAtPositional || out.positional.empty())) {
      out.error = "unknown option " + rest.substr(0, rest.find('='));
      return out;
    }
    out.positional.push_back(rest);
  }
  for (const OptionRule& rule : rules) {
    const std::string name(rule.name);
    if (rule.takesValue) {
      std::vector<std::string>& given = texts[name];
      if (given.empty()) continue;
      if (given.size() > 1 && !rule.repeatable) {
        out.error = "option " + name + " is given more than once";
        return out;
      }
      out.values[name] = std::move(given);
    } else if (switches[name] > 0) {
      if (switches[name] > 1 && !rule.repeatable) {
        out.error = "option " + name + " is given more than once";
        return out;
      }
      out.values[name] = {""};
    }
  }
  return out;
}

namespace {

constexpr std::size_t kHelpColumn = 27;  // where each option's help starts, 0-based
constexpr std::size_t kHelpWidth = 80;

// text's words, wrapped at kHelpWidth from kHelpColumn on, each line but the
// first indented to it; "\n" ends a line where the text says so.
std::string WrappedHelp(std::string_view text) {
  std::string out;
  std::size_t column = kHelpColumn;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == '\n') {
      out += '\n' + std::string(kHelpColumn, ' ');
      column = kHelpColumn;
      ++at;
      continue;
    }
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    const std::size_t end = std::min(text.find_first_of(" \n", at), text.size());
    const std::string_view word = text.substr(at, end - at);
    if (column > kHelpColumn && column + 1 + word.size() > kHelpWidth) {
      out += '\n' + std::string(kHelpColumn, ' ');
      column = kHelpColumn;
    } else if (column > kHelpColumn) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    at = end;
  }
  return out;
}

}  // namespace

std::string OptionHelp(std::span<const OptionRule> rules) {
  std::string out;
  for (const OptionRule& rule : rules) {
    if (rule.help.empty()) continue;
    std::string left = "  ";
    if (!rule.shortName.empty()) left += std::string(rule.shortName) + ", ";
    left += rule.name;
    if (!rule.valueName.empty()) left += " " + std::string(rule.valueName);
    // A long option and value take a line of their own.
    left += left.size() < kHelpColumn - 1 ? std::string(kHelpColumn - left.size(), ' ')
                                          : "\n" + std::string(kHelpColumn, ' ');
    out += left + WrappedHelp(rule.help) + "\n";
  }
  return out;
}

}  // namespace quivora
