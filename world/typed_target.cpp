#include "world/typed_target.h"

#include <cmath>

namespace quivora {
namespace {

constexpr std::string_view kForce = "prefix:";

std::string Capitals(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return out;
}

bool IsKey(const TargetTable& table, std::string_view text) {
  std::int16_t first = -1, last = -1;
  FindPrefix(table, text, first, last);
  return first >= 0;
}

void RefuseNoCountry(TypedTarget& target, std::string_view typed) {
  const bool atSea = target.match.portable.rule == PortableRule::MaritimeMobile;
  target.refusal = std::string(typed) + (atSea ? " is maritime mobile" : " is aeronautical mobile") +
                   ": no country; give the position";
  target.boxText = atSea ? "Maritime mobile: give a locator" : "Aeronautical mobile: give a locator";
  target.narrowBoxText = atSea ? "At sea: give a locator" : "In the air: give locator";
}

}  // namespace

std::optional<std::string_view> ForcedPrefix(std::string_view text) {
  if (text.size() < kForce.size()) return std::nullopt;
  for (std::size_t i = 0; i < kForce.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != kForce[i]) return std::nullopt;
  }
  return text.substr(kForce.size());
}

std::int16_t OffsetFromLongitude(float longitude) {
  return static_cast<std::int16_t>(std::nearbyint(-longitude / 15.0f));
}

TargetEntry LocatorTarget(const LocatorCentre& centre) {
  TargetEntry entry;
  entry.label = centre.text;
  entry.latitude = centre.latitude;
  entry.longitude = centre.longitude;
  entry.utcOffset = OffsetFromLongitude(centre.longitude);
  return entry;
}

TypedTarget ReadTypedTarget(const TargetTable& table, std::string_view text, const ExactCalls* exact,
                            std::string* exactProblem) {
  TypedTarget target;
  const std::optional<std::string_view> forced = ForcedPrefix(text);
  std::string compact;
  for (char c : forced.value_or(text)) {
    if (c != ' ') compact += c;
  }
  const std::string call = Capitals(compact);
  if (!forced) {
    // The country file's word on a call it lists comes first; a call at
    // sea or in the air names no place, even where the file lists it under
    // the operator's home country (LU8AEU/MM).
    if (exact != nullptr && !call.empty() && !NamesNoCountry(ReadPortableCall(call).rule)) {
      target.exact = FindExactCall(*exact, table, call, exactProblem);
      if (target.exact) {
        target.match.search = target.match.matched = target.exact->call;
        if (target.exact->index > 0) target.match.first = target.match.last = static_cast<std::int16_t>(target.exact->index);
        return target;
      }
    }
    const LocatorReading locator = ReadLocator(compact);
    if (locator.centre) {
      target.position = LocatorTarget(*locator.centre);
      return target;
    }
    if (!locator.problem.empty() && !IsKey(table, call)) {
      target.brokenLocator = true;
      target.refusal = "\"" + compact + "\" is not a locator: " + locator.problem + " (prefix:" + compact +
                       " searches it as a prefix)";
      target.boxText = "Not a locator: " + locator.problem;
      target.narrowBoxText = locator.problem;
      target.narrowBoxText[0] = static_cast<char>(target.narrowBoxText[0] - 'a' + 'A');
      return target;
    }
  }
  target.match = MatchCall(table, call);
  if (NamesNoCountry(target.match.portable.rule)) RefuseNoCountry(target, call);
  return target;
}

const TargetEntry* TargetOfItsOwn(const TypedTarget& target) {
  if (target.position) return &*target.position;
  if (target.exact && target.exact->index < 0) return &target.exact->entry;
  return nullptr;
}

std::string TypedTargetRule(const TypedTarget& target) {
  if (target.exact) return "exact call of the country file";
  if (target.position) return "Maidenhead locator: the square's centre";
  return CallReadingText(target.match);
}

}  // namespace quivora
