/*
 * Checks the sunrise and sunset calculation, its four-digit clock texts, and the two tests used by
 * the mutual scan, as plain function calls with no shared state. Times are float hours that may
 * lie outside 0 to 24: SunTimeText folds them into one day, while MutualQualifies compares them as
 * they stand. Expected values are worked by hand or follow from geometry, such as the constant day
 * length at the equator.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "world/sun.h"

namespace quivora {
namespace {

TEST(SunTimes, ClockTexts) {
  struct Case {
    float hours;
    const char* text;
  };
  const Case cases[] = {
      {-0.5f, "2330"}, {-1.25f, "2245"}, {25.5f, "0130"}, {10.1667f, "1010"}, {6.9999f, "0700"},
      {5.75f, "0545"}, {0.0f, "0000"}, {23.9999f, "0000"},
      // Negative whole hours are the previous day's clock time, not "2260".
      {-1.0f, "2300"}, {-2.0f, "2200"}, {-0.9999f, "2300"}, {-1.999f, "2200"}, {-11.5f, "1230"},
  };
  // Hours are rounded to the nearest minute as well as folded into a day: 6.9999 h is 6:59.99 and
  // gives 0700, and 23.9999 h rounds up to midnight, which must read 0000, not 2400.
  for (const Case& c : cases) EXPECT_EQ(SunTimeText(c.hours), c.text) << c.hours;
}

TEST(SunTimes, TimesManyDaysAwayGiveTheClockTime) {
  // 25165830 = 24 * 1048576 + 6: beyond an int once counted as hours * 100.
  EXPECT_EQ(SunTimeText(25165830.0f), "0600");
  EXPECT_EQ(SunTimeText(-25165830.0f), "1800");
  const std::optional<SunTimesResult> far = SunTimes(40, 1e30f, 3, 21);
  ASSERT_TRUE(far.has_value());
  EXPECT_EQ(far->riseText.size(), 4u);
  EXPECT_EQ(far->riseText.find_first_not_of("0123456789"), std::string::npos);
}

TEST(SunTimes, HhmmText) {
  EXPECT_EQ(HhmmText(130), "0130");
  EXPECT_EQ(HhmmText(5), "0005");
  EXPECT_EQ(HhmmText(0), "0000");
  EXPECT_EQ(HhmmText(2359), "2359");
}

TEST(SunTimes, EquatorHasTheSameHalfDayAllYear) {
  // The subtracted 0.0f is the latitude correction, which vanishes at the equator, leaving a half
  // day of 90.0002 / 15 = 6.00001 h whatever the month.
  const float h = (90.0002f - 0.0f) / 15.0f;
  for (int month = 1; month <= 12; ++month) {
    const auto sun = SunTimes(0, 75, month, 10);
    ASSERT_TRUE(sun.has_value()) << month;
    EXPECT_NEAR(sun->set - sun->rise, 2.0f * h, 2e-6f) << month;
  }
}

TEST(SunTimes, WorkedPosition) {
  // 39 N 77 W on 15 March, by hand: declination term 2.456 degrees, half day
  // 5.867 h, longitude 5.133 h, equation of time -0.151 h.
  const auto sun = SunTimes(39, 77, 3, 15);
  ASSERT_TRUE(sun.has_value());
  // The sun's noon is 12 + 5.133 + 0.151 = 17.284 h UTC; taking away and adding the 5.867 h half
  // day gives 11.417 and 23.151.
  EXPECT_NEAR(sun->rise, 11.417f, 0.002f);
  EXPECT_NEAR(sun->set, 23.151f, 0.002f);
  EXPECT_EQ(sun->riseText, "1125");
  EXPECT_EQ(sun->setText, "2309");
  EXPECT_EQ(sun->riseText, SunTimeText(sun->rise));
  EXPECT_EQ(sun->setText, SunTimeText(sun->set));
}

TEST(SunTimes, NoResultInPolarDayOrNight) {
  EXPECT_FALSE(SunTimes(80, 0, 6, 21).has_value());
  EXPECT_FALSE(SunTimes(-80, 0, 6, 21).has_value());
  EXPECT_FALSE(SunTimes(80, 0, 12, 21).has_value());
  // An impossible month also yields no result, though the latitude is an ordinary one.
  EXPECT_FALSE(SunTimes(40, 0, 13, 1).has_value());
}

TEST(MutualScan, GraylineWidthIsStrict) {
  const float homeRise = 6.0f + 24.0f;
  const float homeSet = 18.0f + 24.0f;
  EXPECT_TRUE(MutualQualifies(homeRise, homeSet, 3.0f + 24.0f, homeRise - 59.0f / 60.0f, 1.0f));
  // A gap exactly as wide as the limit fails; the 59 minutes above pass.
  EXPECT_FALSE(MutualQualifies(homeRise, homeSet, 3.0f + 24.0f, homeRise - 1.0f, 1.0f));
  EXPECT_TRUE(MutualQualifies(homeRise, homeSet, homeSet + 0.2f, 1.0f + 24.0f, 0.25f));
  EXPECT_TRUE(MutualQualifies(homeRise, homeSet, 12.0f, homeSet - 0.1f, 0.25f));
  // Times on opposite sides of midnight UTC are almost a day apart.
  EXPECT_FALSE(MutualQualifies(23.9f + 24.0f, homeSet, 0.1f + 24.0f, 12.0f + 24.0f, 1.0f));
}

TEST(MutualScan, CallAreaEntries) {
  EXPECT_TRUE(IsCallAreaLabel("W1    - Connecticut, Maine"));
  EXPECT_TRUE(IsCallAreaLabel("W0"));
  EXPECT_FALSE(IsCallAreaLabel("W     - United States"));
  EXPECT_FALSE(IsCallAreaLabel("WA1   - Somewhere"));
  EXPECT_FALSE(IsCallAreaLabel("K1    - Somewhere"));
  EXPECT_FALSE(IsCallAreaLabel("WX    - Somewhere"));
  EXPECT_FALSE(IsCallAreaLabel(""));
}

}  // namespace
}  // namespace quivora
