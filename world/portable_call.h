// How an operator reads a portable or mobile call sign before the prefix
// search: "EA8/DL1ABC" is worked in the Canaries, "W1AW/KH6" in Hawaii,
// "W1AW/6" in the 6 call area, "HK3JJH/0M" on Malpelo (HK0M); "/P", "/QRP",
// "/LGT" and the like say nothing of the place, and "/MM" and "/AM" say the
// station is at sea or in the air, in no country at all.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quivora {

enum class PortableRule {
  AsTyped,             // no "/" that changes the place: the text is searched as it stands
  SuffixIgnored,       // only parts that name no place removed (/P, /QRP, /LGT, a trailing "/")
  PrefixBefore,        // "EA8/DL1ABC": the part before the "/"
  PrefixAfter,         // "W1AW/KH6": the part after the "/"
  AreaDigit,           // "W1AW/6", "HK3JJH/0M": the call's own prefix with its area digit replaced
  MaritimeMobile,      // "/MM": at sea, no country
  AeronauticalMobile,  // "/AM": in the air, no country
};

struct PortableReading {
  std::string search;  // the text to hand to MatchPrefix (the call itself for /MM and /AM)
  PortableRule rule = PortableRule::AsTyped;
};

// Whether a text without a digit is a key of the target database ("F",
// "VE"). A part after the call that holds no digit names a place only then.
using KeyTest = std::function<bool(std::string_view)>;

// text: the call as typed, in capitals and without surrounding blanks.
// Without isKey (no database at hand) a part of one or two letters after
// the call is taken for a prefix, as the country file's convention reads it.
PortableReading ReadPortableCall(std::string_view text, const KeyTest& isKey = {});

// The call is at sea or in the air: it names no country.
bool NamesNoCountry(PortableRule rule);

// A few words for the rule, as `quivora prefix` explains it.
std::string_view PortableRuleText(PortableRule rule);

// Position of a call's area digit: the first digit after its first character
// ("W1AW" 1, "4X1AB" 2, "3DA0XY" 3); npos when there is none.
std::size_t AreaDigitPosition(std::string_view call);

}  // namespace quivora
