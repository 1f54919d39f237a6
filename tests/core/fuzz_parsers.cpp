// libFuzzer target for the file and number parsers: any bytes must be taken
// calmly (no crash, no undefined behaviour, results within their ranges).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/number_format.h"
#include "base/settings.h"
#include "base/text_file.h"
#include "engine/solar_files.h"
#include "world/cty_file.h"
#include "world/exact_calls.h"
#include "world/locator.h"
#include "world/portable_call.h"
#include "world/targets.h"
#include "world/typed_target.h"
#include "world/tz_offsets.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quivora;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const SettingsResult settings = ParseSettings(bytes);
  if (settings.settings) {
    // Numbers keep seven digits in the file; text fields come back byte for byte.
    const SettingsResult again = ParseSettings(FormatSettings(*settings.settings));
    Check(again.settings && again.settings->callSign == settings.settings->callSign &&
          again.settings->reservedText == settings.settings->reservedText &&
          again.settings->graphicsOff == settings.settings->graphicsOff);
  }

  const TargetsResult targets = ParseTargets(bytes);
  Check(targets.table.count >= 0 && targets.table.count <= kMaxTargets);
  for (int i = 1; i <= targets.table.count; ++i) {
    Check(targets.table.entries[static_cast<std::size_t>(i)].label.size() == 37);
    std::string prefix = TargetKey(targets.table, i);
    std::int16_t first = 0;
    std::int16_t last = 0;
    MatchPrefix(targets.table, prefix, first, last);
    Check(first == -1 || (first >= 1 && first <= last && last <= targets.table.count));
  }

  // A space-weather product read gives valid days with values in range, or a reason.
  const SolarFile solar = ReadSolarFile("27DO.TXT", bytes);
  Check(solar.refused.empty() != solar.days.empty());
  for (const SolarDay& day : solar.days) {
    Check(day.date.month >= 1 && day.date.month <= 12 && day.date.day >= 1 && day.date.day <= 31);
    Check(day.flux.value_or(0.0f) >= 0.0f && day.flux.value_or(0.0f) <= 999.0f);
    Check(day.aIndex.value_or(0.0f) >= 0.0f && day.aIndex.value_or(0.0f) <= 999.0f);
    Check(day.kIndex.value_or(0.0f) >= 0.0f && day.kIndex.value_or(0.0f) <= 9.0f);
  }
  if (!solar.days.empty()) Check(!PickSolarValues({solar}, solar.days.front().date).line.empty());

  const float value = ReadNumber(bytes);
  Check(std::isfinite(value));
  for (const float item : ReadNumberList(bytes, 5)) Check(std::isfinite(item));
  float raw = 0.0f;
  if (size >= sizeof raw) {
    std::memcpy(&raw, data, sizeof raw);
    const std::string text = NumberText(raw);
    if (std::isfinite(raw)) Check(ReadNumber(text) == 0.0f || std::signbit(ReadNumber(text)) == std::signbit(raw));
    FormatUsing(bytes.substr(sizeof raw), {raw, value});
  }
  // A country file is either read whole or refused with a message naming the line.
  const CtyParse cty = ParseCtyFile(bytes, "cty.dat");
  Check(cty.file.has_value() != !cty.error.empty());
  if (cty.file) {
    const CtyResolver resolver(*cty.file);
    for (const CtyEntity& e : cty.file->entities) {
      for (const std::string& p : e.prefixes) Check(resolver.Resolve(p) >= 0);
    }
  }
  // A locator is read within the globe, or refused with a rule, or neither.
  const LocatorReading locator = ReadLocator(bytes.substr(0, 16));
  Check(!(locator.centre && !locator.problem.empty()));
  if (locator.centre) {
    Check(std::fabs(locator.centre->latitude) <= 90.0f && std::fabs(locator.centre->longitude) <= 180.0f);
    Check(locator.centre->text.size() == std::min<std::size_t>(size, 16));
  }
  // EXACT.DAT: every line is a call or a damaged line; a found call is the
  // table's line of its label, or a target of its own.
  const ExactCallsResult exact = ParseExactCalls(std::string(bytes));
  const std::vector<ExactCall> exactCalls = ExactCallList(exact.calls);
  Check(exactCalls.size() + exact.skipped.size() <= SplitLines(bytes).size());
  for (std::size_t i = 0; i < exactCalls.size(); ++i) {
    const ExactCall& call = exactCalls[i];
    Check(!call.call.empty() && call.call.size() <= 16 && call.entry.label.size() == 37);
    if (i > 0) Check(exactCalls[i - 1].call < call.call);
    // Its own line; or, where that names a line the table lacks, the line
    // of the call without its operating suffix (3D2/R: 3D2's).
    const std::optional<ExactMatch> found = FindExactCall(exact.calls, targets.table, call.call);
    if (call.ownPlace) Check(found && found->call == call.call && found->index == -1);
    if (found && found->call == call.call && found->index >= 1) {
      Check(targets.table.entries[static_cast<std::size_t>(found->index)].label == call.entry.label);
    }
    if (found && found->call != call.call) Check(found->call == ReadPortableCall(call.call).search);
  }
  // A typed target finds entries of the table or says why not, without
  // exact calls and with these: an exact call is one line of the table, or
  // a target of its own.
  for (const ExactCalls* list : {static_cast<const ExactCalls*>(nullptr), &exact.calls}) {
    const TypedTarget typed = ReadTypedTarget(targets.table, bytes.substr(0, 16), list);
    Check(typed.match.first == -1 || (typed.match.first >= 1 && typed.match.first <= typed.match.last &&
                                      typed.match.last <= targets.table.count));
    if (typed.exact) {
      Check(typed.exact->index >= 1 ? typed.match.first == typed.exact->index && typed.match.last == typed.match.first
                                    : typed.match.first == -1);
    }
    Check(!(typed.position && typed.exact));
  }
  // The same bytes unchecked, as the command line takes them: any lookup is calm.
  std::string problem;
  FindExactCall(ExactCalls{std::string(bytes)}, targets.table, std::string(bytes.substr(0, 16)), &problem);
  ExactCallsProblemText(exact);

  // A portable reading never grows the call.
  Check(ReadPortableCall(bytes.substr(0, 16)).search.size() <= std::min<std::size_t>(size, 16));
  PosixStandardOffset(std::string(bytes.substr(0, 64)));
  SplitLines(bytes);
  SafeFileName(bytes);
  return 0;
}
