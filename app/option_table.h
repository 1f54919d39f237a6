// The options a command takes, as a table, read from the command line with
// CLI11. The subcommands and the program's own options share it, so that
// every command words its usage errors the same way.
#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quivora {

struct OptionRule {
  std::string_view name;            // "--format"
  bool takesValue = true;           // false: a switch such as --headless
  bool repeatable = false;          // may be given more than once (--to A --to B)
  std::string_view shortName = {};  // "-f", where a short form reads naturally
  std::string_view valueName = {};  // "FILE", as the help shows the value
  std::string_view help = {};       // the option's help, one paragraph ("\n" breaks a line)
};

// The help lines of the rules that have help, in their order: the option and
// its value at the left, the help beside it, wrapped to 80 columns.
std::string OptionHelp(std::span<const OptionRule> rules);

struct Arguments {
  std::map<std::string, std::vector<std::string>, std::less<>> values;  // by long name, in order given
  std::vector<std::string> positional;
  bool help = false;  // --help or -h
  bool mono = false;  // --mono or the DOS-era "/B", wherever they stand
  std::string error;  // a usage error, when not empty

  bool Has(std::string_view name) const { return values.find(name) != values.end(); }
  // The option's value (the last one of a repeatable option).
  const std::string& Get(std::string_view name) const { return values.find(name)->second.back(); }
  const std::vector<std::string>& GetAll(std::string_view name) const { return values.find(name)->second; }
};

// True for the monochrome switch of the DOS version, "/B" in any letter case.
bool IsMonoSwitch(std::string_view arg);

// "--name value", "--name=value" or "-n value". An option that is not
// repeatable may be given once; an unknown option (long or short) and a
// missing value are usage errors. Anything else is positional. With
// stopAtPositional, the first positional argument and everything after it are
// left alone as positional (a subcommand and its own arguments).
Arguments ParseArguments(std::span<const std::string> args, std::span<const OptionRule> rules,
                         bool stopAtPositional = false);

}  // namespace quivora
