// The LUF model: absorption at two control points near the ends of the path,
// growing with solar activity, the sun's height and the slant of the ray; the
// larger control-point value is the LUF. Every named value is a float and
// every operation runs in the written order; what does not depend on the
// hour is worked out once by PlanLuf.
#include <cmath>

#include "engine/geometry.h"
#include "engine/models.h"

namespace quivora {

namespace {

// West longitude 0..2 pi from a west-positive longitude in degrees.
float WestLongitude(float degrees) {
  if (degrees > -0.001f) return degrees * DegToRad;
  return (360.0f + degrees) * DegToRad;
}

// The full-range arc cosine, its argument clamped into -1..1.
float FullArcCos(float y) {
  if (std::isnan(y) || y > 1.0f) y = 1.0f;
  if (y < -1.0f) y = -1.0f;
  if (y == 0.0f) return HalfPi;
  float a = std::atan(std::sqrt(1.0f - y * y) / y);
  if (y < 0.0f) a = a + Pi;
  return a;
}

// Day length in hours from H. At H = +-1 the arctangent's argument divides
// by zero: its limits are a day of 0 (H = 1) and of 24 hours (H = -1). Float
// rounding there can also push the day a hair below 0, which means no day.
float DayLength(float h) {
  const float oneMinus = 1.0f - h * h;
  if (oneMinus == 0.0f) return h > 0.0f ? 0.0f : 24.0f;
  const float g = 12.0f - std::atan(h / std::sqrt(std::fabs(oneMinus))) * 24.0f / Pi;
  return g > 0.0f ? g : 0.0f;
}

}  // namespace

namespace {

// A control point's LUF from the absorption factor.
float PointLuf(const LufPlan& plan, float absorption) {
  const float x = plan.activity * absorption * plan.q;
  if (x <= 7.0f) return 0.91f * x - 0.37f;
  const float r = 1.33f * x - 3.31f;
  return r * r / 7.0f;
}

}  // namespace

LufPlan PlanLuf(float homeLat, float homeLon, float targetLat, float targetLon, float month,
                float day, float flux) {
  LufPlan plan;
  const float l1 = homeLat * DegToRad;
  const float l2 = targetLat * DegToRad;
  const float w1 = WestLongitude(homeLon);
  const float w2 = WestLongitude(targetLon);
  float deltaW = w2 - w1 + 0.001f;
  if (deltaW < 0.0f) deltaW = deltaW + TwoPi;

  const float sinL1 = std::sin(l1);
  const float sinL2 = std::sin(l2);
  const float cosL2 = std::cos(l2);
  const float c0 = sinL1 * sinL2 + std::cos(l1) * cosL2 * std::cos(deltaW);
  const float d = FullArcCos(c0);
  const int hops = static_cast<int>(1.59f * d) + 1;

  const float theta = d / static_cast<float>(hops + 1);
  // A path of no length has a vertical ray: the elevation tends to 90 degrees
  // as theta tends to 0.
  float elevation = HalfPi;
  if (theta != 0.0f) elevation = std::atan(1.0f / std::atan(theta) - 0.952f / std::sin(theta));
  if (elevation < 0.314f) elevation = 0.314f;
  const float cosE = std::cos(elevation);
  plan.q = 1.0f / std::sqrt(1.0f - 0.965f * cosE * cosE);
  plan.activity = 0.00544f * flux + 3.4f;

  const float a = 0.0172f * (30.4f * month - 20.4f + day);
  const float y = 0.409f * std::cos(a);
  const float e0 = 0.13f * std::sin(a) + 0.156f * std::sin(2.0f * a);
  const float sinY = std::sin(y);
  const float cosY = std::cos(y);

  const float hopCount = static_cast<float>(hops);
  const float fractions[2] = {1.0f - 0.5f / hopCount, 0.5f / hopCount};
  const PathFrame frame = PathFrameLuf(sinL1, sinL2, cosL2, l2, w1, w2, d);
  for (int i = 0; i < 2; ++i) {
    LufControlPoint& cp = plan.at[i];
    const PathPointResult point = PathPointLuf(frame, d * fractions[i]);
    const float phi = point.latitude;
    const float lambda = point.longitude;
    float t = 3.82f * lambda + 12.0f + e0;
    if (t > 24.0f) t = t - 24.0f;

    const float cosNoon = std::cos(phi + y);
    if (!(cosNoon <= -0.26f)) {
      const float hh = (sinY * std::sin(phi) - 0.26f) / (cosY * std::cos(phi) + 0.001f);
      cp.g = DayLength(hh);
      cp.sr = t - cp.g / 2.0f;
      if (cp.sr < 0.0f) cp.sr = cp.sr + 24.0f;
      cp.ss = t + cp.g / 2.0f;
      if (cp.ss > 24.0f) cp.ss = cp.ss - 24.0f;
      cp.b = std::fabs(cosNoon);
    }
    cp.night = PointLuf(plan, 0.2f);
  }
  return plan;
}

float LufAt(const LufPlan& plan, float utHour) {
  const float h = utHour;
  float luf = 0.0f;
  for (const LufControlPoint& cp : plan.at) {
    float l = cp.night;
    if (cp.g != 0.0f) {
      if (IsDaytime(h, cp.sr, cp.ss)) {
        const float u = h < cp.sr ? h + 24.0f : h;
        const float phase = (u - cp.sr) / cp.g * Pi;
        if (phase != 0.0f) {
          const float c = std::sin(phase) * cp.b;
          if (c > 0.174f) {
            l = PointLuf(plan, std::pow(c, 0.3f));
          } else if (c > 0.0f) {
            const float chi = std::atan(std::sqrt(1.0f - c * c) / c) * 180.0f / Pi;
            l = PointLuf(plan, std::pow(chi - 76.0f, -0.4f));
          }
          // c at or below 0 (the sun at or below the horizon within the day)
          // keeps the night value.
        }
      }
    }
    if (l > luf) luf = l;
  }
  return luf;
}

float LufModel(float homeLat, float homeLon, float targetLat, float targetLon, float month,
               float day, float utHour, float flux) {
  return LufAt(PlanLuf(homeLat, homeLon, targetLat, targetLon, month, day, flux), utHour);
}

}  // namespace quivora
