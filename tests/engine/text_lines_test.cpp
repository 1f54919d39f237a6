#include <gtest/gtest.h>

#include "engine/text_lines.h"

namespace quivora {
namespace {

// Every hour below every band (all scans outside) unless a test opens one.
Forecast Closed() {
  Forecast forecast;
  for (int n = 0; n <= 24; ++n) {
    forecast.hpf[n] = 5.0f;
    forecast.muf[n] = 4.0f;
    forecast.fot[n] = 3.0f;
  }
  return forecast;
}

// Puts hour n of the 20 m band (14 MHz) between MUF and HPF.
void HpfOpen(Forecast& forecast, int n) {
  forecast.hpf[n] = 15.0f;
  forecast.muf[n] = 13.0f;
  forecast.fot[n] = 9.0f;
}

TEST(TextLines, RangesWithHoursInTheFreeNumberForm) {
  Forecast forecast = Closed();
  for (int n = 5; n < 9; ++n) HpfOpen(forecast, n);
  for (int n = 14; n <= 24; ++n) HpfOpen(forecast, n);
  const auto lines = TextForecastLines(forecast, "EST");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].row, 10);
  EXPECT_EQ(lines[0].text, "   There is a HPF opening from: 5 - 9 ,  14 - 24 EST");
  for (std::size_t band = 1; band < 4; ++band) {
    EXPECT_EQ(lines[band].row, kTextBands[band].firstRow);
    EXPECT_EQ(lines[band].text, "   no openings ...");
  }
}

TEST(TextLines, ThreeScansFillConsecutiveRows) {
  // 50 MHz: HPF opening hours 0-2, MUF 2-4, FOT 4-6 (one hour each side).
  Forecast forecast = Closed();
  for (int n = 0; n < 2; ++n) forecast.hpf[n] = 55, forecast.muf[n] = 45, forecast.fot[n] = 30;
  for (int n = 2; n < 4; ++n) forecast.hpf[n] = 80, forecast.muf[n] = 60, forecast.fot[n] = 45;
  for (int n = 4; n < 6; ++n) forecast.hpf[n] = 90, forecast.muf[n] = 80, forecast.fot[n] = 60;
  const auto lines = TextForecastLines(forecast, "UTC");
  ASSERT_EQ(lines.size(), 3u + 3u);
  // Lower bands see all three frequencies below the FOT at those hours.
  EXPECT_EQ(lines[0].text, "   There is a FOT opening from: 0 - 6 UTC");
  EXPECT_EQ(lines[3].row, 22);
  EXPECT_EQ(lines[3].text, "   There is a HPF opening from: 0 - 2 UTC");
  EXPECT_EQ(lines[4].row, 23);
  EXPECT_EQ(lines[4].text, "   There is a MUF opening from: 2 - 4 UTC");
  EXPECT_EQ(lines[5].row, 24);
  EXPECT_EQ(lines[5].text, "   There is a FOT opening from: 4 - 6 UTC");
}

TEST(TextLines, HourTwentyFourAloneOpensNothing) {
  Forecast forecast = Closed();
  HpfOpen(forecast, 24);
  EXPECT_EQ(TextForecastLines(forecast, "EST")[0].text, "   no openings ...");
}

TEST(TextLines, AFrequencyOnABoundNeitherStartsNorEndsARange) {
  Forecast forecast = Closed();
  HpfOpen(forecast, 3);
  forecast.hpf[4] = 14.0f;  // neither: the range stays open
  forecast.muf[4] = 13.0f;
  forecast.hpf[2] = 14.0f;  // neither before the range: nothing starts
  forecast.muf[2] = 13.0f;
  EXPECT_EQ(TextForecastLines(forecast, "EST")[0].text, "   There is a HPF opening from: 3 - 5 EST");
}

TEST(TextLines, OpeningsAreNotJoinedAcrossMidnight) {
  Forecast forecast = Closed();
  for (int n = 0; n <= 24; ++n) HpfOpen(forecast, n);
  for (int n = 6; n < 20; ++n) forecast.hpf[n] = 5, forecast.muf[n] = 4, forecast.fot[n] = 3;
  EXPECT_EQ(TextForecastLines(forecast, "EST")[0].text, "   There is a HPF opening from: 0 - 6 ,  20 - 24 EST");
}

}  // namespace
}  // namespace quivora
