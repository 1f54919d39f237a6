#include "world/portable_call.h"

#include <array>
#include <vector>

namespace quivora {
namespace {

// Suffixes that tell how a station operates, not where it is.
constexpr std::array<std::string_view, 7> kOperatingSuffixes = {"P", "M", "MM", "AM", "QRP", "A", "LH"};

bool IsOperatingSuffix(std::string_view part) {
  for (std::string_view s : kOperatingSuffixes) {
    if (part == s) return true;
  }
  return false;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A part of a slashed call that names a place: shorter than the other part,
// or ending in a digit ("EA8", "KH6", "F").
bool IsPrefixPart(std::string_view part, std::string_view other) {
  return part.size() < other.size() || IsDigit(part.back());
}

}  // namespace

std::size_t AreaDigitPosition(std::string_view call) {
  for (std::size_t i = 1; i < call.size(); ++i) {
    if (IsDigit(call[i])) return i;
  }
  return std::string_view::npos;
}

PortableReading ReadPortableCall(std::string_view text) {
  PortableReading reading{std::string(text), PortableRule::AsTyped};
  if (text.find('/') == std::string_view::npos) return reading;

  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t slash = text.find('/', start);
    if (slash == std::string_view::npos) slash = text.size();
    std::string_view part = text.substr(start, slash - start);
    // Operating suffixes count only after the call itself: "M/W1AW" is England.
    if (!part.empty() && !(parts.size() >= 1 && IsOperatingSuffix(part))) parts.push_back(part);
    start = slash + 1;
  }
  // Nothing but slashes: searched as typed, which then finds nothing.
  if (parts.empty()) return reading;

  std::string_view digit;
  if (parts.size() >= 2 && parts.back().size() == 1 && IsDigit(parts.back()[0])) {
    digit = parts.back();
    parts.pop_back();
  }
  std::string base(parts[0]);
  PortableRule rule = PortableRule::SuffixIgnored;
  if (parts.size() >= 2) {
    if (IsPrefixPart(parts[0], parts[1])) {
      rule = PortableRule::PrefixBefore;
    } else if (IsPrefixPart(parts[1], parts[0])) {
      base = std::string(parts[1]);
      rule = PortableRule::PrefixAfter;
    } else {
      rule = PortableRule::PrefixBefore;
    }
  }
  if (!digit.empty()) {
    const std::size_t at = AreaDigitPosition(base);
    if (at != std::string::npos) {
      base = base.substr(0, at) + std::string(digit);
      rule = PortableRule::AreaDigit;
    }
  }
  reading.search = base;
  reading.rule = rule;
  return reading;
}

std::string_view PortableRuleText(PortableRule rule) {
  switch (rule) {
    case PortableRule::AsTyped: return "as typed";
    case PortableRule::SuffixIgnored: return "operating suffix ignored";
    case PortableRule::PrefixBefore: return "prefix before the /";
    case PortableRule::PrefixAfter: return "prefix after the /";
    case PortableRule::AreaDigit: return "call area after the /";
  }
  return "";
}

}  // namespace quivora
