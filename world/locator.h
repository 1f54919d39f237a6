// Maidenhead grid locators ("FN31", "FN31pr", "FN31pr27", "FN31pr27ab"), as
// operators give their position: read as the centre of the square they name.
//
// A locator is pairs: field letters A-R, square digits, subsquare letters
// a-x, then digits and letters a-x again (the public extension to ten
// characters). What looks like an attempt at one is refused with the rule
// it breaks rather than searched as a prefix: two letters and two digits
// alone (SS00), or followed by two letters (FN31yy), or by two letters and
// a digit and whatever follows (FN31pr2, FN31pr27ab1). Other texts are not
// locators and stay calls and prefixes: calls have letters after their
// digits, so two letters, two digits and one letter (OL70A) or three or
// more (GB75RAF) are calls, and so is anything with a "/".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quivora {

struct LocatorCentre {
  float latitude = 0.0f;   // degrees, north positive
  float longitude = 0.0f;  // degrees, WEST positive, as everywhere in the program
  std::string text;        // the locator as usually written: "FN31pr"
};

struct LocatorReading {
  std::optional<LocatorCentre> centre;  // the text is a locator
  // The text is shaped like a locator but breaks this rule
  // ("third pair runs a-x"); empty otherwise.
  std::string problem;
};

// A locator of 4, 6, 8 or 10 characters (letters in either case), a broken
// attempt at one, or neither (a call sign, a prefix, anything else).
LocatorReading ReadLocator(std::string_view text);

// The centre of a locator; nothing for anything else.
std::optional<LocatorCentre> ParseLocator(std::string_view text);

}  // namespace quivora
