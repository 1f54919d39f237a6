#include "world/portable_call.h"

#include <algorithm>
#include <array>
#include <vector>

namespace quivora {
namespace {

// Suffixes that tell how or why a station operates, not where it is:
// portable, mobile, fixed elsewhere, QRP, lighthouse, repeater, beacon,
// a novice or club station, and the like. Any suffix of three or more
// letters without a digit (/AVR, /MAZ) is one of these as well.
constexpr std::array<std::string_view, 14> kOperatingSuffixes = {"P",   "M",    "A",   "E",  "J", "QRP", "QRPP",
                                                                 "LGT", "LH",   "R",   "B",  "N", "T",   "AG"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }

bool HasDigit(std::string_view part) { return std::any_of(part.begin(), part.end(), IsDigit); }

// A part after the call names a place when it holds a digit or is a key of
// the database; an operating suffix never does, even where it is a key (R).
bool NamesAPlace(std::string_view part, const KeyTest& isKey) {
  if (HasDigit(part)) return true;
  if (std::find(kOperatingSuffixes.begin(), kOperatingSuffixes.end(), part) != kOperatingSuffixes.end()) return false;
  if (part.size() >= 3) return false;
  return !isKey || isKey(part);
}

// A call area after the call: a digit ("/6"), or a digit and the letters of
// a place within the area that is no key of its own ("/0M": HK0M Malpelo,
// while "/4X" is Israel's key).
bool IsAreaPart(std::string_view part, const KeyTest& isKey) {
  if (!IsDigit(part[0])) return false;
  if (part.size() == 1) return true;
  const bool letters = part.size() <= 3 && std::all_of(part.begin() + 1, part.end(), IsLetter);
  return letters && isKey && !isKey(part);
}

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

bool NamesNoCountry(PortableRule rule) {
  return rule == PortableRule::MaritimeMobile || rule == PortableRule::AeronauticalMobile;
}

PortableReading ReadPortableCall(std::string_view text, const KeyTest& isKey) {
  PortableReading reading{std::string(text), PortableRule::AsTyped};
  if (text.find('/') == std::string_view::npos) return reading;

  std::vector<std::string_view> parts;
  PortableRule noCountry = PortableRule::AsTyped;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t slash = text.find('/', start);
    if (slash == std::string_view::npos) slash = text.size();
    const std::string_view part = text.substr(start, slash - start);
    start = slash + 1;
    if (part.empty()) continue;
    // What follows the call is weighed; the first part is always kept, as
    // a prefix before the call ("M/W1AW" is England).
    if (!parts.empty()) {
      if (part == "MM") noCountry = PortableRule::MaritimeMobile;
      if (part == "AM") noCountry = PortableRule::AeronauticalMobile;
      if (part == "MM" || part == "AM" || !NamesAPlace(part, isKey)) continue;
    }
    parts.push_back(part);
  }
  // Nothing but slashes: searched as typed, which then finds nothing.
  if (parts.empty()) return reading;

  std::string_view area;
  if (parts.size() >= 2 && IsAreaPart(parts.back(), isKey)) {
    area = parts.back();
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
  if (!area.empty()) {
    const std::size_t at = AreaDigitPosition(base);
    if (at != std::string::npos) {
      base = base.substr(0, at) + std::string(area);
      rule = PortableRule::AreaDigit;
    }
  }
  reading.search = base;
  reading.rule = noCountry != PortableRule::AsTyped ? noCountry : rule;
  return reading;
}

std::string_view PortableRuleText(PortableRule rule) {
  switch (rule) {
    case PortableRule::AsTyped: return "as typed";
    case PortableRule::SuffixIgnored: return "operating suffix ignored";
    case PortableRule::PrefixBefore: return "prefix before the /";
    case PortableRule::PrefixAfter: return "prefix after the /";
    case PortableRule::AreaDigit: return "call area after the /";
    case PortableRule::MaritimeMobile: return "maritime mobile: no country";
    case PortableRule::AeronauticalMobile: return "aeronautical mobile: no country";
  }
  return "";
}

}  // namespace quivora
