/*
 * Checks the shape helpers: circumcentres of three points, alone or in a given plane, regular
 * polygons built around an axis, moving 2D point sets to the origin, and reversing the winding of
 * index groups. Failure cases seed the output with a marker and check it afterwards, so each
 * helper must write its output only on success. Results that involve rotation or projection are
 * compared within tolerances, while pure shifts and index swaps are compared exactly.
 */
#include "geometry/shapes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/planes.h"
#include "geometry_test_support.h"

namespace tessane {
namespace {

// Marker output: a failing call must leave it unchanged.
const TV3f kSentinel{7.0f, 7.0f, 7.0f};

TEST(Circumcentre, IsEquidistantFromThePointsInTheirPlane) {
  const TV3f a{1, 0, 2}, b{0, 1, 2}, c{-1, 0, 2};
  TV3f centre;
  ASSERT_TRUE(Circumcentre(a, b, c, centre));
  // The three points lie on the unit circle around (0, 0, 2) in the plane z = 2.
  EXPECT_TRUE(Near(centre, {0, 0, 2}, 1e-6));

  // A tilted, scalene triangle.
  const TV3f p{0.3f, -1.2f, 4}, q{2.5f, 0.7f, 3.1f}, r{-0.4f, 1.9f, 5.5f};
  ASSERT_TRUE(Circumcentre(p, q, r, centre));
  // For a tilted scalene triangle the test checks the defining properties instead of fixed
  // numbers: equal distances to all three points, and a centre lying in their plane.
  const double d = Length(centre - p);
  EXPECT_NEAR(Length(centre - q), d, 1e-5);
  EXPECT_NEAR(Length(centre - r), d, 1e-5);
  TPlane4f plane;
  ASSERT_TRUE(PlaneFrom3Points(p, q, r, plane));
  EXPECT_NEAR(PlaneEval(plane, centre), 0.0f, 1e-5f);
}

TEST(Circumcentre, UsesAGivenPlane) {
  // The drawing plane z = 0; the circle's centre lies in it.
  TV3f centre;
  ASSERT_TRUE(Circumcentre({2, 0, 0}, {0, 2, 0}, {-2, 0, 0}, TPlane4f{0, 0, 1, 0}, centre));
  EXPECT_TRUE(Near(centre, {0, 0, 0}, 1e-6));
}

TEST(Circumcentre, FailsOnEqualOrCollinearPointsAndLeavesTheCentre) {
  const TV3f cases[][3] = {
      {{1, 1, 0}, {1, 1, 0}, {3, 0, 0}},
      {{1, 1, 0}, {3, 0, 0}, {1, 1, 0}},
      {{0, 0, 0}, {1, 1, 1}, {3, 3, 3}},  // distinct but on one line
      {{0, 0, 0}, {0.1f, 0.1f, 0}, {0.3f, 0.3f, 0}},
  };
  // Coincident points in any position, and distinct points on one line at any scale, must fail for
  // both overloads.
  for (const auto& c : cases) {
    TV3f centre = kSentinel;
    EXPECT_FALSE(Circumcentre(c[0], c[1], c[2], centre));
    EXPECT_EQ(centre, kSentinel);
    EXPECT_FALSE(Circumcentre(c[0], c[1], c[2], TPlane4f{0, 0, 1, 0}, centre));
    EXPECT_EQ(centre, kSentinel);
  }
}

TEST(RegularPolygon, StartsFromAnyPerpendicularAndTurnsCounterClockwise) {
  TV4farray points;
  // With no start point, the test expects the first corner on +y for the +z axis, then quarter
  // turns counter-clockwise seen from +z, with w set to 1 on each corner.
  ASSERT_TRUE(RegularPolygon(4, {0, 0, 0}, {0, 0, 1}, nullptr, 1.0f, points));
  ASSERT_EQ(points.size(), 4u);
  const TV4f expected[] = {{0, 1, 0, 1}, {-1, 0, 0, 1}, {0, -1, 0, 1}, {1, 0, 0, 1}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(Near(TV3f{points[i].x, points[i].y, points[i].z},
                     {expected[i].x, expected[i].y, expected[i].z}, 1e-6));
    EXPECT_EQ(points[i].w, 1.0f);
  }
}

TEST(RegularPolygon, FollowsTheStartPointAroundATiltedAxis) {
  const TV3f o{1, 2, 3}, axis = Normalize(TV3f{1, 1, 1});
  // Only the direction to the start point counts: the first corner lies along it at the radius 2,
  // not at its distance 5.
  const TV3f start = o + Normalize(TV3f{1, -1, 0}) * 5.0f;  // 5 away; the radius decides
  TV4farray points;
  ASSERT_TRUE(RegularPolygon(7, o, axis, &start, 2.0f, points));
  ASSERT_EQ(points.size(), 7u);
  EXPECT_TRUE(Near({points[0].x, points[0].y, points[0].z}, o + Normalize(start - o) * 2.0f, 1e-5));
  for (std::size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(i);
    const TV3f p{points[i].x, points[i].y, points[i].z};
    const TV3f pn{points[(i + 1) % 7].x, points[(i + 1) % 7].y, points[(i + 1) % 7].z};
    EXPECT_NEAR(Length(p - o), 2.0, 1e-5);
    EXPECT_NEAR(Dot(p - o, axis), 0.0, 1e-5);
    // Each step turns by 2*pi/7 counter-clockwise about the axis.
    const TV3f turn = Cross(p - o, pn - o);
    // For two radius-2 vectors 2*pi/7 apart, the cross product's component along the axis is 2 * 2
    // * sin(2*pi/7), positive for a counter-clockwise turn.
    EXPECT_NEAR(Dot(turn, axis), 4.0 * std::sin(2.0 * 3.14159265358979 / 7), 1e-4);
  }
}

TEST(RegularPolygon, FailsWithoutAPolygonAndLeavesTheArray) {
  const TV3f o{0, 0, 0}, z{0, 0, 1};
  struct Case {
    const char* name;
    int n;
    TV3f axis;
    const TV3f* start;
  };
  // Fewer than three corners, more than 255, a zero axis or a start point on the centre must all
  // fail.
  const Case cases[] = {
      {"two corners", 2, z, nullptr},        {"no corners", 0, z, nullptr},
      {"more than a byte", 256, z, nullptr}, {"zero axis", 5, {0, 0, 0}, nullptr},
      {"start on the centre", 5, z, &o},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TV4farray points = {{9, 9, 9, 9}};
    EXPECT_FALSE(RegularPolygon(c.n, o, c.axis, c.start, 1.0f, points));
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0], (TV4f{9, 9, 9, 9}));
  }
  TV4farray points;
  // 255 corners is the largest count accepted.
  EXPECT_TRUE(RegularPolygon(255, o, z, nullptr, 1.0f, points));
  EXPECT_EQ(points.size(), 255u);
}

TEST(NormalizeToOrigin2, MovesTheBoxToTheOriginAndReturnsItsLargerSide) {
  TV2fArray points = {{2, 5}, {4, 3}, {3, 9}};
  // The box spans x 2..4 and y 3..9, so every point shifts by (-2, -3) and the larger side is 6.
  EXPECT_EQ(NormalizeToOrigin2(points), 6.0f);
  EXPECT_EQ(points, (TV2fArray{{0, 2}, {2, 0}, {1, 6}}));

  TV2fArray atOrigin = {{0, 0}, {-0.0f, 3}, {8, 1}};
  // Points already at the origin keep their values; the larger side is the x extent 8.
  EXPECT_EQ(NormalizeToOrigin2(atOrigin), 8.0f);
  EXPECT_EQ(atOrigin, (TV2fArray{{0, 0}, {0, 3}, {8, 1}}));

  TV2fArray none;
  // An empty array has no box and gives 0.
  EXPECT_EQ(NormalizeToOrigin2(none), 0.0f);
}

TEST(NormalizeToOrigin2, SeveralArraysShareOneBox) {
  std::vector<TV2fArray> arrays = {{{-1, 2}, {1, 2}}, {}, {{0, -3}}};
  // One box is taken over all arrays together: x -1..1, y -3..2, so every point shifts by (1, 3)
  // and the larger side is 5; empty arrays are passed over.
  EXPECT_EQ(NormalizeToOrigin2(arrays), 5.0f);
  EXPECT_EQ(arrays[0], (TV2fArray{{0, 5}, {2, 5}}));
  EXPECT_TRUE(arrays[1].empty());
  EXPECT_EQ(arrays[2], (TV2fArray{{1, 0}}));
  std::vector<TV2fArray> empty(2);
  EXPECT_EQ(NormalizeToOrigin2(empty), 0.0f);
}

TEST(FlipWinding, SwapsWithinEachCompleteGroup) {
  TIntegerArray triangles = {0, 1, 2, 3, 4, 5, 6, 7};
  // Within each group of 3 the first index stays and the rest reverse; the trailing 6, 7 form no
  // complete group and are left as they are.
  FlipWinding(triangles, 3);
  EXPECT_EQ(triangles, (TIntegerArray{0, 2, 1, 3, 5, 4, 6, 7}));

  TIntegerArray quads = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  FlipWinding(quads, 4);
  EXPECT_EQ(quads, (TIntegerArray{0, 3, 2, 1, 4, 7, 6, 5, 8}));

  TIntegerArray other = {0, 1, 2, 3, 4};
  // With a group size of 5 the array is expected back unchanged.
  FlipWinding(other, 5);
  EXPECT_EQ(other, (TIntegerArray{0, 1, 2, 3, 4}));
}

}  // namespace
}  // namespace tessane
