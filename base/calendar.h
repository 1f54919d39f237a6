// Calendar dates: the one date record the program keeps (today's date, a
// forecast's date, the days of the space-weather products) and the one rule
// for a month and day given without a year.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace quivora {

struct CalendarDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  auto operator<=>(const CalendarDate&) const = default;
};

bool IsLeapYear(int year);

// 28 to 31; 0 for a month outside 1..12.
int DaysInMonth(int year, int month);

// True for a day that exists, in the years 1 to 9999.
bool IsRealDate(const CalendarDate& date);

CalendarDate NextDay(CalendarDate date);

// A month, day, hour or minute as two digits ("03"); 100 and over in full.
std::string TwoDigits(int value);

// "2027-01-03".
std::string IsoDate(const CalendarDate& date);

// The date at home at a moment (seconds since 1970-01-01 00:00 UTC): UTC
// plus the home offset in hours (Settings.utcOffset), whatever zone the
// machine is set to. Today is this date at the wall clock, everywhere.
CalendarDate HomeDateAt(std::int64_t utcSeconds, float utcOffset);

// The date a month and day without a year stand for: the day of that month
// and day nearest today, so at most six months away (12-31 on 3 January is
// last week's, 06-30 is this coming June); 02-29 is the nearest leap day. A
// day exactly as far back as ahead is the coming one: forecasts look ahead.
// A day its month never has (02-30, which the Change Date dialog lets
// through as the DOS version did) keeps its number, in the year whose end of
// that month is nearest.
CalendarDate NearestDate(int month, int day, const CalendarDate& today);

}  // namespace quivora
