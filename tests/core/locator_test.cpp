// Maidenhead locators: the square's centre, in the program's convention
// (north and WEST positive), and the texts that are not locators.
#include <gtest/gtest.h>

#include <cmath>

#include "world/locator.h"

namespace quivora {
namespace {

TEST(ParseLocator, CentresOfTheSquares) {
  struct Case {
    const char* text;
    const char* written;
    double latitude;
    double longitude;  // west positive
  };
  const Case cases[] = {
      {"FN31", "FN31", 41.5, 73.0},               // 2 x 1 degrees: 72-74 W, 41-42 N
      {"FN31pr", "FN31pr", 41.7292, 72.7083},     // Newington, Connecticut
      {"fn31PR", "FN31pr", 41.7292, 72.7083},     // letters in either case
      {"FN31pr27", "FN31pr27", 41.7396, 72.7292}, // a tenth of the subsquare
      {"JO62", "JO62", 52.5, -13.0},              // Berlin: east longitudes are negative
      {"RE78ir", "RE78ir", -41.2708, -174.7083},  // Wellington
      {"AA00aa", "AA00aa", -89.9792, 179.9583},
      {"RR99xx99", "RR99xx99", 89.9979, -179.9958},
  };
  for (const Case& c : cases) {
    std::optional<LocatorCentre> got = ParseLocator(c.text);
    ASSERT_TRUE(got) << c.text;
    EXPECT_EQ(got->text, c.written);
    EXPECT_NEAR(got->latitude, c.latitude, 0.0005) << c.text;
    EXPECT_NEAR(got->longitude, c.longitude, 0.0005) << c.text;
  }
}

TEST(ParseLocator, CallsAndBrokenLocatorsAreNotLocators) {
  for (const char* text : {"", "FN", "FN3", "FN31p", "FN31prq", "FN31pr2", "SN31", "FS31", "FN3A",
                           "FN31py", "FN31zz", "W1AW", "DL1ABC", "VK2XY", "KH6ABC", "FN31pr2x", "33S,151E"}) {
    EXPECT_FALSE(ParseLocator(text)) << text;
  }
}

}  // namespace
}  // namespace quivora
