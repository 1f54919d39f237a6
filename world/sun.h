// Sunrise and sunset in UTC, and the grayline test of the mutual scan.
#pragma once

#include <optional>
#include <string>

namespace quivora {

struct SunTimesResult {
  std::string riseText;  // HHMM, UTC
  std::string setText;
  float rise = 0.0f;     // hours UTC of the day, not reduced to 0..24
  float set = 0.0f;
};

// Nothing when the sun does not rise or set that day.
std::optional<SunTimesResult> SunTimes(float latitude, float longitude, int month, int day);

std::string HhmmText(int v);

// The four-digit UTC clock text of a time in hours as SunTimes gives it
// (25.5 is "0130"; a negative time is the previous day's clock time, -0.5 is "2330").
std::string SunTimeText(float hours);

// True when any of the four rise/set differences is strictly below the width.
// Hours as SunTimes gives them (the caller adds 24 to all four, as the scan does).
bool MutualQualifies(float homeRise, float homeSet, float targetRise, float targetSet,
                     float widthHours);

// True for the call-area entries W0..W9 (key of exactly "W" and a digit).
bool IsCallAreaLabel(const std::string& label);

}  // namespace quivora
