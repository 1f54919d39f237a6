// The HPF model (MINIMUF 3.5 style): hops and control points on the great
// circle, ionisation from the sun's height and the time since sunrise or
// sunset, the smallest control-point frequency times 1.1. Every named value
// is a float and every operation runs in the written order; what does not
// depend on the hour is worked out once by PlanHpf.
#include <cmath>

#include "engine/geometry.h"
#include "engine/models.h"

namespace quivora {

namespace {

// Day length in hours from H. At H = +-1 the arctangent's argument divides
// by zero: its limits are a day of 0 (H = 1) and of 24 hours (H = -1). Float
// rounding there can also push the day a hair below 0, which means no day.
float DayLength(float h) {
  const float oneMinus = 1.0f - h * h;
  if (oneMinus == 0.0f) return h > 0.0f ? 0.0f : 24.0f;
  const float g = 12.0f - 7.639437f * std::atan(h / std::sqrt(std::fabs(oneMinus)));
  return g > 0.0f ? g : 0.0f;
}

}  // namespace

HpfPlan PlanHpf(float homeLat, float homeLon, float targetLat, float targetLon, float flux,
                float dayNumber) {
  HpfPlan plan;
  const float l1 = homeLat * DegToRad;
  const float w1 = homeLon * DegToRad;
  const float l2 = targetLat * DegToRad;
  const float w2 = targetLon * DegToRad;
  const float sinL1 = std::sin(l1);
  const float sinL2 = std::sin(l2);
  const float cosL2 = std::cos(l2);
  float x = sinL1 * sinL2 + std::cos(l1) * cosL2 * std::cos(w2 - w1);
  if (std::fabs(x) > 1.0f) x = Sign(x);
  const float d = ArcCos(x);
  float k = 1.59f * d;
  if (k < 1.0f) k = 1.0f;
  const float angleFactor = k == 1.0f ? 1.0f : 0.5f;

  float fractions[2] = {0.5f, 0.0f};
  plan.points = 1;
  if (k > 1.0f) {
    fractions[0] = 1.0f / (2.0f * k);
    fractions[1] = fractions[0] + (0.9999f - 1.0f / k);
    plan.points = 2;
  }

  const float a = 0.0172f * dayNumber + 0.172f;
  const float y = 0.409f * std::cos(a);
  const float sinY = std::sin(y);
  const float cosY = std::cos(y);
  const float timeCorrection = 0.13f * (std::sin(a) + 1.2f * std::sin(2.0f * a));
  float hop = 2.5f * d * angleFactor;
  if (hop > HalfPi) hop = HalfPi;
  plan.m9 = 1.0f + 2.5f * std::pow(std::sin(hop), 1.5f);
  plan.solar = 1.0f + flux / 250.0f;
  plan.hemisphere = 1.0f + 0.1f * (1.0f - Sign(l1) * Sign(l2));

  const PathFrame frame = PathFrameHpf(sinL1, sinL2, cosL2, l2, w1, w2, d);
  for (int i = 0; i < plan.points; ++i) {
    HpfControlPoint& cp = plan.at[i];
    const PathPointResult point = PathPointHpf(frame, d * fractions[i]);
    const float phi = point.latitude;
    const float lambda = point.longitude;
    const float sinPhi = std::sin(phi);
    const float cosPhi = std::cos(phi);

    float t = 3.82f * lambda + 12.0f + timeCorrection;
    if (t > 24.0f) t = t - 24.0f;

    const float cosNoon = std::cos(phi + y);
    cp.sunReaches = !(cosNoon <= -0.26f);
    if (cp.sunReaches) {
      const float hh = (sinY * sinPhi - 0.26f) / (cosY * cosPhi + 0.001f);
      cp.g = DayLength(hh);
      cp.sr = t - cp.g / 2.0f;
      if (cp.sr < 0.0f) cp.sr = cp.sr + 24.0f;
      cp.ss = t + cp.g / 2.0f;
      if (cp.ss > 24.0f) cp.ss = cp.ss - 24.0f;
      cp.b = std::fabs(cosNoon);
      cp.m = 9.7f * std::pow(cp.b, 9.6f);
      if (cp.m < 0.1f) cp.m = 0.1f;
      if (cp.g > 0.0f) {
        cp.v = cp.m * Pi / cp.g;
        cp.vv = 1.0f + cp.v * cp.v;
        cp.nightScale = cp.b * cp.v * (std::exp(-cp.g / cp.m) + 1.0f);
        cp.z = cp.nightScale * std::exp((cp.g - 24.0f) / 2.0f) / cp.vv;
      }
    }
    cp.longDay = 1.0f - 0.1f * std::exp((cp.g - 24.0f) / 3.0f);
    cp.latitudeFactor = 1.0f - 0.1f * (1.0f + Sign(std::fabs(sinPhi) - cosPhi));
  }
  return plan;
}

float HpfAt(const HpfPlan& plan, float utHour) {
  const float h = utHour;
  float m1 = 100.0f;
  for (int i = 0; i < plan.points; ++i) {
    const HpfControlPoint& cp = plan.at[i];
    float e = 0.0f;
    // Without a day (g = 0) the ionisation has decayed to nothing: the night
    // formula tends to 0 as the day shortens.
    if (cp.sunReaches && cp.g > 0.0f) {
      if (IsDaytime(h, cp.sr, cp.ss)) {
        const float u = h < cp.sr ? h + 24.0f : h;
        const float phase = (u - cp.sr) * Pi / cp.g;
        e = cp.b * (std::sin(phase) + cp.v * (std::exp((cp.sr - u) / cp.m) - std::cos(phase))) / cp.vv;
        if (e < cp.z) e = cp.z;
      } else {
        const float u = h < cp.ss ? h + 24.0f : h;
        e = cp.nightScale * std::exp((cp.ss - u) / 2.0f) / cp.vv;
      }
    }
    const float fc = plan.solar * std::sqrt(6.0f + 58.0f * std::sqrt(e)) * cp.longDay * plan.hemisphere *
                     cp.latitudeFactor * plan.m9;
    if (fc <= m1) m1 = fc;
  }
  return 1.1f * m1;
}

float HpfModel(float homeLat, float homeLon, float targetLat, float targetLon, float flux,
               float dayNumber, float utHour) {
  return HpfAt(PlanHpf(homeLat, homeLon, targetLat, targetLon, flux, dayNumber), utHour);
}

}  // namespace quivora
