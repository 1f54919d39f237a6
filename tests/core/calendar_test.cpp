// The one rule for a month and day without a year: the nearest such day to
// today, across a year end and for the leap day.
#include "base/calendar.h"

#include <gtest/gtest.h>

namespace quivora {
namespace {

TEST(Calendar, MonthAndDayMeanTheNearestSuchDay) {
  struct Case {
    CalendarDate today;
    int month, day;
    CalendarDate expected;
  };
  const Case cases[] = {
      // Across the year end, both ways.
      {{2027, 1, 3}, 12, 31, {2026, 12, 31}},
      {{2027, 1, 3}, 6, 30, {2027, 6, 30}},
      {{2027, 1, 3}, 7, 5, {2026, 7, 5}},
      {{2026, 12, 21}, 1, 5, {2027, 1, 5}},
      {{2026, 12, 21}, 12, 15, {2026, 12, 15}},
      {{2026, 12, 21}, 7, 1, {2026, 7, 1}},
      {{2026, 12, 21}, 12, 21, {2026, 12, 21}},
      // Six months either way: 2027-07-02 is 182 days ahead, 2026-07-02 183 back.
      {{2027, 1, 1}, 7, 2, {2027, 7, 2}},
      // Exactly as far back as ahead (183 days each way): the coming one.
      {{2028, 1, 1}, 7, 2, {2028, 7, 2}},
      // The leap day is the nearest leap year's, however far.
      {{2027, 1, 3}, 2, 29, {2028, 2, 29}},
      {{2025, 1, 3}, 2, 29, {2024, 2, 29}},
      {{2026, 2, 28}, 2, 29, {2024, 2, 29}},  // 730 days back, 731 ahead
      {{2026, 3, 1}, 2, 29, {2028, 2, 29}},   // 731 back, 730 ahead
      {{2024, 2, 28}, 2, 29, {2024, 2, 29}},
      // 2100 is no leap year: 2096 and 2104 are the neighbours.
      {{2100, 6, 1}, 2, 29, {2104, 2, 29}},
      {{2099, 6, 1}, 2, 29, {2096, 2, 29}},
      // 02-28 and 03-01 around a leap day.
      {{2028, 8, 30}, 2, 28, {2029, 2, 28}},
      {{2028, 8, 29}, 3, 1, {2028, 3, 1}},
      // A day its month never has keeps its number, in the nearest year.
      {{2027, 1, 3}, 2, 31, {2027, 2, 31}},
      {{2026, 12, 30}, 11, 31, {2026, 11, 31}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NearestDate(c.month, c.day, c.today), c.expected)
        << c.month << "-" << c.day << " on " << c.today.year << "-" << c.today.month << "-" << c.today.day;
  }
}

TEST(Calendar, RealDatesAndTheNextDay) {
  EXPECT_TRUE(IsRealDate({2000, 2, 29}));
  EXPECT_TRUE(IsRealDate({2024, 2, 29}));
  EXPECT_FALSE(IsRealDate({1900, 2, 29}));
  EXPECT_FALSE(IsRealDate({2027, 2, 29}));
  EXPECT_FALSE(IsRealDate({2027, 4, 31}));
  EXPECT_FALSE(IsRealDate({2027, 13, 1}));
  EXPECT_FALSE(IsRealDate({0, 1, 1}));
  EXPECT_EQ(NextDay({2026, 12, 31}), (CalendarDate{2027, 1, 1}));
  EXPECT_EQ(NextDay({2028, 2, 28}), (CalendarDate{2028, 2, 29}));
  EXPECT_EQ(NextDay({2027, 2, 28}), (CalendarDate{2027, 3, 1}));
}

TEST(Calendar, TwoDigitFieldsAndIsoDates) {
  EXPECT_EQ(TwoDigits(0), "00");
  EXPECT_EQ(TwoDigits(9), "09");
  EXPECT_EQ(TwoDigits(31), "31");
  EXPECT_EQ(TwoDigits(2359), "2359");  // never cut to two
  EXPECT_EQ(IsoDate({2027, 1, 3}), "2027-01-03");
  EXPECT_EQ(IsoDate({2028, 12, 31}), "2028-12-31");
  // ISO 8601 writes the year with four digits: --date takes years from 1.
  EXPECT_EQ(IsoDate({1, 1, 1}), "0001-01-01");
  EXPECT_EQ(IsoDate({999, 6, 21}), "0999-06-21");
  EXPECT_EQ(IsoDate({9999, 12, 31}), "9999-12-31");
}

}  // namespace
}  // namespace quivora
