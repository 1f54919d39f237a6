#include "base/calendar.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace quivora {

namespace {

// Days since 1970-01-01 of a real date.
long DayNumberOf(int year, int month, int day) {
  using namespace std::chrono;
  const sys_days days{std::chrono::year{year} / static_cast<unsigned>(month) / static_cast<unsigned>(day)};
  return days.time_since_epoch().count();
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

bool IsRealDate(const CalendarDate& date) {
  return date.year >= 1 && date.year <= 9999 && date.day >= 1 && date.day <= DaysInMonth(date.year, date.month);
}

CalendarDate HomeDateAt(std::int64_t utcSeconds, float utcOffset) {
  using namespace std::chrono;
  const std::int64_t local = utcSeconds + std::llround(static_cast<double>(utcOffset) * 3600.0);
  const std::int64_t dayNumber = local >= 0 ? local / 86400 : -((86399 - local) / 86400);
  const year_month_day date{sys_days{days{dayNumber}}};
  return CalendarDate{static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                      static_cast<int>(static_cast<unsigned>(date.day()))};
}

CalendarDate NextDay(CalendarDate date) {
  if (++date.day > DaysInMonth(date.year, date.month)) {
    date.day = 1;
    if (++date.month > 12) {
      date.month = 1;
      ++date.year;
    }
  }
  return date;
}

std::string TwoDigits(int value) {
  std::string text = std::to_string(value);
  return value >= 0 && value < 10 ? "0" + text : text;
}

std::string IsoDate(const CalendarDate& date) {
  std::string year = std::to_string(date.year);
  if (date.year >= 0 && year.size() < 4) year.insert(0, 4 - year.size(), '0');
  return year + "-" + TwoDigits(date.month) + "-" + TwoDigits(date.day);
}

CalendarDate NearestDate(int month, int day, const CalendarDate& today) {
  if (month < 1 || month > 12 || !IsRealDate(today)) return {today.year, month, day};
  const long now = DayNumberOf(today.year, today.month, today.day);
  // Leap days can be eight years apart (2096, 2104); any other day is in one
  // of three years.
  const bool leapDay = month == 2 && day == 29;
  const int reach = leapDay ? 8 : 1;
  std::optional<int> best;
  long bestDistance = 0;
  for (int year = today.year - reach; year <= today.year + reach; ++year) {
    if (year < 1 || year > 9999) continue;
    const int last = DaysInMonth(year, month);
    if (leapDay && last != 29) continue;
    const long distance = std::labs(DayNumberOf(year, month, day < 1 ? 1 : day > last ? last : day) - now);
    // Years run upwards, so a tie goes to the later one.
    if (!best || distance <= bestDistance) {
      best = year;
      bestDistance = distance;
    }
  }
  return {best.value_or(today.year), month, day};
}

}  // namespace quivora
