#include "engine/forecast.h"

#include <cmath>

namespace quivora {

namespace {

// The numeric value of a short text as the DOS version read it: leading
// blanks skipped, an optional sign, then digits; anything else ends it.
int LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  int value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i] - '0');
    ++i;
  }
  return negative ? -value : value;
}

// Remainder after division by 24, brought into 0..23 also for values below 0
// (home and target offsets that differ by more than a day).
int HourOfDay(long whole) {
  return static_cast<int>(((whole % 24) + 24) % 24);
}

}  // namespace

float DayNumber(int month, int day) {
  return static_cast<float>(month * 30.4 - 30.4 + day);
}

int DateMonth(std::string_view date) { return LeadingNumber(date.substr(0, 2)); }

int DateDay(std::string_view date) {
  if (date.size() < 4) return 0;
  return LeadingNumber(date.substr(3, 2));
}

float UtHour(float t, float homeOffset) {
  return static_cast<float>(HourOfDay(std::lrint(t - homeOffset + 24.0f)));
}

int SlotOf(float t, bool graphLayout) {
  if (graphLayout) return static_cast<int>(std::lrint(4.0f * t));
  return static_cast<int>(t);
}

float TargetHourOffset(float homeOffset, int targetOffset) {
  return static_cast<float>(HourOfDay(std::lrint(-homeOffset + static_cast<float>(targetOffset) + 24.0f)));
}

std::string_view ConditionsText(float flux, float aIndex) {
  constexpr std::string_view kAbove = "Above Normal";
  constexpr std::string_view kHigh = "High Normal";
  constexpr std::string_view kLow = "Low Normal";
  constexpr std::string_view kBelow = "Below Normal";
  constexpr std::string_view kDisturbed = "Disturbed";
  constexpr std::string_view kUnknown = "Unknown (requires A-Index value)";
  const float a = aIndex;
  if (flux >= 120.0f) {
    if (a < 10.0f) return kAbove;
    if (a < 20.0f) return kHigh;
    if (a < 30.0f) return kLow;
    if (a < 40.0f) return kBelow;
    return kDisturbed;
  }
  if (a < 10.0f) return flux > 6.0f * a + 60.0f ? kAbove : kHigh;
  if (a < 20.0f) return flux > 6.0f * a ? kHigh : kLow;
  if (a < 30.0f) return flux > 6.0f * a - 60.0f ? kLow : kBelow;
  if (a < 40.0f) return flux > 6.0f * a - 120.0f ? kBelow : kDisturbed;
  if (a == 100.0f) return kUnknown;
  return kDisturbed;
}

}  // namespace quivora
