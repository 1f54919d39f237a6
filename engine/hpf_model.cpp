// The HPF model (MINIMUF 3.5 style): hops and control points on the great
// circle, ionisation from the sun's height and the time since sunrise or
// sunset, the smallest control-point frequency times 1.1. Every named value
// is a float and every operation runs in the written order.
#include <cmath>

#include "engine/geometry.h"
#include "engine/models.h"

namespace quivora {

namespace {

float Sign(float v) {
  if (v > 0.0f) return 1.0f;
  if (v < 0.0f) return -1.0f;
  return 0.0f;
}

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

float HpfModel(float homeLat, float homeLon, float targetLat, float targetLon, float flux,
               float dayNumber, float utHour) {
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
  float m1 = 100.0f;

  float fractions[2] = {0.5f, 0.0f};
  int points = 1;
  if (k > 1.0f) {
    fractions[0] = 1.0f / (2.0f * k);
    fractions[1] = fractions[0] + (0.9999f - 1.0f / k);
    points = 2;
  }

  // The sun and the hop term are the same at both control points.
  const float a = 0.0172f * dayNumber + 0.172f;
  const float y = 0.409f * std::cos(a);
  const float sinY = std::sin(y);
  const float cosY = std::cos(y);
  const float timeCorrection = 0.13f * (std::sin(a) + 1.2f * std::sin(2.0f * a));
  float hop = 2.5f * d * angleFactor;
  if (hop > HalfPi) hop = HalfPi;
  const float m9 = 1.0f + 2.5f * std::pow(std::sin(hop), 1.5f);
  const float hemisphere = 1.0f + 0.1f * (1.0f - Sign(l1) * Sign(l2));

  const PathFrame frame = PathFrameHpf(sinL1, sinL2, cosL2, l2, w1, w2, d);
  const float h = utHour;
  for (int i = 0; i < points; ++i) {
    const PathPointResult point = PathPointHpf(frame, d * fractions[i]);
    const float phi = point.latitude;
    const float lambda = point.longitude;

    float t = 3.82f * lambda + 12.0f + timeCorrection;
    if (t > 24.0f) t = t - 24.0f;

    const float cosNoon = std::cos(phi + y);
    float g = 0.0f;
    float e = 0.0f;
    if (!(cosNoon <= -0.26f)) {
      const float hh = (sinY * std::sin(phi) - 0.26f) / (cosY * std::cos(phi) + 0.001f);
      g = DayLength(hh);
      float sr = t - g / 2.0f;
      if (sr < 0.0f) sr = sr + 24.0f;
      float ss = t + g / 2.0f;
      if (ss > 24.0f) ss = ss - 24.0f;
      const float b = std::fabs(cosNoon);
      float m = 9.7f * std::pow(b, 9.6f);
      if (m < 0.1f) m = 0.1f;

      bool day = false;
      if (ss >= sr) {
        day = (h - sr) * (ss - h) > 0.0f;
      } else {
        day = (h - ss) * (sr - h) <= 0.0f;
      }
      // Without a day (g = 0) the ionisation has decayed to nothing: the
      // night formula tends to 0 as the day shortens.
      if (g > 0.0f) {
        if (day) {
          const float u = h < sr ? h + 24.0f : h;
          const float phase = (u - sr) * Pi / g;
          const float v = m * Pi / g;
          e = b * (std::sin(phase) + v * (std::exp((sr - u) / m) - std::cos(phase))) / (1.0f + v * v);
          const float z = b * v * (std::exp(-g / m) + 1.0f) * std::exp((g - 24.0f) / 2.0f) / (1.0f + v * v);
          if (e < z) e = z;
        } else {
          const float u = h < ss ? h + 24.0f : h;
          const float v = m * Pi / g;
          e = b * v * (std::exp(-g / m) + 1.0f) * std::exp((ss - u) / 2.0f) / (1.0f + v * v);
        }
      }
    }

    const float fc = (1.0f + flux / 250.0f) * std::sqrt(6.0f + 58.0f * std::sqrt(e)) *
                     (1.0f - 0.1f * std::exp((g - 24.0f) / 3.0f)) *
                     hemisphere *
                     (1.0f - 0.1f * (1.0f + Sign(std::fabs(std::sin(phi)) - std::cos(phi)))) * m9;
    if (fc <= m1) m1 = fc;
  }
  return 1.1f * m1;
}

}  // namespace quivora
