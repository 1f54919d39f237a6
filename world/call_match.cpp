#include "world/call_match.h"

#include "world/call_areas.h"

namespace quivora {

namespace {

bool OperatorsOwn(const TargetTable& table, const CallMatch& match) {
  for (std::int16_t i = match.first; i <= match.last; ++i) {
    if (!table.entries[static_cast<std::size_t>(i)].generated) return true;
  }
  return false;
}

bool IsKey(const TargetTable& table, std::string_view text) {
  std::int16_t first = -1, last = -1;
  FindPrefix(table, text, first, last);
  return first >= 0;
}

// A text without an area digit that no key of its own length finds.
CallMatch MatchPrefixAlone(const TargetTable& table, CallMatch match) {
  if (match.first >= 0 && match.matched.size() >= match.search.size()) return match;
  std::int16_t first = -1, last = -1;
  if (const std::optional<std::string> base = MainPrefixOfBlock(match.search)) {
    std::string matched = *base;
    MatchPrefix(table, matched, first, last);
    if (first >= 0 && matched.size() >= base->size() && !(first == match.first && last == match.last)) {
      match.areaRead = true;
      match.search = *base;
      match.matched = matched;
      match.first = first;
      match.last = last;
    }
    return match;
  }
  // The one key of the text and a digit; with several (PJ2, PJ4, PJ7) the
  // text names no one place.
  std::string found;
  for (char digit = '0'; digit <= '9'; ++digit) {
    const std::string key = match.search + digit;
    std::int16_t f = -1, l = -1;
    FindPrefix(table, key, f, l);
    if (f < 0) continue;
    if (!found.empty()) return match;
    found = key;
    first = f;
    last = l;
  }
  if (found.empty()) return match;
  match.digitAdded = true;
  match.search = found;
  match.matched = found;
  match.first = first;
  match.last = last;
  return match;
}

}  // namespace

CallMatch MatchCall(const TargetTable& table, std::string_view typed) {
  CallMatch match;
  match.portable = ReadPortableCall(typed, [&table](std::string_view part) { return IsKey(table, part); });
  match.search = match.portable.search;
  match.matched = match.search;
  if (NamesNoCountry(match.portable.rule)) return match;
  MatchPrefix(table, match.matched, match.first, match.last);
  if (!match.search.empty() && AreaDigitPosition(match.search) == std::string::npos) {
    return MatchPrefixAlone(table, std::move(match));
  }
  const std::optional<AreaReading> area = ReadAreaCall(match.search);
  // A longer key than the block's default is the file's own word on the
  // call (KH6, or an operator's KB line), and stays; so does an operator's
  // own line for a block other than the country's base (VA, JH, AA beside
  // VE, JA, K): only the generator's block lines give way to the call area.
  if (!area || (match.first >= 0 && match.matched.size() > area->blockLength)) return match;
  const std::string_view base = std::string_view(area->keyText).substr(0, area->baseLength);
  if (match.first >= 0 && match.matched.size() == area->blockLength && match.matched != base &&
      OperatorsOwn(table, match)) {
    return match;
  }
  std::string matched = area->keyText;
  std::int16_t first = -1, last = -1;
  MatchPrefix(table, matched, first, last);
  // A line of the call area ("K6") or of the country's base ("VE" for
  // VA0ABC); not a shorter line that only begins the base ("V"). Where that
  // is the line the call found anyway, the call was read as typed.
  if (first < 0 || matched.size() < area->baseLength || (first == match.first && last == match.last)) return match;
  match.areaRead = true;
  match.callArea = area->callArea;
  match.search = area->read;
  match.matched = matched;
  match.first = first;
  match.last = last;
  return match;
}

std::string CallReadingText(const CallMatch& match) {
  std::string text(PortableRuleText(match.portable.rule));
  if (match.areaRead || match.digitAdded) {
    const std::string_view how = match.digitAdded ? "prefix with its digit"
                                 : match.callArea ? "call area of its country"
                                                  : "main prefix of its country";
    text = match.portable.rule == PortableRule::AsTyped ? std::string(how) : text.append(", then the ").append(how);
  }
  return text;
}

}  // namespace quivora
