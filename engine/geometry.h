// Great-circle geometry shared by the forecasts and the distance screens.
#pragma once

namespace quivora {

inline constexpr float Pi = 3.1415925f;  // bit pattern 40490FDA, the DOS version's value
inline constexpr float DegToRad = Pi / 180.0f;
inline constexpr float RadToDeg = 180.0f / Pi;
inline constexpr float HalfPi = Pi / 2.0f;
inline constexpr float TwoPi = Pi * 2.0f;

inline constexpr float kEarthCircumferenceMiles = 24855.0f;

float ArcCos(float x);

// -1, 0 or 1 with the sign of v.
float Sign(float v);

// True when UT hour h lies inside the day from sunrise sr to sunset ss, a day
// that runs over midnight UT having ss below sr. Both models use this test.
bool IsDaytime(float h, float sr, float ss);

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

// What PathPoint needs of one path, worked out once for all its points (the
// models place two points on each path). The results are the same bits as the
// six-argument forms.
struct PathFrame {
  float sinL2 = 0.0f;
  float cosL2 = 0.0f;
  float l2 = 0.0f;
  float w2 = 0.0f;       // the target's longitude as the variant uses it
  float cosA = 0.0f;     // cosine of the direction from the target towards home
  float side = 0.0f;     // which way from the target's meridian home lies
  bool degenerate = false;  // no length (or no direction): every point is the target
};
// sinL1, sinL2, cosL2 are sin l1, sin l2, cos l2 (a model has them already).
PathFrame PathFrameHpf(float sinL1, float sinL2, float cosL2, float l2, float w1, float w2, float d);
PathFrame PathFrameLuf(float sinL1, float sinL2, float cosL2, float l2, float w1, float w2, float d);
PathPointResult PathPointHpf(const PathFrame& frame, float p);
PathPointResult PathPointLuf(const PathFrame& frame, float p);

}  // namespace quivora
