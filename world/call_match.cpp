#include "world/call_match.h"

#include "world/call_areas.h"

namespace quivora {

CallMatch MatchCall(const TargetTable& table, std::string_view typed) {
  CallMatch match;
  match.portable = ReadPortableCall(typed);
  match.search = match.portable.search;
  match.matched = match.search;
  MatchPrefix(table, match.matched, match.first, match.last);
  const std::optional<AreaReading> area = ReadAreaCall(match.search);
  // A longer key than the block's default is the file's own word on the
  // call (KH6, or an operator's KB line), and stays.
  if (!area || (match.first >= 0 && match.matched.size() > area->blockLength)) return match;
  std::string matched = area->keyText;
  std::int16_t first = -1, last = -1;
  MatchPrefix(table, matched, first, last);
  // Only a line of the call area itself ("K6"), not the base alone ("K").
  if (first < 0 || matched.size() <= area->baseLength) return match;
  match.areaRead = true;
  match.search = area->read;
  match.matched = matched;
  match.first = first;
  match.last = last;
  return match;
}

std::string CallReadingText(const CallMatch& match) {
  std::string text(PortableRuleText(match.portable.rule));
  if (match.areaRead) {
    text = match.portable.rule == PortableRule::AsTyped ? "call area of its country"
                                                        : text.append(", then the call area of its country");
  }
  return text;
}

}  // namespace quivora
