/*
 * Checks the HPF and LUF models against one worked path, both in their final figures and in the
 * control points they are built on. The control point tests repeat the models' steps by hand and
 * call the PathPoint functions directly, so a wrong final figure can be traced to the geometry or
 * to the later formulas. Further cases cover darkness, poles, equal points and antipodes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/forecast.h"
#include "engine/geometry.h"
#include "engine/models.h"

namespace quivora {
namespace {

// 42 N 85 W to 52 N 0 on 15 March, flux 150.
constexpr float kHomeLat = 42, kHomeLon = 85, kTargetLat = 52, kTargetLon = 0, kFlux = 150;

// The path angle D in radians, from ends given in degrees. It goes through ArcCos, so it carries
// the same approximation error as the geometry functions.
float PathAngle(float homeLat, float homeLon, float targetLat, float targetLon) {
  const float l1 = homeLat * DegToRad, l2 = targetLat * DegToRad;
  return ArcCos(std::sin(l1) * std::sin(l2) +
                std::cos(l1) * std::cos(l2) * std::cos(targetLon * DegToRad - homeLon * DegToRad));
}

TEST(HpfModel, WorkedExample) {
  const float dayNumber = DayNumber(3, 15);
  const float expected[][2] = {{0, 14.0f}, {6, 11.9f}, {12, 28.9f}, {18, 29.4f}};
  for (const auto& [ut, hpf] : expected) {
    EXPECT_NEAR(HpfModel(kHomeLat, kHomeLon, kTargetLat, kTargetLon, kFlux, dayNumber, ut), hpf, 0.05f) << ut;
  }
}

TEST(HpfModel, WorkedExampleControlPoints) {
  const float d = PathAngle(kHomeLat, kHomeLon, kTargetLat, kTargetLon);
  const float k = 1.59f * d;
  EXPECT_NEAR(k, 1.539f, 0.001f);
  // With k = 1.539 the points lie at 0.325 and 0.675 of the path, symmetric about its middle. The
  // fractions count from the target, so the first point (30.2 W) is the one nearer the target.
  const float first = 1.0f / (2.0f * k);
  const float second = first + (0.9999f - 1.0f / k);
  const float l1 = kHomeLat * DegToRad, w1 = kHomeLon * DegToRad, l2 = kTargetLat * DegToRad, w2 = kTargetLon * DegToRad;
  const PathPointResult a = PathPointHpf(l1, w1, l2, w2, d, d * first);
  const PathPointResult b = PathPointHpf(l1, w1, l2, w2, d, d * second);
  EXPECT_NEAR(a.latitude * RadToDeg, 56.4f, 0.05f);
  EXPECT_NEAR(a.longitude * RadToDeg, 30.2f, 0.05f);
  EXPECT_NEAR(b.latitude * RadToDeg, 52.2f, 0.05f);
  EXPECT_NEAR(b.longitude * RadToDeg, 62.9f, 0.05f);
}

TEST(HpfModel, PolarNightControlPoint) {
  // A short path near the pole in December: one control point, no sun.
  const float homeLat = 85, homeLon = 0, targetLat = 85, targetLon = 10, flux = 120;
  const float dayNumber = DayNumber(12, 21);
  const float d = PathAngle(homeLat, homeLon, targetLat, targetLon);
  // The expected value below holds for a single control point, so the path must stay under this
  // limit; here 1.59 * D is about 0.024.
  ASSERT_LT(1.59f * d, 1.0f);
  // D is about 0.015, which makes this factor about 1.018.
  const float m9 = 1.0f + 2.5f * std::pow(std::sin(2.5f * d), 1.5f);
  // Same hemisphere (1.0), beyond 45 degrees (0.8).
  const float fc = (1.0f + flux / 250.0f) * std::sqrt(6.0f) * (1.0f - 0.1f * std::exp(-8.0f)) * 1.0f * 0.8f * m9;
  for (const float ut : {0.0f, 6.0f, 12.0f, 18.0f}) {
    // Without sun the hour drops out, so the four times share one value, about 3.2.
    EXPECT_NEAR(HpfModel(homeLat, homeLon, targetLat, targetLon, flux, dayNumber, ut), 1.1f * fc, 1e-4f) << ut;
  }
}

TEST(HpfModel, DegenerateInputsGiveFiniteValues) {
  const float cases[][4] = {{42, 85, 42, 85}, {90, 0, 40, 80}, {40, 80, 90, 0},  {40, 80, -90, 0},
                            {-90, 0, 40, 80}, {0, 0, 0, 180},  {90, 0, -90, 0}, {70, 10, 70, 10}};
  for (const auto& c : cases) {
    for (int month = 1; month <= 12; ++month) {
      for (int ut = 0; ut < 24; ut += 3) {
        const float hpf = HpfModel(c[0], c[1], c[2], c[3], 150, DayNumber(month, 15), static_cast<float>(ut));
        // HPF must be above zero, while a LUF of exactly zero is allowed below.
        EXPECT_TRUE(std::isfinite(hpf) && hpf > 0.0f && hpf <= 110.0f) << c[0] << " " << c[1] << " " << c[2] << " " << c[3] << " month " << month << " ut " << ut << ": " << hpf;
        const float luf = LufModel(c[0], c[1], c[2], c[3], static_cast<float>(month), 15, static_cast<float>(ut), 150);
        EXPECT_TRUE(std::isfinite(luf) && luf >= 0.0f) << c[0] << " " << c[1] << " " << c[2] << " " << c[3] << " month " << month << " ut " << ut << ": " << luf;
      }
    }
  }
}

TEST(LufModel, WorkedExample) {
  const float expected[][2] = {{0, 3.5f}, {6, 1.8f}, {12, 12.7f}, {18, 14.6f}};
  for (const auto& [ut, luf] : expected) {
    // The argument order differs from HpfModel: month and day come in place of the day number, and
    // the flux is last.
    EXPECT_NEAR(LufModel(kHomeLat, kHomeLon, kTargetLat, kTargetLon, 3, 15, ut, kFlux), luf, 0.05f) << ut;
  }
}

TEST(LufModel, NightValueWithTheLowestElevation) {
  // Both control points in the dark: a = 0.2, Q about 2.805, x about 2.366.
  const float luf = LufModel(kHomeLat, kHomeLon, kTargetLat, kTargetLon, 3, 15, 6, kFlux);
  const float q = 1.0f / std::sqrt(1.0f - 0.965f * std::cos(0.314f) * std::cos(0.314f));
  EXPECT_NEAR(q, 2.805f, 0.001f);
  // 0.00544 * 150 is 0.816, so the product is 4.216 * 0.2 * 2.805.
  const float x = (0.00544f * kFlux + 3.4f) * 0.2f * q;
  EXPECT_NEAR(x, 2.366f, 0.001f);
  // Exact equality holds while the model does these same float operations in this order;
  // regrouping the formula can change the last bit. In round numbers it is 0.91 * 2.366 - 0.37 =
  // 1.78.
  EXPECT_EQ(luf, 0.91f * x - 0.37f);
  EXPECT_NEAR(luf, 1.78f, 0.005f);
}

TEST(LufModel, WorkedExampleControlPoints) {
  const float l1 = kHomeLat * DegToRad, l2 = kTargetLat * DegToRad;
  const float w1 = kHomeLon * DegToRad, w2 = kTargetLon * DegToRad;
  float deltaW = w2 - w1 + 0.001f;
  // From 85 W to 0 the difference is about -1.48 radians, which becomes about 4.80 after the full
  // turn is added.
  if (deltaW < 0.0f) deltaW = deltaW + TwoPi;
  const float d = std::acos(std::sin(l1) * std::sin(l2) + std::cos(l1) * std::cos(l2) * std::cos(deltaW));
  // 1.59 * D is about 1.54, cut to 1, plus 1 gives two hops.
  EXPECT_EQ(static_cast<int>(1.59f * d) + 1, 2);
  // The points are the middles of two equal hops. P counts from the target, so the first point is
  // the one nearer home, the reverse of the HPF order.
  const PathPointResult first = PathPointLuf(l1, w1, l2, w2, d, d * 0.75f);
  const PathPointResult second = PathPointLuf(l1, w1, l2, w2, d, d * 0.25f);
  EXPECT_NEAR(first.latitude * RadToDeg, 50.2f, 0.05f);
  EXPECT_NEAR(first.longitude * RadToDeg, 68.8f, 0.05f);
  EXPECT_NEAR(second.latitude * RadToDeg, 56.1f, 0.05f);
  EXPECT_NEAR(second.longitude * RadToDeg, 22.7f, 0.05f);
}

}  // namespace
}  // namespace quivora
