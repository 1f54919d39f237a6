/*
 * Pins the path geometry to fixed figures: the arc cosine and its constants, the rounded distance
 * and bearing of the short and long path, and the points along a path. Longitudes count positive
 * to the west and distances are in miles. ShortPath takes degrees, while the PathPoint functions
 * take radians, together with the path angle D and an angle P measured back from the target.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/geometry.h"

namespace quivora {
namespace {

TEST(Geometry, ConstantsAndArcCos) {
  // This Pi is one step below the float nearest to pi (0x40490FDB), and the literal 1.5707963f is
  // exactly half of it.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(Pi), 0x40490FDAu);
  EXPECT_EQ(HalfPi, 1.5707963f);
  EXPECT_EQ(ArcCos(1.0f), 0.0f);
  EXPECT_EQ(ArcCos(-1.0f), Pi);
  // ArcCos is an approximation: at 0 it gives 1.5708 and not HalfPi, so std::acos cannot replace
  // it without failing here.
  EXPECT_EQ(ArcCos(0.0f), 1.5708f);
  EXPECT_NEAR(ArcCos(0.5f), 1.0471976f, 1e-4f);
}

TEST(Geometry, ShortPathWorkedExamples) {
  struct Case {
    float homeLat, homeLon, targetLat, targetLon;
    float distance, bearing;
  };
  // Swapping the ends keeps the 3829 miles, but the bearings 48 and 296 are not 180 apart, because
  // a great circle changes its heading on the way. In the last case the target lies 0.1 degree to
  // the west, the true bearing is about 359.6, and it rounds to 360 without being folded to 0.
  const Case cases[] = {
      {42, 85, 52, 0, 3829, 48},    {52, 0, 42, 85, 3829, 296}, {40, 80, 50, 80, 691, 0},
      {50, 80, 40, 80, 691, 180},   {0, 0, 0, -90, 6215, 90},   {40, 80, 50, 80.1f, 691, 360},
  };
  for (const Case& c : cases) {
    const PathResult p = ShortPath(c.homeLat, c.homeLon, c.targetLat, c.targetLon);
    EXPECT_EQ(p.distance, c.distance) << c.homeLat << " " << c.homeLon << " " << c.targetLat << " " << c.targetLon;
    EXPECT_EQ(p.bearing, c.bearing) << c.homeLat << " " << c.homeLon << " " << c.targetLat << " " << c.targetLon;
  }
}

TEST(Geometry, OnePointIsNoMilesAtNinetyDegrees) {
  const float points[][2] = {{42, 85}, {-16, -122}, {12, 162}, {45, 21}, {38, 173}, {90, 0}, {-90, 45}, {0, 180}};
  for (const auto& p : points) {
    const PathResult path = ShortPath(p[0], p[1], p[0], p[1]);
    EXPECT_EQ(path.distance, 0.0f) << p[0] << " " << p[1];
    EXPECT_EQ(path.bearing, 90.0f) << p[0] << " " << p[1];
  }
  // 180 W and 180 E are one meridian.
  EXPECT_EQ(ShortPath(10, 180, 10, -180).distance, 0.0f);
  // All meridians meet at a pole.
  EXPECT_EQ(ShortPath(90, 0, 90, 45).distance, 0.0f);
  EXPECT_EQ(ShortPath(90, 0, 90, 45).bearing, 90.0f);
}

TEST(Geometry, PolesAndAntipodesStayFinite) {
  const float cases[][4] = {{90, 0, 40, 80}, {-90, 0, 40, 80}, {40, 80, 90, 0}, {40, 80, -90, 0},
                            {90, 0, -90, 0}, {0, 0, 0, 180},   {30, 20, -30, -160}};
  for (const auto& c : cases) {
    const PathResult p = ShortPath(c[0], c[1], c[2], c[3]);
    EXPECT_TRUE(std::isfinite(p.distance) && std::isfinite(p.bearing));
    EXPECT_GE(p.bearing, 0.0f);
    EXPECT_LE(p.bearing, 360.0f);
    // Bounds the size of the distance on both sides; half of the 24855-mile circle is 12427.5, and
    // the rest is room for rounding.
    EXPECT_NEAR(p.distance, 0.0f, 12432.0f);
  }
  // From the north pole every way is south, towards the north pole north.
  EXPECT_EQ(ShortPath(90, 0, 40, 80).bearing, 180.0f);
  EXPECT_EQ(ShortPath(40, 80, 90, 0).bearing, 0.0f);
}

TEST(Geometry, LongPath) {
  EXPECT_EQ(LongPath(PathResult{3829, 200}).bearing, 20.0f);
  // The reverse of 180 is 0, not 360.
  EXPECT_EQ(LongPath(PathResult{3829, 180}).bearing, 0.0f);
  EXPECT_EQ(LongPath(PathResult{3829, 360}).bearing, 180.0f);
  EXPECT_EQ(LongPath(PathResult{3829, 48}).distance, 21026.0f);
}

TEST(Geometry, PathPointHpfMovesAPolarPointToAbout72North) {
  // Two points on opposite meridians: the middle of the path is the pole.
  const float l = 70 * DegToRad;
  // Cosine of the path angle by the spherical law of cosines; here it is about 0.766, so D is
  // about 40 degrees.
  const float x = std::sin(l) * std::sin(l) + std::cos(l) * std::cos(l) * std::cos(Pi);
  const float d = ArcCos(x);
  const PathPointResult p = PathPointHpf(l, 0, l, Pi, d, d * 0.5f);
  // The sine of the latitude is held at 0.95, so the pole itself never comes out.
  EXPECT_EQ(p.latitude, HalfPi - ArcCos(0.95f));
  EXPECT_NEAR(p.latitude, std::asin(0.95f), 1e-4f);
}

TEST(Geometry, PathPointOfAZeroLengthPathIsTheTarget) {
  const float l = 30 * DegToRad;
  const float w = -60 * DegToRad;
  const PathPointResult hpf = PathPointHpf(l, w, l, w, 0, 0);
  EXPECT_EQ(hpf.latitude, l);
  // The HPF variant brings a negative longitude into the positive range: -60 degrees becomes 300.
  EXPECT_EQ(hpf.longitude, w + TwoPi);
  const PathPointResult luf = PathPointLuf(l, 300 * DegToRad, l, 300 * DegToRad, 0, 0);
  EXPECT_EQ(luf.latitude, l);
  EXPECT_EQ(luf.longitude, 300 * DegToRad);
}

TEST(Geometry, PathPointAtTheEndsOfThePath) {
  // P = 0 is the target, P = D is home (both variants, up to rounding).
  const float l1 = 42 * DegToRad, w1 = 85 * DegToRad, l2 = 52 * DegToRad, w2 = 0;
  const float x = std::sin(l1) * std::sin(l2) + std::cos(l1) * std::cos(l2) * std::cos(w2 - w1);
  const float d = ArcCos(x);
  const PathPointResult atTarget = PathPointHpf(l1, w1, l2, w2, d, 0);
  EXPECT_NEAR(atTarget.latitude, l2, 1e-3f);
  EXPECT_NEAR(atTarget.longitude, w2, 1e-3f);
  const PathPointResult atHome = PathPointHpf(l1, w1, l2, w2, d, d);
  EXPECT_NEAR(atHome.latitude, l1, 1e-3f);
  EXPECT_NEAR(atHome.longitude, w1, 1e-3f);
  const PathPointResult lufHome = PathPointLuf(l1, w1, l2, w2, d, d);
  EXPECT_NEAR(lufHome.latitude, l1, 1e-3f);
  EXPECT_NEAR(lufHome.longitude, w1, 1e-3f);
}

}  // namespace
}  // namespace quivora
