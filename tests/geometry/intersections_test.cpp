/*
 * Checks the 3D intersection helpers against exact points: closest points of two lines, segment
 * against segment with and without the ends, a point on a segment, vector projection, a ray or
 * segment against a triangle, snapping a point into a triangle, the tangent at a line node and the
 * corner offset along a bisector. Every failing call is expected to leave its output arguments as
 * they were, which the tests see by presetting them to kSentinel. Tests whose answers depend on
 * the global pick tolerance run under PickToleranceTest, so each starts from the initial value.
 */
#include "geometry/intersections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "geometry_test_support.h"

namespace tessane {
namespace {

// No expected result equals this point, so an output still holding it shows the function did not
// write it.
const TV3f kSentinel{7.0f, 7.0f, 7.0f};

TEST(ClosestPointsOfLines, FindsTheFeetOfTheCommonPerpendicular) {
  TV3f c1, c2;
  // Each line is a point and a direction: the x axis, and the line through (2, 1, -3) along z;
  // their common perpendicular runs along y from (2, 0, 0) to (2, 1, 0).
  ASSERT_TRUE(ClosestPointsOfLines({0, 0, 0}, {1, 0, 0}, {2, 1, -3}, {0, 0, 2}, c1, c2));
  EXPECT_TRUE(Near(c1, {2, 0, 0}, 1e-6));
  EXPECT_TRUE(Near(c2, {2, 1, 0}, 1e-6));
  TV3f only;
  // The overload with one output gives only the foot on the first line.
  ASSERT_TRUE(ClosestPointsOfLines({0, 0, 0}, {1, 0, 0}, {2, 1, -3}, {0, 0, 2}, only));
  EXPECT_EQ(only, c1);

  c1 = c2 = kSentinel;
  // The directions (1, 2, 3) and (-2, -4, -6) are parallel, so no single pair of feet exists.
  EXPECT_FALSE(ClosestPointsOfLines({0, 0, 0}, {1, 2, 3}, {5, 0, 0}, {-2, -4, -6}, c1, c2));
  EXPECT_EQ(c1, kSentinel);
  EXPECT_EQ(c2, kSentinel);
}

// withEnds and withoutEnds are the expected results for includeEnds true and false; hit is
// compared only when the expected result is true.
struct SegmentCase {
  const char* name;
  TV3f p0, p1, q0, q1;
  bool withEnds, withoutEnds;
  TV3f hit;  // expected when withEnds
};

// Lets a failure message name the case instead of printing its bytes.
void PrintTo(const SegmentCase& c, std::ostream* os) { *os << c.name; }

class IntersectSegments3DTest : public PickToleranceTest,
                                public ::testing::WithParamInterface<SegmentCase> {};

TEST_P(IntersectSegments3DTest, MeetsWhereTheClosestPointsCoincide) {
  const SegmentCase& c = GetParam();
  for (bool includeEnds : {true, false}) {
    SCOPED_TRACE(includeEnds ? "ends included" : "ends excluded");
    const bool expected = includeEnds ? c.withEnds : c.withoutEnds;
    TV3f hit = kSentinel;
    // Each case runs once with the ends counted and once without, since touching at an end only
    // counts in the first run.
    EXPECT_EQ(IntersectSegments3D(includeEnds, c.p0, c.p1, c.q0, c.q1, hit), expected);
    if (expected) {
      EXPECT_TRUE(Near(hit, c.hit, 1e-6));
    } else {
      EXPECT_EQ(hit, kSentinel);
    }
  }
}

// Taken together, the cases say this: shared ends, ends on an interior, collinear overlaps and
// zero-length segments meet only with ends included; skew segments 1e-4 apart fail while 3e-5
// apart still meet, with the hit on the first segment; and the same rules hold for millimetre
// segments and far from the origin.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntersectSegments3DTest,
    ::testing::Values(
        SegmentCase{"Crossing", {0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, true, true, {1, 1, 0}},
        SegmentCase{
            "SharedEnd", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, true, false, {1, 0, 0}},
        SegmentCase{
            "EndOnInterior", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 1, 0}, true, false, {1, 0, 0}},
        SegmentCase{
            "InteriorOnEnd", {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {2, 0, 0}, true, false, {1, 0, 0}},
        SegmentCase{"SkewBeyondTolerance",
                    {0, 0, 0},
                    {2, 2, 0},
                    {0, 2, 1e-4f},
                    {2, 0, 1e-4f},
                    false,
                    false,
                    {}},
        // Within the tolerance: the hit lies on the first segment, not halfway.
        SegmentCase{"SkewWithinTolerance",
                    {0, 0, 0},
                    {2, 2, 0},
                    {0, 2, 3e-5f},
                    {2, 0, 3e-5f},
                    true,
                    true,
                    {1, 1, 0}},
        SegmentCase{
            "MissingEachOther", {0, 0, 0}, {1, 1, 0}, {3, 0, 0}, {2, 1, 0}, false, false, {}},
        // Collinear overlap goes through the parallel branch: the first segment's start is the
        // candidate.
        SegmentCase{"CollinearOverlap",
                    {0, 0, 0},
                    {2, 0, 0},
                    {-1, 0, 0},
                    {1, 0, 0},
                    true,
                    false,
                    {0, 0, 0}},
        SegmentCase{"CollinearOverlapFromOutside",
                    {-1, 0, 0},
                    {1, 0, 0},
                    {0, 0, 0},
                    {2, 0, 0},
                    true,
                    false,
                    {0, 0, 0}},
        SegmentCase{"ParallelApart", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, false, false, {}},
        // Millimetre segments: the thresholds scale with the segment lengths.
        SegmentCase{"MillimetreCrossing",
                    {1, 1, 0},
                    {1.002f, 1.002f, 0},
                    {1, 1.002f, 0},
                    {1.002f, 1, 0},
                    true,
                    true,
                    {1.001f, 1.001f, 0}},
        SegmentCase{"SubMillimetreCrossing",
                    {0, 0, 0.5f},
                    {0.0004f, 0.0002f, 0.5f},
                    {0.0002f, -0.0001f, 0.5f},
                    {0.0002f, 0.0003f, 0.5f},
                    true,
                    true,
                    {0.0002f, 0.0001f, 0.5f}},
        SegmentCase{"MillimetreSkew",
                    {1, 1, 0},
                    {1.002f, 1.002f, 0},
                    {1, 1.002f, 1e-4f},
                    {1.002f, 1, 1e-4f},
                    false,
                    false,
                    {}},
        SegmentCase{"LongCrossingFarOut",
                    {1000, 1000, 3},
                    {1100, 1100, 3},
                    {1000, 1100, 3},
                    {1100, 1000, 3},
                    true,
                    true,
                    {1050, 1050, 3}},
        // Zero-length segments are handled as points, without dividing by zero.
        SegmentCase{"PointOnSegment",
                    {0.5f, 0, 0},
                    {0.5f, 0, 0},
                    {0, 0, 0},
                    {1, 0, 0},
                    true,
                    false,
                    {0.5f, 0, 0}},
        SegmentCase{
            "TwoEqualPoints", {2, 3, 4}, {2, 3, 4}, {2, 3, 4}, {2, 3, 4}, true, false, {2, 3, 4}}),
    [](const ::testing::TestParamInfo<SegmentCase>& param) {
      // gtest builds each test's name from this string, so a case name may hold only letters,
      // digits and underscores.
      return std::string(param.param.name);
    });

class PointOnSegmentTest : public PickToleranceTest {};

// Points within a small distance beside the segment count, 3e-5 off passes and 1e-4 off fails, but
// the end points themselves and any zero-length segment never do.
TEST_F(PointOnSegmentTest, AcceptsPointsStrictlyInsideAndNearTheSegment) {
  struct Case {
    const char* name;
    TV3f x, a, b;
    bool expected;
  };
  const Case cases[] = {
      {"middle of a 45 degree diagonal", {0.5f, 0.5f, 0}, {0, 0, 0}, {1, 1, 0}, true},
      {"start", {0, 0, 0}, {0, 0, 0}, {1, 1, 0}, false},
      {"end", {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, false},
      {"beyond the end", {1.5f, 1.5f, 0}, {0, 0, 0}, {1, 1, 0}, false},
      {"just beside", {0.5f, 0.50003f, 0}, {0, 0, 0}, {1, 1, 0}, true},
      {"too far beside", {0.5f, 0.5001f, 0}, {0, 0, 0}, {1, 1, 0}, false},
      {"above a vertical segment", {0, 0, 1}, {0, 0, 2}, {0, 0, 0}, true},
      {"off a vertical segment", {0.001f, 0, 1}, {0, 0, 2}, {0, 0, 0}, false},
      {"zero-length segment", {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, false},
      // x is dominant on equal extents: x is inside even though y is a hair beyond B.
      {"near the end on the first dominant axis",
       {0.99999f, 1.00001f, 0},
       {0, 0, 0},
       {1, 1, 0},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PointOnSegment(c.x, c.a, c.b), c.expected);
  }
}

// With two axis indices only those coordinates are compared: (1, 0.5, -7) lies halfway along (0,
// 0, 0) to (2, 1, 5) in x and y but not in x and z, while (1, -7, 2.5) lies halfway in x and z.
TEST_F(PointOnSegmentTest, AxisPairIgnoresTheThirdCoordinateAndPrefersTheSecondAxisOnTies) {
  const TV3f a{0, 0, 0}, b{2, 1, 5};
  EXPECT_TRUE(PointOnSegment({1, 0.5f, -7}, a, b, 0, 1));
  EXPECT_FALSE(PointOnSegment({1, 0.5f, -7}, a, b, 0, 2));
  EXPECT_TRUE(PointOnSegment({1, -7, 2.5f}, a, b, 0, 2));

  const TV3f x{0.99999f, 1.00001f, 0}, c{1, 1, 0};
  // When both axes span the same extent, the second index picks the coordinate whose range is
  // tested.
  EXPECT_FALSE(PointOnSegment(x, a, c, 0, 1));  // y decides the range and is beyond C
  EXPECT_TRUE(PointOnSegment(x, a, c, 1, 0));   // x decides

  // Equal indices or indices outside 0..2 make the call fail.
  const std::pair<int, int> badPairs[] = {{0, 0}, {2, 2}, {-1, 1}, {0, 3}, {3, 1}};
  for (const auto& [i, j] : badPairs) {
    SCOPED_TRACE(::testing::Message() << i << ", " << j);
    EXPECT_FALSE(PointOnSegment({1, 0.5f, 2.5f}, a, b, i, j));
  }
}

TEST(ProjectVector, KeepsTheComponentAlongTheSecondVector) {
  TV3f a{2, 3, 4};
  // a is replaced by its projection onto the second vector; for (1, 2, 0) onto (1, 1, 0) the dot 3
  // over the squared length 2 gives 1.5 times (1, 1, 0).
  ProjectVector(a, {0, 0, 2});
  EXPECT_EQ(a, (TV3f{0, 0, 4}));
  a = {1, 2, 0};
  ProjectVector(a, {1, 1, 0});
  EXPECT_TRUE(Near(a, {1.5f, 1.5f, 0}, 1e-6));
  a = {2, 3, 4};
  // A zero second vector leaves a unchanged instead of dividing by zero.
  ProjectVector(a, {0, 0, 0});
  EXPECT_EQ(a, (TV3f{2, 3, 4}));
}

// Triangle in z = 0 whose front face (V2 - V0) x (V1 - V0) looks up.
const TV3f kV0{0, 0, 0}, kV1{0, 1, 0}, kV2{1, 0, 0};

// The ray direction need not be unit: (0, 0, -5) still hits at z 0. From below, the one-sided test
// misses, while the two-sided one hits and still reports the front normal (0, 0, 1).
TEST(RayTriangle, HitsOnlyTheFrontFaceTwoSidedHitsBoth) {
  EXPECT_EQ(TriangleNormalRaw(kV0, kV1, kV2), (TV3f{0, 0, 1}));
  TV3f hit, normal;
  ASSERT_TRUE(RayTriangle({0.25f, 0.25f, 1}, {0, 0, -5}, kV0, kV1, kV2, hit, normal));
  EXPECT_TRUE(Near(hit, {0.25f, 0.25f, 0}, 1e-6));
  EXPECT_EQ(normal, (TV3f{0, 0, 1}));

  hit = normal = kSentinel;
  EXPECT_FALSE(RayTriangle({0.25f, 0.25f, -1}, {0, 0, 1}, kV0, kV1, kV2, hit, normal));
  EXPECT_EQ(hit, kSentinel);
  EXPECT_EQ(normal, kSentinel);
  ASSERT_TRUE(RayTriangle2Sided({0.25f, 0.25f, -1}, {0, 0, 1}, kV0, kV1, kV2, hit, normal));
  EXPECT_TRUE(Near(hit, {0.25f, 0.25f, 0}, 1e-6));
  EXPECT_EQ(normal, (TV3f{0, 0, 1}));
}

// These rays miss: one passes outside x + y <= 1, one points away from the plane, one runs in the
// plane, and one has no direction.
TEST(RayTriangle, MissesOutsideTheTriangleBehindTheOriginAndAlongTheFace) {
  struct Case {
    const char* name;
    TV3f o, d;
  };
  const Case cases[] = {
      {"outside", {0.6f, 0.6f, 1}, {0, 0, -1}},
      {"behind the origin", {0.25f, 0.25f, 1}, {0, 0, 1}},
      {"along the face", {-1, 0.25f, 0}, {1, 0, 0}},
      {"zero direction", {0.25f, 0.25f, 1}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TV3f hit = kSentinel, normal = kSentinel;
    EXPECT_FALSE(RayTriangle2Sided(c.o, c.d, kV0, kV1, kV2, hit, normal));
    EXPECT_EQ(hit, kSentinel);
  }
}

using SegmentTriangleTest = PickToleranceTest;

// The segment from z -1 to z 3 crosses the plane at z 0. An end only 1e-5 below the plane, or an
// end on it, does not count as lying on the other side.
TEST_F(SegmentTriangleTest, NeedsBothEndsClearlyOnOppositeSides) {
  TV3f hit, normal;
  ASSERT_TRUE(SegmentTriangle({0.25f, 0.25f, -1}, {0.25f, 0.25f, 3}, kV0, kV1, kV2, hit, normal));
  EXPECT_TRUE(Near(hit, {0.25f, 0.25f, 0}, 1e-6));
  EXPECT_EQ(normal, (TV3f{0, 0, 1}));

  struct Case {
    const char* name;
    TV3f p0, p1;
  };
  const Case cases[] = {
      {"ends within the tolerance of the plane", {0.25f, 0.25f, 1}, {0.25f, 0.25f, -1e-5f}},
      {"starts on the plane", {0.25f, 0.25f, 0}, {0.25f, 0.25f, -1}},
      {"both ends above", {0.25f, 0.25f, 1}, {0.3f, 0.2f, 0.5f}},
      {"crosses the plane outside the triangle", {2, 2, 1}, {2, 2, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hit = normal = kSentinel;
    EXPECT_FALSE(SegmentTriangle(c.p0, c.p1, kV0, kV1, kV2, hit, normal));
    EXPECT_EQ(hit, kSentinel);
    EXPECT_EQ(normal, kSentinel);
  }
}

// Points over the triangle within 0.005 of its plane, edges and corners included, are moved onto
// the plane, while 0.02 away is refused. For this corner order (C - A) x (B - A) points down,
// hence the normal (0, 0, -1).
TEST(PointInTriangleSnap, SnapsPointsOverTheTriangleAndCloseToItsPlane) {
  const TV3f a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0};
  struct Case {
    const char* name;
    TV3f x;
    bool expected;
    TV3f snapped;
  };
  const Case cases[] = {
      {"inside, 5 mm above", {0.25f, 0.25f, 0.005f}, true, {0.25f, 0.25f, 0}},
      {"inside, 5 mm below", {0.25f, 0.25f, -0.005f}, true, {0.25f, 0.25f, 0}},
      {"on an edge", {0.5f, 0.5f, 0}, true, {0.5f, 0.5f, 0}},
      {"on a corner", {1, 0, 0}, true, {1, 0, 0}},
      {"inside, 2 cm above", {0.25f, 0.25f, 0.02f}, false, {}},
      {"outside", {0.6f, 0.6f, 0}, false, {}},
      {"beyond a corner", {-0.1f, -0.1f, 0}, false, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TV3f x = k.x, normal = kSentinel;
    ASSERT_EQ(PointInTriangleSnap(x, a, b, c, normal), k.expected);
    if (k.expected) {
      EXPECT_TRUE(Near(x, k.snapped, 1e-7));
      EXPECT_EQ(normal, (TV3f{0, 0, -1}));  // normalize((C - A) x (B - A))
    } else {
      EXPECT_EQ(x, k.x);
      EXPECT_EQ(normal, kSentinel);
    }
  }
}

// Collinear or coincident corners enclose no area, so even a point on them is refused and the
// normal stays untouched.
TEST(PointInTriangleSnap, ATriangleWithoutAreaHoldsNothing) {
  TV3f x{0.5f, 0, 0}, normal = kSentinel;
  EXPECT_FALSE(PointInTriangleSnap(x, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, normal));
  EXPECT_FALSE(PointInTriangleSnap(x, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, normal));
  EXPECT_EQ(normal, kSentinel);
}

// At a start (no previous node) or an end (no next node) the tangent is the unit direction of the
// one segment, and incoming equals it. Between them incoming is the raw node minus previous, and
// the tangent is the normalised sum of the unit in and out directions: (1, 0) + (0, 1) gives (h,
// h).
TEST(NodeTangent, GivesTheDirectionAtEndsAndTheBisectorBetween) {
  const TV3f o{0, 0, 0}, x2{2, 0, 0}, y3{0, 3, 0}, corner{2, 2, 0};
  TV3f incoming, tangent;
  ASSERT_TRUE(NodeTangent(nullptr, o, &x2, incoming, tangent));
  EXPECT_EQ(tangent, (TV3f{1, 0, 0}));
  EXPECT_EQ(incoming, tangent);

  ASSERT_TRUE(NodeTangent(&o, y3, nullptr, incoming, tangent));
  EXPECT_EQ(tangent, (TV3f{0, 1, 0}));
  EXPECT_EQ(incoming, tangent);

  ASSERT_TRUE(NodeTangent(&o, x2, &corner, incoming, tangent));
  EXPECT_EQ(incoming, (TV3f{2, 0, 0}));  // not normalized
  const float h = static_cast<float>(std::sqrt(0.5));
  EXPECT_TRUE(Near(tangent, {h, h, 0}, 1e-6));
}

// The tangent fails when a segment it needs has zero length, when going back the same way makes
// the two unit directions cancel, or when there are no neighbours.
TEST(NodeTangent, FailsOnZeroSegmentsReversalsAndMissingNeighbours) {
  const TV3f o{0, 0, 0}, x1{1, 0, 0};
  struct Case {
    const char* name;
    const TV3f* prev;
    const TV3f& node;
    const TV3f* next;
  };
  const Case cases[] = {
      {"start on its next node", nullptr, o, &o},
      {"end on its previous node", &x1, x1, nullptr},
      {"zero incoming segment", &o, o, &x1},
      {"zero outgoing segment", &o, x1, &x1},
      {"reversal", &o, x1, &o},
      {"no neighbours", nullptr, o, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TV3f incoming = kSentinel, tangent = kSentinel;
    EXPECT_FALSE(NodeTangent(c.prev, c.node, c.next, incoming, tangent));
    EXPECT_EQ(incoming, kSentinel);
    EXPECT_EQ(tangent, kSentinel);
  }
}

// For perpendicular x and y directions the point 0.3 from both lines is (0.3, 0.3), and the
// returned angle is the angle between the directions, pi / 2.
TEST(BisectorOffset, PlacesTheCornerOffsetAtDistanceSFromBothSides) {
  float angle = 0.0f;
  const TV3f right = BisectorOffset({1, 0, 0}, {0, 1, 0}, 0.3f, angle);
  EXPECT_TRUE(Near(right, {0.3f, 0.3f, 0}, 1e-6));
  EXPECT_NEAR(angle, std::numbers::pi / 2, 1e-6);
  // The overload without an angle uses the size of s only, so -0.3 gives the same point.
  EXPECT_TRUE(Near(BisectorOffset({1, 0, 0}, {0, 1, 0}, -0.3f), right, 1e-7));  // |s|

  const TV3f b = Normalize(TV3f{1, 1, 0});
  const TV3f v = BisectorOffset({1, 0, 0}, b, 0.1f, angle);
  EXPECT_NEAR(angle, std::numbers::pi / 4, 1e-6);
  // The offset point lies 0.1 from both directions' lines.
  EXPECT_NEAR(v.y, 0.1, 1e-6);
  // The distance of v from the line along unit b is |v x b|, so with y equal to 0.1 the point is
  // 0.1 from both lines at 45 degrees.
  EXPECT_NEAR(Length(Cross(v, b)), 0.1, 1e-6);
}

}  // namespace
}  // namespace tessane
