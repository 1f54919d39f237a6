// The one current forecast, the targets of a run, and the small conversions
// every forecast format applies to its inputs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "world/targets.h"

namespace quivora {

inline constexpr int kForecastSlots = 97;

struct Forecast {
  std::string targetLabel;  // empty: no forecast made or retrieved yet
  float bearing = 0.0f;
  float distance = 0.0f;
  std::string date;  // mm-dd
  float flux = 0.0f;
  float aIndex = 0.0f;
  float targetHourOffset = 0.0f;
  std::string zoneLabel;
  float timeIncrement = 0.0f;
  std::array<float, kForecastSlots> hpf{};
  std::array<float, kForecastSlots> muf{};
  std::array<float, kForecastSlots> fot{};
  std::array<float, kForecastSlots> luf{};
};

inline constexpr int kMaxForecastTargets = 25;

struct ForecastTargets {
  std::array<TargetEntry, kMaxForecastTargets + 1> entries{};  // slots 1..count
  std::int16_t count = 0;
};

inline constexpr float kMufRatio = 0.87f;
inline constexpr float kFotRatio = 0.61f;

// month x 30.4 - 30.4 + day, in double precision, stored as a single.
float DayNumber(int month, int day);
// Month and day from a "mm-dd" text (numeric values of characters 1-2 and 4-5).
int DateMonth(std::string_view date);
int DateDay(std::string_view date);
// Whole UT hour 0..23 of local time t.
float UtHour(float t, float homeOffset);
// Slot of local time t: graph layout round(4t), table/text layout t.
int SlotOf(float t, bool graphLayout);
// Whole hours 0..23 to add to home local time to get target local time.
float TargetHourOffset(float homeOffset, int targetOffset);
// The general ionospheric conditions category.
std::string_view ConditionsText(float flux, float aIndex);

}  // namespace quivora
