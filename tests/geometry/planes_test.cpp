/*
 * Checks the plane helpers on planes held as a normal and d, where n·p + d is zero on the plane
 * and PlaneEval returns that signed value elsewhere. The builders take three points, a point and a
 * normal, or the largest triangle of a point list. On degenerate input they must report failure
 * and leave their output untouched, which the tests check by pre-filling the output with a
 * sentinel. Line and three-plane intersections, projections, points on a plane and the in-plane
 * and view-up axes are checked on hand-worked cases, in float and double forms where both exist.
 */
#include "geometry/planes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry_test_support.h"

namespace tessane {
namespace {

// Values written into outputs before a call that must fail, so the test can see the output was not
// written.
const TPlane4f kSentinelPlane{7.0f, 7.0f, 7.0f, 7.0f};
const TV3f kSentinel{7.0f, 7.0f, 7.0f};

TEST(PlaneFrom3Points, BuildsAUnitNormalFollowingTheWinding) {
  TPlane4f plane;
  ASSERT_TRUE(PlaneFrom3Points({0, 0, 2}, {3, 0, 2}, {0, 5, 2}, plane));
  // The plane z = 2 has normal +Z and d = -2, since 1*2 - 2 = 0.
  EXPECT_EQ(plane, (TPlane4f{0, 0, 1, -2}));  // counter-clockwise seen from above: +Z
  ASSERT_TRUE(PlaneFrom3Points({0, 0, 2}, {0, 5, 2}, {3, 0, 2}, plane));
  // Swapping the last two points reverses the winding, which negates both the normal and d.
  EXPECT_EQ(plane, (TPlane4f{0, 0, -1, 2}));

  const TV3f a{1, 2, 3}, b{4, -1, 0.5f}, c{-2, 0.25f, 7};
  ASSERT_TRUE(PlaneFrom3Points(a, b, c, plane));
  EXPECT_NEAR(Length(plane.Normal()), 1.0, 1e-6);
  for (const TV3f& p : {a, b, c}) EXPECT_NEAR(PlaneEval(plane, p), 0.0f, 1e-5f);
}

TEST(PlaneFrom3Points, FailsOnCoincidentOrCollinearPointsAndLeavesThePlane) {
  // The rows are a repeated point, three points on one line through (1,2,3), and one point given
  // three times; no normal can be formed from any of them.
  const TV3f cases[][3] = {
      {{1, 1, 1}, {1, 1, 1}, {2, 3, 4}},
      {{0, 0, 0}, {1, 2, 3}, {2, 4, 6}},
      {{5, 5, 5}, {5, 5, 5}, {5, 5, 5}},
  };
  for (const auto& c : cases) {
    TPlane4f plane = kSentinelPlane;
    EXPECT_FALSE(PlaneFrom3Points(c[0], c[1], c[2], plane));
    EXPECT_EQ(plane, kSentinelPlane);
  }
}

TEST(PlaneFromPointNormal, OffsetAndShiftMoveThePlaneAlongItsNormal) {
  const TV3f p{1, 2, 3}, n{0, 0.6f, 0.8f};
  const TPlane4f through = PlaneFromPointNormal(p, n);
  EXPECT_NEAR(PlaneEval(through, p), 0.0f, 1e-6f);

  const TPlane4f moved = PlaneFromPointNormal(p, n, 0.5f);
  EXPECT_EQ(moved.Normal(), n);
  EXPECT_NEAR(PlaneEval(moved, p + n * 0.5f), 0.0f, 1e-6f);
  // With n·p = 0.6*2 + 0.8*3 = 3.6, the plane through p has d = -3.6 and the offset plane has d =
  // -4.1, so p evaluates to -0.5.
  EXPECT_NEAR(PlaneEval(moved, p), -0.5f, 1e-6f);

  const TPlane4f shifted = PlaneShift(through, 0.5f);
  EXPECT_EQ(shifted.Normal(), n);
  EXPECT_NEAR(shifted.d, moved.d, 1e-6f);
  EXPECT_EQ(through, PlaneFromPointNormal(p, n));  // the copying form leaves its input

  TPlane4f inPlace = through;
  PlaneShiftInPlace(inPlace, 0.5f);
  EXPECT_EQ(inPlace, shifted);
  // Shifting back by the same amount restores d only within rounding, hence the tolerance.
  PlaneShiftInPlace(inPlace, -0.5f);
  EXPECT_NEAR(inPlace.d, through.d, 1e-6f);
}

TEST(PointOnPlane, PicksTheFirstAxisTheNormalIsNotParallelTo) {
  struct Case {
    TPlane4f plane;
    TV3f expected;
  };
  // The expected points show the axes tried in the order z, y, x. The point lies on the first axis
  // whose normal component is non-zero, at -d over that component. In the second row this gives
  // -4/0.8 = -5 on z, although x is also non-zero.
  const Case cases[] = {
      {{0, 0, 1, -2}, {0, 0, 2}},
      {{0.6f, 0, 0.8f, 4}, {0, 0, -5}},
      {{0.6f, 0.8f, 0, 4}, {0, -5, 0}},
      {{-1, 0, 0, 3}, {3, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.plane));
    EXPECT_TRUE(Near(PointOnPlane(c.plane), c.expected, 1e-6));
    const TV3d d = PointOnPlaneD(c.plane);
    EXPECT_TRUE(Near(ToFloat(d), c.expected, 1e-6));
  }
}

TEST(ProjectPointToPlane, AllFormsGiveTheSameFootOnThePlane) {
  TPlane4f plane;
  ASSERT_TRUE(PlaneFrom3Points({0, 0, 1}, {1, 0, 1.5f}, {0, 1, 1}, plane));
  const TV3f p{0.3f, -2.0f, 4.0f};
  const TV3f foot = ProjectPointToPlane(p, plane);
  EXPECT_NEAR(PlaneEval(plane, foot), 0.0f, 1e-6f);
  // P - foot runs along the normal.
  EXPECT_TRUE(Near(Cross(p - foot, plane.Normal()), {0, 0, 0}, 1e-6));

  TV3f inPlace = p;
  ProjectPointToPlaneInPlace(inPlace, plane);
  EXPECT_TRUE(Near(inPlace, foot, 1e-6));
  // The overload taking a point on the plane and a normal, here (0,0,1) and the plane's own
  // normal, must find the same foot.
  EXPECT_TRUE(Near(ProjectPointToPlane(p, TV3f{0, 0, 1}, plane.Normal()), foot, 1e-6));
}

TEST(IntersectLinePlane, ReportsTheHitAndWhetherItLiesAhead) {
  const TV3f q{0, 0, 2}, n{0, 0, 1};
  TV3f hit;
  bool inFront = false;
  // The direction need not be unit length: from z = 0, steps of 0.5 reach z = 2 at parameter 4,
  // which lies ahead of the line's origin.
  ASSERT_TRUE(IntersectLinePlane({1, 1, 0}, {0, 0, 0.5f}, q, n, hit, inFront));
  EXPECT_TRUE(Near(hit, {1, 1, 2}, 1e-6));
  EXPECT_TRUE(inFront);

  ASSERT_TRUE(IntersectLinePlane({1, 1, 5}, {0, 1, 1}, q, n, hit, inFront));
  // From z = 5 along (0,1,1), the plane is reached at parameter -3, which gives y = 1 - 3 = -2.
  EXPECT_TRUE(Near(hit, {1, -2, 2}, 1e-6));
  EXPECT_FALSE(inFront);  // behind the origin of the line

  hit = kSentinel;
  inFront = true;
  // A direction lying in the plane has no single hit, so the call fails and writes neither output.
  EXPECT_FALSE(IntersectLinePlane({1, 1, 0}, {1, 2, 0}, q, n, hit, inFront));  // along the plane
  EXPECT_EQ(hit, kSentinel);
  EXPECT_TRUE(inFront);
}

TEST(IntersectLinePlaneEq, MeetsAPlaneGivenByItsEquation) {
  TPlane4f plane;
  ASSERT_TRUE(PlaneFrom3Points({0, 0, 1}, {1, 0, 2}, {0, 1, 1}, plane));  // z = x + 1
  TV3f hit;
  bool inFront = false;
  ASSERT_TRUE(IntersectLinePlaneEq({3, 7, 0}, {0, 0, 1}, plane, hit, inFront));
  EXPECT_TRUE(Near(hit, {3, 7, 4}, 1e-5));
  EXPECT_TRUE(inFront);

  hit = kSentinel;
  // The direction (1,0,1) runs along z = x + 1, so there is no hit; this call uses the form
  // without the ahead flag.
  EXPECT_FALSE(IntersectLinePlaneEq({3, 7, 0}, {1, 0, 1}, plane, hit));
  EXPECT_EQ(hit, kSentinel);
}

TEST(Intersect3Planes, SolvesTheCommonPointOrFailsForParallelPlanes) {
  TV3f point;
  // The three axis planes x = 1, y = 2 and z = 3 meet exactly at (1,2,3).
  ASSERT_TRUE(Intersect3Planes({1, 0, 0, -1}, {0, 1, 0, -2}, {0, 0, 1, -3}, point));
  EXPECT_EQ(point, (TV3f{1, 2, 3}));

  // Tilted planes through a point far from the origin.
  const TV3f target{1234.5f, -987.25f, 33.0f};
  const TV3f normals[3] = {Normalize(TV3f{1, 1, 0}), Normalize(TV3f{0, 1, 1}),
                           Normalize(TV3f{1, -2, 0.5f})};
  TPlane4f planes[3];
  for (int i = 0; i < 3; ++i) planes[i] = PlaneFromPointNormal(target, normals[i]);
  ASSERT_TRUE(Intersect3Planes(planes[0], planes[1], planes[2], point));
  // Coordinates in the thousands carry float rounding, so this tolerance is wider than elsewhere.
  EXPECT_TRUE(Near(point, target, 2e-3));

  point = kSentinel;
  // The first two planes, z = 0 and z = 1, are parallel, so there is no common point and the
  // output keeps its sentinel.
  EXPECT_FALSE(Intersect3Planes({0, 0, 1, 0}, {0, 0, 1, -1}, {1, 0, 0, 0}, point));
  EXPECT_EQ(point, kSentinel);
}

TEST(PlaneAxisX, IsHorizontalAndPerpendicularToTheNormal) {
  struct Case {
    TV3f normal, expected;
  };
  // For sloped normals, the expected axes equal Z cross the normal, normalized; for example
  // (0,0,1) x (1,0,0) = (0,1,0). Normals straight up or down get +X or -X instead of a zero cross
  // product. This includes the near-vertical and non-unit normals.
  const Case cases[] = {
      {{0, 0, 1}, {1, 0, 0}},
      {{0, 0, -1}, {-1, 0, 0}},
      {{1, 0, 0}, {0, 1, 0}},
      {{0, -1, 0}, {1, 0, 0}},
      {Normalize(TV3f{1e-4f, 0, 1}), {1, 0, 0}},  // within 1e-5 of straight up
      {Normalize(TV3f{0, 0.01f, 1}), {-1, 0, 0}},
      {{0, 0, 0.5f}, {1, 0, 0}},  // vertical but not of unit length: no zero axis
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.normal));
    EXPECT_TRUE(Near(PlaneAxisX(c.normal), c.expected, 1e-6));
  }
}

using ViewUpForTest = PickToleranceTest;

TEST_F(ViewUpForTest, FollowsTheSteepnessOfTheView) {
  struct Case {
    TV3f view, expected;
  };
  // Level and nearly level views expect an up near +Z; the last row is +Z with its share along the
  // view removed and then renormalized. Views along Z and at 45 degrees expect plus or minus Y
  // instead.
  const Case cases[] = {
      {{0, 0, 1}, {0, 1, 0}},
      {{0, 0, -1}, {0, -1, 0}},
      {Normalize(TV3f{0, 1, 1}), {0, -1, 0}},
      {{0, 1, 0}, {0, 0, 1}},
      {{1, 0, 0}, {0, 0, 1}},
      {{0, 1, 1e-5f}, Normalize(TV3f{0, -1e-5f, 1})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.view));
    const TV3f up = ViewUpFor(c.view);
    EXPECT_TRUE(Near(up, c.expected, 1e-6));
    EXPECT_NEAR(Length(up), 1.0, 1e-6);
  }
}

TEST(AnyPerpendicular, IsPerpendicularForEveryNonZeroVector) {
  const TV3f cases[] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 3, -2}, {2, 5, 7}, {-1, 0, 4}};
  for (const TV3f& n : cases) {
    SCOPED_TRACE(::testing::PrintToString(n));
    const TV3f p = AnyPerpendicular(n);
    EXPECT_FALSE(IsExactZero(p));
    EXPECT_NEAR(Dot(p, n), 0.0, 1e-6);
  }
  // Along +Z the perpendicular is exactly (0,1,0), and the zero vector gives the zero vector back
  // rather than failing.
  EXPECT_EQ(AnyPerpendicular({0, 0, 1}), (TV3f{0, 1, 0}));
  EXPECT_EQ(AnyPerpendicular({0, 0, 0}), (TV3f{0, 0, 0}));
}

TEST(FitPlaneLargestTriangle, UsesTheLargestTriangleInListOrder) {
  const TV3f p[] = {
      {0, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0},  // a small triangle in z = 0 first
      {4, 0, 1}, {0, 4, 1},                   // with p[0] the largest triangle, tilted
  };
  TV3fPArray points;
  // This overload takes pointers into p; the square cases below use the overload taking the points
  // themselves.
  for (const TV3f& q : p) points.push_back(&q);
  TPlane4f plane;
  ASSERT_TRUE(FitPlaneLargestTriangle(points, plane));
  TPlane4f expected;
  ASSERT_TRUE(PlaneFrom3Points(p[0], p[3], p[4], expected));
  EXPECT_EQ(plane, expected);

  // Equal areas: the first triple wins, and its winding gives the normal's sense.
  const TV3fArray square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  ASSERT_TRUE(FitPlaneLargestTriangle(square, plane));
  EXPECT_EQ(plane, (TPlane4f{0, 0, 1, 0}));
  const TV3fArray reversed = {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}};
  ASSERT_TRUE(FitPlaneLargestTriangle(reversed, plane));
  EXPECT_EQ(plane, (TPlane4f{0, 0, -1, 0}));
}

TEST(FitPlaneLargestTriangle, FailsWithoutATriangleAndLeavesThePlane) {
  // The rows are no points, two points, four points on one line, and three equal points; none of
  // them holds a triangle of non-zero area.
  const TV3fArray cases[] = {
      {},
      {{1, 2, 3}, {4, 5, 6}},
      {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {-3, -3, -3}},
      {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
  };
  for (const TV3fArray& points : cases) {
    TPlane4f plane = kSentinelPlane;
    EXPECT_FALSE(FitPlaneLargestTriangle(points, plane));
    EXPECT_EQ(plane, kSentinelPlane);
  }
}

}  // namespace
}  // namespace tessane
