// Invariants over many random paths, dates and hours, including poles, equal
// points and antipodes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "engine/forecast.h"
#include "engine/forecast_run.h"
#include "engine/geometry.h"
#include "engine/models.h"
#include "world/sun.h"

namespace quivora {
namespace {

// One path with its inputs, ready to be handed to StartForecast.
struct RandomCase {
  ForecastInputs in;
  TargetEntry target;
};

// Builds case i from the shared generator. The order of the draws is part of the result: adding or
// moving one changes the cases that follow. Indices with i % 8 of 0, 5, 6 or 7 stay purely random.
RandomCase MakeCase(std::mt19937& rng, int i) {
  std::uniform_real_distribution<float> lat(-90, 90), lon(-180, 180), offset(-12, 14), flux(65, 300);
  std::uniform_int_distribution<int> wholeLat(-90, 90), wholeLon(-180, 180), month(1, 12), day(1, 31), aIndex(0, 100);
  RandomCase c;
  c.in.homeLatitude = std::round(lat(rng) * 10) / 10;
  c.in.homeLongitude = std::round(lon(rng) * 10) / 10;
  // Quarter hours: 5.6 * 4 = 22.4 rounds to 22 and gives 5.5.
  c.in.utcOffset = std::round(offset(rng) * 4) / 4;
  c.target.latitude = static_cast<float>(wholeLat(rng));
  c.target.longitude = static_cast<float>(wholeLon(rng));
  switch (i % 8) {  // every eighth case of each kind is a special path
    // Both ends are set to the same whole degrees, so the path has exactly zero length.
    case 1: c.target.latitude = c.in.homeLatitude = std::round(c.in.homeLatitude);
            c.target.longitude = c.in.homeLongitude = std::round(c.in.homeLongitude); break;
    case 2: c.target.latitude = (i % 16 == 2) ? 90.0f : -90.0f; break;
    case 3: c.in.homeLatitude = (i % 16 == 3) ? 90.0f : -90.0f; break;
    // The home keeps its tenths, so the target lies within half a degree of the true antipode:
    // home 40.3, 85.2 gives -40, -95. Choosing the sign by the home's side keeps the longitude
    // within 180 either way.
    case 4: c.target.latitude = -std::round(c.in.homeLatitude);
            c.target.longitude = std::round(c.in.homeLongitude) + (c.in.homeLongitude > 0 ? -180.0f : 180.0f); break;
    default: break;
  }
  c.target.utcOffset = static_cast<std::int16_t>(std::uniform_int_distribution<int>(-12, 14)(rng));
  // Month and day are drawn independently, so dates such as 02-31 occur and must be survived too.
  const int m = month(rng);
  const int d = day(rng);
  char date[8] = {};
  std::snprintf(date, sizeof date, "%02d-%02d", m, d);
  c.in.date = date;
  c.in.flux = std::round(flux(rng));
  c.in.aIndex = static_cast<float>(aIndex(rng));
  return c;
}

TEST(EngineProperties, ForecastsAreFiniteAndWithinBounds) {
  std::mt19937 rng(20240315);
  for (int i = 0; i < 3000; ++i) {
    const RandomCase c = MakeCase(rng, i);
    Forecast forecast;
    // Fills the path figures and the hour offset; the hourly values follow from ForecastStep.
    StartForecast(forecast, c.in, c.target, false);
    const std::string what = std::to_string(c.in.homeLatitude) + " " + std::to_string(c.in.homeLongitude) + " -> " +
                             std::to_string(c.target.latitude) + " " + std::to_string(c.target.longitude) + " " + c.in.date;
    ASSERT_TRUE(std::isfinite(forecast.distance) && std::isfinite(forecast.bearing)) << what;
    ASSERT_GE(forecast.bearing, 0.0f) << what;
    ASSERT_LE(forecast.bearing, 360.0f) << what;
    ASSERT_GE(forecast.distance, 0.0f) << what;
    ASSERT_LE(forecast.distance, 12431.0f) << what;
    // Short and long path together make the full circle. The distances are whole miles, so the sum
    // is exact in float.
    ASSERT_EQ(forecast.distance + LongPath(PathResult{forecast.distance, forecast.bearing}).distance, 24855.0f);
    ASSERT_GE(forecast.targetHourOffset, 0.0f);
    ASSERT_LE(forecast.targetHourOffset, 23.0f);
    for (int t = 0; t <= 24; ++t) {
      ForecastStep(forecast, c.in, c.target, static_cast<float>(t), t);
      const float hpf = forecast.hpf[t];
      ASSERT_TRUE(std::isfinite(hpf) && hpf > 0.0f && hpf <= 110.0f) << what << " t " << t << ": " << hpf;
      // MUF and FOT are one float multiplication away from the stored HPF, which is why exact
      // equality can be asked for.
      ASSERT_EQ(forecast.muf[t], 0.87f * hpf);
      ASSERT_EQ(forecast.fot[t], 0.61f * hpf);
      const float luf = forecast.luf[t];
      ASSERT_TRUE(std::isfinite(luf) && luf >= 0.0f) << what << " t " << t << ": " << luf;
    }
  }
}

TEST(EngineProperties, SunTimesGiveClockTexts) {
  std::mt19937 rng(4711);
  std::uniform_real_distribution<float> lat(-89, 89), lon(-180, 180);
  std::uniform_int_distribution<int> month(1, 12), day(1, 31);
  int withResult = 0;
  for (int i = 0; i < 5000; ++i) {
    const auto sun = SunTimes(lat(rng), lon(rng), month(rng), day(rng));
    // Some dates and places give no sun times. They are skipped here, and the count after the loop
    // keeps the test from passing on skipped cases alone.
    if (!sun) continue;
    ++withResult;
    ASSERT_TRUE(std::isfinite(sun->rise) && std::isfinite(sun->set));
    for (const std::string& text : {sun->riseText, sun->setText}) {
      ASSERT_EQ(text.size(), 4u) << text;
      // The text is four digits, hours then minutes, so 2400 or a minute of 60 fails.
      ASSERT_LT(std::stoi(text.substr(0, 2)), 24) << text;
      ASSERT_LT(std::stoi(text.substr(2)), 60) << text;
    }
  }
  EXPECT_GT(withResult, 4000);
}

TEST(EngineProperties, ClockTextOfEveryMinute) {
  // The text of a time is the clock time of the nearest minute, before and
  // after midnight.
  for (int minute = -1439; minute < 2 * 1440; ++minute) {
    const float hours = static_cast<float>(minute) / 60.0f;
    // The remainder of a negative number is negative in C++, hence the added day: minute -1
    // becomes 1439, which is 23 * 100 + 59 = 2359.
    const int ofDay = ((minute % 1440) + 1440) % 1440;
    ASSERT_EQ(SunTimeText(hours), HhmmText(ofDay / 60 * 100 + ofDay % 60)) << minute;
  }
}

}  // namespace
}  // namespace quivora
