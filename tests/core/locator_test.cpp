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
      // The extension: a fifth pair of letters a-x, 1/24 of the last cell.
      {"FN31pr27ab", "FN31pr27ab", 41.737760, 72.733160},
      {"jo62QM00aa", "JO62qm00aa", 52.500087, -13.333507},
      {"RR99xx99xx", "RR99xx99xx", 89.9999132, -179.9998264},
  };
  for (const Case& c : cases) {
    std::optional<LocatorCentre> got = ParseLocator(c.text);
    ASSERT_TRUE(got) << c.text;
    EXPECT_EQ(got->text, c.written);
    EXPECT_NEAR(got->latitude, c.latitude, 0.0005) << c.text;
    EXPECT_NEAR(got->longitude, c.longitude, 0.0005) << c.text;
  }
}

// Shaped like a locator, but breaking one of its rules: refused with the
// rule, never read as a prefix.
TEST(ReadLocator, BrokenAttemptsNameTheRule) {
  const std::pair<const char*, const char*> cases[] = {
      {"SS00", "field letters run A-R"},    {"FS31", "field letters run A-R"},
      {"ZL50", "field letters run A-R"},    {"FN31yy", "third pair runs a-x"},
      {"FN31py", "third pair runs a-x"},    {"FN31ZZ", "third pair runs a-x"},
      {"RA22NY", "third pair runs a-x"},    {"FN31pr2", "odd length"},
      {"FN31pr27a", "odd length"},          {"FN31pr2x", "fourth pair is two digits"},
      {"FN31pr27ay", "fifth pair runs a-x"}, {"FN31pr27ab1", "over 10 characters"},
      {"SS00yy00", "field letters run A-R"},
  };
  for (const auto& [text, problem] : cases) {
    const LocatorReading reading = ReadLocator(text);
    EXPECT_FALSE(reading.centre) << text;
    EXPECT_EQ(reading.problem, problem) << text;
  }
}

// Calls, prefixes and positions are neither locators nor attempts at one,
// also special calls with two digits and letters after them (OL70A, GB75RAF).
TEST(ReadLocator, CallsArePassedOn) {
  for (const char* text : {"", "FN", "FN3", "FN31p", "FN31prq", "OL70A", "GB75RAF", "RA22NYA", "FN3A", "W1AW",
                           "DL1ABC", "VK2XY", "KH6ABC", "3DA0XY", "FN31/P", "FN31 pr", "33S,151E", "FN31pr-27"}) {
    const LocatorReading reading = ReadLocator(text);
    EXPECT_FALSE(reading.centre) << text;
    EXPECT_EQ(reading.problem, "") << text;
  }
}

}  // namespace
}  // namespace quivora
