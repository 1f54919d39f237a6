// Maidenhead grid locators ("FN31", "FN31pr", "FN31pr27"), as operators give
// their position: recognised by their shape, read as the centre of the
// square they name.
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

// A 4-, 6- or 8-character locator (letters in either case); anything else,
// including a call sign, gives nothing.
std::optional<LocatorCentre> ParseLocator(std::string_view text);

}  // namespace quivora
