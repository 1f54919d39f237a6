// Great-circle geometry in single precision, step by step in the order the
// DOS version computed it (so distances and bearings match its printouts), with guards where a denominator can become zero so that no NaN
// or infinity leaves the engine.
#include "engine/geometry.h"

#include <cmath>

namespace quivora {

float Sign(float v) {
  if (v > 0.0f) return 1.0f;
  if (v < 0.0f) return -1.0f;
  return 0.0f;
}

bool IsDaytime(float h, float sr, float ss) {
  if (ss >= sr) return (h - sr) * (ss - h) > 0.0f;
  return (h - ss) * (sr - h) <= 0.0f;
}

namespace {

float ClampUnit(float v) {
  // A 0/0 has no direction at all; 1 (an angle of 0) keeps the point on the
  // target's meridian.
  if (std::isnan(v)) return 1.0f;
  if (v > 1.0f) return 1.0f;
  if (v < -1.0f) return -1.0f;
  return v;
}

// The full-range arc cosine of the LUF variant.
float FullArcCos(float y) {
  y = ClampUnit(y);
  if (y == 0.0f) return HalfPi;
  float a = std::atan(std::sqrt(1.0f - y * y) / y);
  if (y < 0.0f) a = a + Pi;
  return a;
}

bool SameLongitude(float lonA, float lonB) {
  float diff = std::fabs(lonA - lonB);
  return diff == 0.0f || diff == 360.0f;
}

}  // namespace

float ArcCos(float x) {
  if (x == 1.0f) return 0.0f;
  if (x == -1.0f) return Pi;
  return 1.5708f - std::atan(x / std::sqrt(1.0f - x * x));
}

PathResult ShortPath(float homeLat, float homeLon, float targetLat, float targetLon) {
  // The literal steps give a mile or two and a stray bearing for some identical
  // positions (x rounds a hair below 1); one point is 0 miles at 90 degrees.
  const bool samePoint = homeLat == targetLat && (SameLongitude(homeLon, targetLon) || std::fabs(homeLat) >= 90.0f);
  if (samePoint) return PathResult{0.0f, 90.0f};

  // On a pole every way leads south (north pole) or north (south pole); the
  // steps would divide two rounding errors there and give any bearing.
  const float poleBearing = homeLat >= 90.0f ? 180.0f : 0.0f;
  const bool homeOnPole = std::fabs(homeLat) >= 90.0f;

  const float a = homeLat * DegToRad;
  const float b = targetLat * DegToRad;
  const float c = (homeLon - targetLon) * DegToRad;
  float x = std::sin(a) * std::sin(b) + std::cos(a) * std::cos(b) * std::cos(c);
  if (x > 1.0f) x = 1.0f;
  if (x < -1.0f) x = -1.0f;
  const float r = std::sqrt(1.0f - x * x);
  float d = 0.0f;
  if (r > 0.000001f) {
    d = HalfPi - std::atan(x / r);
  } else {
    d = HalfPi - std::atan(x / 0.000001f);
  }
  // D is at least about 0.000001 and cos a is not 0 for any float latitude.
  const float k = (std::sin(b) - std::sin(a) * x) / (std::sin(d) * std::cos(a));
  float angle = 0.0f;
  if (k >= 1.0f) {
    angle = 0.0f;
  } else if (k <= -1.0f) {
    angle = 180.0f;
  } else {
    angle = (HalfPi - std::atan(k / std::sqrt(1.0f - k * k))) * 57.29578f;
  }
  if (std::sin(c) < 0.0f) angle = 360.0f - angle;
  PathResult result;
  result.distance = std::trunc(57.29578f * d * 69.06f + 0.5f);
  result.bearing = homeOnPole ? poleBearing : std::trunc(angle + 0.5f);
  return result;
}

PathResult LongPath(const PathResult& shortPath, float circumference) {
  PathResult result;
  result.distance = circumference - shortPath.distance;
  const long whole = std::lrint(shortPath.bearing + 180.0f);
  result.bearing = static_cast<float>(((whole % 360) + 360) % 360);
  return result;
}

PathFrame PathFrameHpf(float sinL1, float sinL2, float cosL2, float l2, float w1, float w2, float d) {
  PathFrame frame;
  frame.sinL2 = sinL2;
  frame.cosL2 = cosL2;
  frame.l2 = l2;
  frame.w2 = w2;
  const float sinD = std::sin(d);
  // A path of no length (or a target whose meridian is undefined): every point
  // of the path is the target itself.
  frame.degenerate = sinD == 0.0f || cosL2 == 0.0f;
  if (frame.degenerate) return frame;
  frame.cosA = (sinL1 - std::cos(d) * sinL2) / (sinD * cosL2);
  frame.side = Sign(std::sin(w1 - w2));
  return frame;
}

PathPointResult PathPointHpf(const PathFrame& frame, float p) {
  PathPointResult point;
  if (frame.degenerate) {
    point.latitude = frame.l2;
    point.longitude = frame.w2 < 0.0f ? frame.w2 + TwoPi : frame.w2;
    return point;
  }
  const float cosP = std::cos(p);
  float s = cosP * frame.sinL2 + std::sin(p) * frame.cosL2 * frame.cosA;
  if (s >= 1.0f) s = 0.95f;
  const float root = std::sqrt(std::fmax(1.0f - s * s, 0.0f));
  const float c = ClampUnit((cosP - s * frame.sinL2) / (frame.cosL2 * root));
  const float dLon = ArcCos(c);
  float longitude = frame.w2 + frame.side * dLon;
  if (longitude < 0.0f) {
    longitude = longitude + TwoPi;
  } else if (longitude >= TwoPi) {
    longitude = longitude - TwoPi;
  }
  if (s < -1.0f) s = -1.0f;
  point.latitude = HalfPi - ArcCos(s);
  point.longitude = longitude;
  return point;
}

PathPointResult PathPointHpf(float l1, float w1, float l2, float w2, float d, float p) {
  return PathPointHpf(PathFrameHpf(std::sin(l1), std::sin(l2), std::cos(l2), l2, w1, w2, d), p);
}

PathFrame PathFrameLuf(float sinL1, float sinL2, float cosL2, float l2, float w1, float w2, float d) {
  PathFrame frame;
  frame.sinL2 = sinL2;
  frame.cosL2 = cosL2;
  frame.l2 = l2;
  frame.w2 = w2;
  const float sinD = std::sin(d);
  // See PathFrameHpf: the target itself.
  frame.degenerate = sinD == 0.0f || cosL2 == 0.0f;
  if (frame.degenerate) return frame;
  float deltaW = w2 - w1 + 0.001f;
  if (deltaW < 0.0f) deltaW = deltaW + TwoPi;
  frame.cosA = (sinL1 - std::cos(d) * sinL2) / (sinD * cosL2);
  if (deltaW > Pi) frame.side = 1.0f;
  if (deltaW < Pi) frame.side = -1.0f;
  // The target's longitude, plus 2 pi when deltaW was raised by 2 pi.
  frame.w2 = w1 + deltaW - 0.001f;
  return frame;
}

PathPointResult PathPointLuf(const PathFrame& frame, float p) {
  PathPointResult point;
  if (frame.degenerate) {
    point.latitude = frame.l2;
    point.longitude = frame.w2;
    return point;
  }
  const float cosP = std::cos(p);
  const float s = cosP * frame.sinL2 + std::sin(p) * frame.cosL2 * frame.cosA;
  const float latitude = HalfPi - FullArcCos(s);
  const float c = (cosP - s * frame.sinL2) / (frame.cosL2 * std::cos(latitude));
  const float dLon = FullArcCos(c);
  float longitude = frame.w2 + frame.side * dLon;
  if (longitude > TwoPi) longitude = longitude - TwoPi;
  point.latitude = latitude;
  point.longitude = longitude;
  return point;
}

PathPointResult PathPointLuf(float l1, float w1, float l2, float w2, float d, float p) {
  return PathPointLuf(PathFrameLuf(std::sin(l1), std::sin(l2), std::cos(l2), l2, w1, w2, d), p);
}

}  // namespace quivora
