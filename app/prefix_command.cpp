#include "app/prefix_command.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/command_inputs.h"
#include "app/output_format.h"
#include "base/cp437.h"
#include "world/call_match.h"
#include "world/locator.h"
#include "world/typed_target.h"

namespace quivora {

namespace {

constexpr std::array<OptionRule, 3> kPrefixOptions = {{
    {"--format", true, false, "-f", "FORMAT", "text (default) or json"},
    kDirOption,
    kVerboseOption,
}};

CliResult RunPrefix(std::span<const std::string> rest, const CliContext& context) {
  constexpr std::string_view kCommand = "prefix";
  Arguments args = ParseArguments(rest, kPrefixOptions);
  if (!args.error.empty()) return Usage(kCommand, args.error);
  if (args.help) return Output(HelpText(kPrefixCommand));
  if (args.positional.size() != 1) return Usage(kCommand, "give one call sign or prefix");
  std::string format = FormatOption(args, "text");
  if (auto bad = CheckFormatName(kCommand, format, {"text", "json"})) return *bad;
  const std::string& given = args.positional[0];
  std::string prefix;
  for (char c : ForcedPrefix(given).value_or(given)) {
    if (c != ' ') prefix += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  if (prefix.empty()) return Usage(kCommand, "give one call sign or prefix");
  const std::string typed = prefix;

  std::string error, warnings;
  DataFiles files = FilesFor(args, context, warnings);
  TypedTarget target;
  const TargetTable* table = files.GetTargets(error, warnings);
  if (table != nullptr) {
    std::string exactProblem;
    target = ReadTypedTarget(*table, given, &files.GetExactCalls(warnings), &exactProblem);
    if (!exactProblem.empty()) warnings += "quivora: " + exactProblem + "\n";
  } else if (std::optional<LocatorCentre> locator = ForcedPrefix(given) ? std::nullopt : ParseLocator(given)) {
    // A locator names its square without a TARGETS.DAT as well.
    target.position = LocatorTarget(*locator);
  } else {
    return Failure(error);
  }
  std::optional<CliResult> refused;
  if (TargetOfItsOwn(target) != nullptr) {
    // Found: a square, or an exact call's target of its own.
  } else if (target.brokenLocator) {
    refused = Usage(kCommand, target.refusal);
  } else if (!target.refusal.empty()) {
    refused = Failure(target.refusal);
  } else if (target.match.first < 0) {
    refused = Failure("can't find prefix \"" + typed + "\" in TARGETS.DAT");
  }
  if (refused) {
    refused->err = warnings + refused->err;
    return *refused;
  }
  const CallMatch& match = target.match;
  const std::optional<TargetEntry>& square = target.position;
  std::vector<const TargetEntry*> found;
  if (const TargetEntry* own = TargetOfItsOwn(target)) found.push_back(own);
  for (int i = match.first; table != nullptr && i >= 1 && i <= match.last; ++i) {
    found.push_back(&table->entries[static_cast<std::size_t>(i)]);
  }
  const std::string readAs = square ? square->label : match.search;
  const std::string rule = TypedTargetRule(target);
  prefix = match.matched;
  std::string out;
  if (format == "text") {
    // Fixed columns: the 37-character label, then latitude, longitude and UTC offset.
    auto pad = [](const std::string& text, std::size_t width) {
      return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
    };
    out = "Read as: " + Cp437ToUtf8(readAs) + " (" + rule + ")\n";
    if (!square) out += "Matched: " + Cp437ToUtf8(prefix) + "\n";
    out += std::string("Label").append(32, ' ') + pad("Lat", 5) + pad("Lon", 8) + pad("UTC", 6) + "\n";
    // A square's centre to the hundredth of a degree, about a kilometre.
    auto degrees = [&](float value) { return ShortestFloat(square ? std::round(value * 100.0f) / 100.0f : value); };
    for (const TargetEntry* e : found) {
      std::string label = e->label;
      label.resize(37, ' ');
      out += Cp437ToUtf8(label) + pad(degrees(e->latitude), 5) + pad(degrees(e->longitude), 8) +
             pad(std::to_string(e->utcOffset), 6) + "\n";
    }
  } else {
    Json entries = Json::array();
    for (const TargetEntry* e : found) {
      entries.push_back({{"label", JsonText(TrimmedLabel(e->label))},
                         {"latitude", e->latitude},
                         {"longitude", EastLongitude(e->longitude)},
                         {"utcOffset", e->utcOffset}});
    }
    Json doc;
    doc["schema"] = kSubcommandSchema;
    doc["typed"] = JsonText(typed);
    doc["readAs"] = JsonText(readAs);
    doc["rule"] = rule;
    doc["matched"] = square ? Json(nullptr) : JsonText(prefix);
    doc["entries"] = std::move(entries);
    out = JsonLayout(doc);
  }
  CliResult result = Output(out);
  result.err = warnings;
  return result;
}

}  // namespace

const Subcommand kPrefixCommand = {
    .name = "prefix",
    .summary = "the targets a call sign or prefix finds",
    .usage = "prefix CALL [--format text|json]",
    .about = "The targets of TARGETS.DAT that a call sign or prefix finds: the longest key\n"
             "that begins it, as the \"Enter callsign/prefix\" dialogs search, after reading\n"
             "a portable call for its place (EA8/DL1ABC: EA8, W1AW/KH6: KH6, W1AW/6: W6,\n"
             "HK3JJH/0M: HK0M, DL1ABC/P and 4S7CGM/AVR: the call), and it shows how it read\n"
             "the call and the key it found. K1KW/MM and K1KW/AM name no country (exit 1).\n"
             "A Maidenhead locator (JO62qm) shows its square; a text shaped like one that\n"
             "breaks its rules (FN31yy) is refused with the rule (exit 2); prefix:FN31\n"
             "searches it as a prefix. A call the country file lists one by one (3Y0J,\n"
             "VP8PJ, GB22GD) is found first in EXACT.DAT, when the working folder has it,\n"
             "before any locator reading.\n"
             "Latitudes are north positive, longitudes WEST positive (in JSON EAST positive,\n"
             "as ISO 6709 has them), UTC offsets with local = UTC + offset.\n",
    .options = kPrefixOptions,
    .notes = {},
    .run = RunPrefix,
};

}  // namespace quivora
