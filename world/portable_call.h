// How an operator reads a portable or mobile call sign before the prefix
// search: "EA8/DL1ABC" is worked in the Canaries, "W1AW/KH6" in Hawaii,
// "W1AW/6" in the 6 call area, and "/P", "/MM" and the like say nothing of
// the place.
#pragma once

#include <string>
#include <string_view>

namespace quivora {

enum class PortableRule {
  AsTyped,        // no "/" that changes the place: the text is searched as it stands
  SuffixIgnored,  // only /P, /M, /MM, /AM, /QRP, /A, /LH or a trailing "/" removed
  PrefixBefore,   // "EA8/DL1ABC": the part before the "/"
  PrefixAfter,    // "W1AW/KH6": the part after the "/"
  AreaDigit,      // "W1AW/6": the call's own prefix with its area digit replaced
};

struct PortableReading {
  std::string search;  // the text to hand to MatchPrefix
  PortableRule rule = PortableRule::AsTyped;
};

// text: the call as typed, in capitals and without surrounding blanks.
PortableReading ReadPortableCall(std::string_view text);

// A few words for the rule, as `quivora prefix` explains it.
std::string_view PortableRuleText(PortableRule rule);

// Position of a call's area digit: the first digit after its first character
// ("W1AW" 1, "4X1AB" 2, "3DA0XY" 3); npos when there is none.
std::size_t AreaDigitPosition(std::string_view call);

}  // namespace quivora
