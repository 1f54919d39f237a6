// Sunrise and sunset in UTC. Single precision, except the expressions built
// on the double constants 0.01745329, 23.5, 0.123 and 0.16666667, which the
// DOS version evaluated in double before storing the named result as a single.
#include "world/sun.h"

#include <array>
#include <cmath>
#include <string>

namespace quivora {

namespace {

constexpr std::array<int, 13> kMonthDays = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr double kDegToRad = 0.01745329;

}  // namespace

std::string SunTimeText(float t) {
  // Whole days leave the clock time as it is; taking them off first keeps the
  // hours within an int for any longitude a settings file may hold.
  t = std::fmod(t, 24.0f);
  float h = std::trunc(t);
  float m = std::round((t - h) * 60.0f);
  if (m == 60.0f) {
    h = h + 1.0f;
    m = 0.0f;
  }
  int v = static_cast<int>(h) * 100 + static_cast<int>(m);
  if (v < 0) {
    // A negative time is a clock time of the previous day. Counting in minutes
    // gives it for every such time (the DOS version's rule turned -1.0 into "2260").
    const int minutes = static_cast<int>(h) * 60 + static_cast<int>(m);
    const int ofDay = ((minutes % 1440) + 1440) % 1440;
    v = ofDay / 60 * 100 + ofDay % 60;
  }
  v = v % 2400;
  return HhmmText(v);
}

std::optional<SunTimesResult> SunTimes(float latitude, float longitude, int month, int day) {
  if (month < 1 || month > 12) return std::nullopt;
  const int n = day + kMonthDays[static_cast<std::size_t>(month)];
  const float d = static_cast<float>(23.5 * std::cos((n + 10) * kDegToRad));
  const float x = static_cast<float>(std::tan(latitude * kDegToRad) * std::tan(d * kDegToRad));
  if (!(std::fabs(x) <= 1.0f)) return std::nullopt;
  // At |x| = 1 the arctangent form divides by zero; its limit is the
  // arctangent of an infinite argument.
  const float arcSin = std::fabs(x) == 1.0f ? std::copysign(std::atan(INFINITY), x)
                                             : std::atan(x / std::sqrt(1.0f - x * x));
  const float h = (90.0002f - arcSin * 57.29578f) / 15.0f;
  const float l = longitude / 15.0f;
  const float e = static_cast<float>(0.123 * std::cos((n + 87) * kDegToRad) -
                                     0.16666667 * std::sin((2 * n + 20) * kDegToRad));
  SunTimesResult result;
  result.rise = l - h - e + 12.0f;
  result.set = l + 12.0f + (h - e);
  result.riseText = SunTimeText(result.rise);
  result.setText = SunTimeText(result.set);
  return result;
}

std::string HhmmText(int v) {
  std::string digits = std::to_string(v);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return digits;
}

bool MutualQualifies(float homeRise, float homeSet, float targetRise, float targetSet,
                     float widthHours) {
  return std::fabs(homeRise - targetRise) < widthHours || std::fabs(homeSet - targetSet) < widthHours ||
         std::fabs(homeRise - targetSet) < widthHours || std::fabs(homeSet - targetRise) < widthHours;
}

bool IsCallAreaLabel(const std::string& label) {
  const std::size_t blank = label.find(' ');
  const std::string key = label.substr(0, blank);
  return key.size() == 2 && key[0] == 'W' && key[1] >= '0' && key[1] <= '9';
}

}  // namespace quivora
