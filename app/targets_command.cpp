#include "app/targets_command.h"

#include <array>
#include <filesystem>
#include <optional>

#include "app/option_table.h"
#include "base/cp437.h"
#include "base/text_file.h"
#include "world/cty_file.h"
#include "world/exact_calls.h"
#include "world/targets.h"
#include "world/targets_generator.h"
#include "world/tz_offsets.h"

namespace quivora {
namespace {

constexpr std::array<OptionRule, 5> kTargetsOptions = {{
    {"--from", true, false, {}, "FILE", "the country file"},
    {"--calls", true, false, {}, "FILE",
     "call signs heard on the air, one a line (a Super Check Partial MASTER.SCP), to favour the prefixes in "
     "use; by default MASTER.SCP beside the country file, when there is one"},
    {"--dry-run", false, false, {}, {}, "only print the lines that would be added, removed or changed"},
    {"--dir", true, false, {}, "DIR", "working folder (default: .)"},
    {"--zoneinfo", true, false, {}, "DIR", "the time-zone data (default: /usr/share/zoneinfo)"},
}};

std::vector<std::string> CallsOf(std::string_view bytes) {
  std::vector<std::string> calls;
  for (std::string line : SplitLines(bytes)) {
    line.erase(line.find_last_not_of(" \t") + 1);
    line.erase(0, std::min(line.size(), line.find_first_not_of(" \t")));
    if (line.empty() || line[0] == '#') continue;
    for (char& c : line) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    calls.push_back(line);
  }
  return calls;
}

// The lines are TARGETS.DAT's code page 437 bytes, shown as every other
// output shows them (in UTF-8): a control character in the country file's
// names is a glyph, never a command to the terminal.
std::string DryRunReport(const TargetsUpdate& update) {
  std::string out = "TARGETS.DAT would get " + std::to_string(update.added.size()) + " lines added, " +
                    std::to_string(update.removed.size()) + " removed and " +
                    std::to_string(update.changed.size()) + " changed; " +
                    std::to_string(update.operatorLines) + " of your own lines are kept.\n";
  for (const std::string& l : update.added) out += "+ " + Cp437ToUtf8(l) + "\n";
  for (const std::string& l : update.removed) out += "- " + Cp437ToUtf8(l) + "\n";
  for (const std::string& l : update.changed) {
    const std::size_t nl = l.find('\n');
    out += "< " + Cp437ToUtf8(l.substr(0, nl)) + "\n> " + Cp437ToUtf8(l.substr(nl + 1)) + "\n";
  }
  return out;
}

// Why a named file gave nothing: "cannot read NAME: why", or that it is too large.
std::string ReadRefusal(const std::string& name, const FileBytes& read) {
  if (read.tooLarge) return name + " is " + read.reason;
  return "cannot read " + name + ": " + read.reason;
}

}  // namespace

namespace {

CliResult RunTargets(std::span<const std::string> rest, const CliContext& context) {
  const Arguments args = ParseArguments(rest, kTargetsOptions);
  if (!args.error.empty()) return Usage("targets", args.error);
  if (args.help) {
    CliResult r;
    r.out = HelpText(kTargetsCommand);
    return r;
  }
  if (!args.positional.empty()) return Usage("targets", "unexpected argument " + args.positional[0]);
  if (!args.Has("--from")) return Usage("targets", "give the country file with --from FILE");
  // Without a working folder the program runs on its built-in files; there
  // is no TARGETS.DAT of the operator's to rebuild.
  if (!args.Has("--dir") && context.builtInFile) {
    return Failure("no working folder to rebuild TARGETS.DAT in; make one with quivora --init DIR, "
                     "or name it with --dir");
  }
  const std::string from = args.Get("--from");
  const std::string dir = args.Has("--dir") ? args.Get("--dir") : context.workDir;
  const std::string zoneinfo = args.Has("--zoneinfo") ? args.Get("--zoneinfo") : "/usr/share/zoneinfo";

  const FileBytes ctyRead = ReadNamedFile(from);
  if (!ctyRead.bytes) return Failure(ReadRefusal(from, ctyRead));
  const std::optional<std::string>& cty = ctyRead.bytes;
  CtyParse parsed = ParseCtyFile(*cty, from);
  if (!parsed.file) return Failure(parsed.error + "; TARGETS.DAT left as it is");

  std::string callsPath = args.Has("--calls") ? args.Get("--calls") : "";
  if (callsPath.empty()) {
    const std::filesystem::path beside = std::filesystem::path(from).parent_path() / "MASTER.SCP";
    std::error_code ec;
    if (std::filesystem::is_regular_file(beside, ec)) callsPath = beside.string();
  }
  GeneratorOptions options;
  if (!callsPath.empty()) {
    const FileBytes calls = ReadNamedFile(callsPath);
    if (!calls.bytes) return Failure(ReadRefusal(callsPath, calls));
    options.activeCalls = CallsOf(*calls.bytes);
  }

  TimeZonesLoad zones = LoadTimeZones(zoneinfo);
  if (!zones.zones) return Failure(zones.error);

  const std::string targetsPath = ResolveCaseless(dir, "TARGETS.DAT");
  // A file there that cannot be read is not a missing one: replacing it
  // would lose the operator's lines.
  const FileBytes read = ReadDataFile(targetsPath);
  if (!read.bytes && !read.missing) return Failure(read.error + "; TARGETS.DAT left as it is");
  const std::optional<std::string>& old = read.bytes;
  const std::string oldBytes = old.value_or("");
  const int own = CountOperatorLines(oldBytes);
  options.maxLines = kMaxTargets - kOperatorReserve - own;
  if (options.maxLines < 1) {
    return Failure(targetsPath + " holds " + std::to_string(own) + " lines of your own; at most " +
                     std::to_string(kMaxTargets - kOperatorReserve - 1) + " leave room for generated ones");
  }
  GeneratorResult generated = GenerateTargets(*parsed.file, *zones.zones, options);
  if (!generated.error.empty()) return Failure(from + ": " + generated.error);
  const TargetsUpdate update = MergeTargets(oldBytes, generated.lines);
  // The program reads EXACT.DAT only up to the size of any data file; one
  // larger would be written to no use, so nothing is replaced.
  const std::string exactBytes = FormatExactCalls(generated.exactCalls);
  if (exactBytes.size() > kMaxTextFileBytes) {
    return Failure(from + " lists " + std::to_string(generated.exactCalls.size()) +
                   " exact calls, too many for EXACT.DAT (" + std::to_string(exactBytes.size()) +
                   " bytes; at most " + std::to_string(kMaxTextFileBytes) +
                   " are read); TARGETS.DAT and EXACT.DAT left as they are");
  }

  CliResult result;
  const std::string exactPath = ResolveCaseless(dir, kExactCallsFile);
  if (args.Has("--dry-run")) {
    result.out = DryRunReport(update) + "EXACT.DAT would list " + std::to_string(generated.exactCalls.size()) +
                 " exact calls of the country file.\n";
    return result;
  }
  // The new file and the backup are both written beside their places
  // before either replaces anything: a failure on the way (a read-only
  // file, a full disk) leaves TARGETS.DAT and the older TARGETS.BAK as they were.
  PendingFile fresh;
  PendingFile backup;
  std::string error = PrepareFile(targetsPath, update.bytes, fresh);
  // The backup is TARGETS.DAT's content: it is as private as TARGETS.DAT is.
  if (error.empty() && old) error = PrepareFile(ResolveCaseless(dir, "TARGETS.BAK"), *old, backup, targetsPath);
  if (error.empty()) error = CommitFile(backup);
  if (!error.empty()) {
    DiscardFile(fresh);
    DiscardFile(backup);
    return Failure(error + "; TARGETS.DAT and TARGETS.BAK left as they are");
  }
  error = CommitFile(fresh);
  if (!error.empty()) return Failure(error + "; the previous file is TARGETS.BAK");
  // Keyed to the lines just written; nothing in it is the operator's own.
  error = WriteFileAtomic(exactPath, exactBytes);
  if (!error.empty()) return Failure(error + "; TARGETS.DAT was written");
  // The paths as typed, their control characters shown.
  result.out = ShownControls(targetsPath) + ": " + std::to_string(generated.lines.size() + update.operatorLines) +
               " lines, " + std::to_string(generated.lines.size()) + " generated from " + ShownControls(from) +
               " and " + std::to_string(update.operatorLines) + " of your own" +
               (old ? "; the previous file is TARGETS.BAK" : "") + "\n" + ShownControls(exactPath) + ": " +
               std::to_string(generated.exactCalls.size()) + " exact calls\n";
  return result;
}

}  // namespace

const Subcommand kTargetsCommand = {
    .name = "targets",
    .summary = "rebuild TARGETS.DAT from a country file (cty.dat)",
    .usage = "targets --from FILE [--calls FILE] [--dry-run] [--dir DIR]",
    .about = "Rebuilds TARGETS.DAT in the working folder from a country file (cty.dat, as\n"
             "Debian's hamradio-files package has it in /usr/share/hamradio-files, or a newer\n"
             "one). The lines are chosen so that call signs find the country, and the call\n"
             "area of large countries, that the country file gives them; UTC offsets are\n"
             "today's standard time from the system's time-zone data. Your own lines (those\n"
             "without the \"*\" in column 57 that generated lines carry) are kept, and 20\n"
             "lines are left free for more. The previous file is kept as TARGETS.BAK.\n"
             "EXACT.DAT beside it gets the calls the country file lists one by one\n"
             "(DXpeditions, special stations), each with the TARGETS.DAT line it belongs to;\n"
             "those calls are looked up there first.\n",
    .options = kTargetsOptions,
    .notes = {},
    .run = RunTargets,
};

}  // namespace quivora
