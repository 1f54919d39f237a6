// Great-circle geometry shared by the forecasts and the distance screens.
#pragma once

namespace quivora {

inline constexpr float Pi = 3.1415925f;  // bit pattern 40490FDA, as the old program had it
inline constexpr float DegToRad = Pi / 180.0f;
inline constexpr float RadToDeg = 180.0f / Pi;
inline constexpr float HalfPi = Pi / 2.0f;
inline constexpr float TwoPi = Pi * 2.0f;

inline constexpr float kEarthCircumferenceMiles = 24855.0f;

float ArcCos(float x);

struct PathResult {
  float distance = 0.0f;  // whole statute miles
  float bearing = 0.0f;   // whole degrees, 0..360
};

PathResult ShortPath(float homeLat, float homeLon, float targetLat, float targetLon);

// Long path from the short path: circumference - distance; round(bearing + 180) mod 360.
PathResult LongPath(const PathResult& shortPath, float circumference = kEarthCircumferenceMiles);

struct PathPointResult {
  float latitude = 0.0f;  // radians
  float longitude = 0.0f; // radians, west, 0..2 pi
};

// The point at angular distance p from the target towards home on the path of
// angle d. l1, w1 home; l2, w2 target (radians). Variant of the HPF model
// (west longitudes as given) and of the LUF model (west longitudes 0..2 pi).
PathPointResult PathPointHpf(float l1, float w1, float l2, float w2, float d, float p);
PathPointResult PathPointLuf(float l1, float w1, float l2, float w2, float d, float p);

}  // namespace quivora
