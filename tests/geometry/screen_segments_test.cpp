/*
 * Checks the screen-space segment helpers against hand-worked cases. These cover point-to-segment
 * distance and closest point, the dominant-axis range test, the near-segment test, and the four
 * modes of ScreenSegmentTest. They also cover segment-versus-rectangle crossing, the strict
 * point-in-rectangle test and the two-dimensional line equations. Most tests call one helper
 * directly with small pixel coordinates. The ScreenSegmentTest cases are a table, run as a
 * parameterised test that checks every mode with and without the out point. Where a call is
 * expected to fail, the out point is seeded with a marker and checked afterwards, so a failing
 * call must leave it unwritten.
 */
#include "geometry/screen_segments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geometry_test_support.h"

namespace tessane {
namespace {

TEST(ScreenPointSegmentDistance, MeasuresBesideTheSegmentAndReportsFarAwayOtherwise) {
  const TV2f a{0, 0}, b{10, 0};
  // The foot of the perpendicular from (4, 3) is (4, 0), inside the segment, so the distance is
  // the height 3.
  EXPECT_FLOAT_EQ(ScreenPointSegmentDistance(a, b, {4, 3}), 3.0f);
  EXPECT_FLOAT_EQ(ScreenPointSegmentDistance(a, b, {10, -2}), 2.0f);  // end included
  // (4, -3) is perpendicular to the direction (3, 4) at the start point, so its foot is the start
  // itself and the distance is the length of (4, -3), which is 5.
  EXPECT_FLOAT_EQ(ScreenPointSegmentDistance({0, 0}, {3, 4}, {4, -3}), 5.0f);
  // Past either end, whether by a whole pixel beyond b or by half a pixel before a, the result is
  // the far-away constant, not the distance to the nearer end.
  EXPECT_EQ(ScreenPointSegmentDistance(a, b, {11, 0}), kScreenFarAway);
  EXPECT_EQ(ScreenPointSegmentDistance(a, b, {-0.5f, 1}), kScreenFarAway);
  // A zero-length segment has no direction to project on and also reports far away.
  EXPECT_EQ(ScreenPointSegmentDistance(a, a, {0, 0}), kScreenFarAway);
  EXPECT_EQ(kScreenFarAway, 2147483648.0f);
}

TEST(ClosestPointOnScreenSegment, IsTheFootOrTheNearerEnd) {
  const TPixel a{0, 0}, b{10, 10};
  // The foot of (0, 10) on the diagonal from (0, 0) to (10, 10) is (5, 5); the small tolerance
  // allows for rounding in the projection.
  EXPECT_TRUE(Near(ClosestPointOnScreenSegment(a, b, {0, 10}), {5, 5}, 1e-5));
  // Projections beyond b or before a clamp to that end exactly, so tolerance 0 is used.
  EXPECT_TRUE(Near(ClosestPointOnScreenSegment(a, b, {20, 14}), {10, 10}, 0));
  EXPECT_TRUE(Near(ClosestPointOnScreenSegment(a, b, {-3, 1}), {0, 0}, 0));
  // A zero-length segment returns its only point.
  EXPECT_TRUE(Near(ClosestPointOnScreenSegment({4, 4}, {4, 4}, {9, 9}), {4, 4}, 0));
}

TEST(WithinDominantRange, IsStrictOnTheLongerAxis) {
  const TPixel a{0, 0}, b{10, 3};  // x dominant
  // With b - a = (10, 3) the x extent is longer, so only x is compared, strictly between 0 and 10;
  // y = 100 plays no part.
  EXPECT_TRUE(WithinDominantRange({5, 100}, a, b));
  EXPECT_FALSE(WithinDominantRange({10, 3}, a, b));
  EXPECT_FALSE(WithinDominantRange({0, 1}, a, b));
  // When the extents tie at 2 and 2, y is the axis tested: (0, 1) has y strictly between 0 and 2,
  // while (1, 0) has y equal to an end.
  EXPECT_TRUE(WithinDominantRange({0, 1}, {2, 0}, {0, 2}));  // equal extents: y
  EXPECT_FALSE(WithinDominantRange({1, 0}, {2, 0}, {0, 2}));
}

TEST(PointNearScreenSegment, IsWithinOnePixelBesideTheSegment) {
  const TPixel a{0, 0}, b{10, 0};
  EXPECT_TRUE(PointNearScreenSegment({5, 0}, a, b));
  EXPECT_FALSE(PointNearScreenSegment({5, 1}, a, b));  // one pixel is not less than one
  // Against (0, 0)-(10, 1) the line passes y = 0.5 at x = 5, so (5, 1) lies about half a pixel off
  // it, under one pixel.
  EXPECT_TRUE(PointNearScreenSegment({5, 1}, {0, 0}, {10, 1}));
  EXPECT_FALSE(PointNearScreenSegment({0, 0}, a, b));  // an end is not beside
  EXPECT_FALSE(PointNearScreenSegment({3, 3}, {3, 3}, {3, 3}));
}

// One row of the mode table: a first segment P-Q, a boundary R-S, and for each mode the expected
// result and out point.
struct ScreenCase {
  const char* name;
  TPixel p, q, r, s;
  // Expected result per mode 0..3; the out point is checked where the result is true.
  bool result[4];
  TV2f out[4];
};

// Lets gtest print a failing parameter by its name instead of its bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

// The first segment runs P (0, 0) to Q (10, 0); the boundary R-S varies.
const ScreenCase kScreenCases[] = {
    {"CrossingInTheMiddle",
     {0, 0},
     {10, 0},
     {5, -5},
     {5, 5},
     {true, true, false, false},
     {{5, 0}, {5, 0}, {}, {}}},
    {"BoundaryBeyondQ",
     {0, 0},
     {10, 0},
     {15, -5},
     {15, 5},
     {false, false, true, true},
     {{}, {}, {15, 0}, {15, 0}}},
    {"BoundaryBeyondP", {0, 0}, {10, 0}, {-5, -5}, {-5, 5}, {false, false, false, false}, {}},
    {"BoundaryLineOnlyBeyondQ",
     {0, 0},
     {10, 0},
     {15, 2},
     {15, 5},
     {false, false, false, true},
     {{}, {}, {}, {15, 0}}},
    {"ReversedSegmentBoundaryBeyondQ",
     {10, 0},
     {0, 0},
     {-5, -5},
     {-5, 5},
     {false, false, true, true},
     {{}, {}, {-5, 0}, {-5, 0}}},
    {"SharedEndQR",
     {0, 0},
     {10, 0},
     {10, 0},
     {10, 5},
     {true, false, false, false},
     {{10, 0}, {}, {}, {}}},
    {"SharedEndPS",
     {0, 0},
     {10, 0},
     {0, 5},
     {0, 0},
     {true, false, false, false},
     {{0, 0}, {}, {}, {}}},
    {"QTouchesBoundary",
     {0, 0},
     {10, 0},
     {10, -5},
     {10, 5},
     {false, true, false, false},
     {{}, {10, 0}, {}, {}}},
    {"BoundaryEndTouchesSegment",
     {0, 0},
     {10, 0},
     {5, -5},
     {5, 0},
     {false, true, false, false},
     {{}, {5, 0}, {}, {}}},
    {"Parallel", {0, 0}, {10, 0}, {0, 5}, {10, 5}, {false, false, false, false}, {}},
    {"SlantedCrossing",
     {0, 0},
     {10, 4},
     {2, 6},
     {8, -2},
     {true, true, false, false},
     {{5, 2}, {5, 2}, {}, {}}},
    // A zero-length boundary or segment has no direction and crosses nothing.
    {"ZeroLengthBoundaryFarAway",
     {0, 0},
     {10, 0},
     {50, 50},
     {50, 50},
     {false, false, false, false},
     {}},
    {"ZeroLengthBoundaryOnTheSegment",
     {0, 0},
     {10, 0},
     {5, 0},
     {5, 0},
     {false, false, false, false},
     {}},
    {"ZeroLengthSegmentOnTheBoundary",
     {5, 0},
     {5, 0},
     {5, -5},
     {5, 5},
     {false, false, false, false},
     {}},
    {"ZeroLengthBoundaryAtAnEnd",
     {0, 0},
     {10, 0},
     {10, 0},
     {10, 0},
     {false, false, false, false},
     {}},
};

// Fixture that runs each row of kScreenCases as its own named test.
class ScreenSegmentTestCases : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenSegmentTestCases, ModesAgreeWithTheirRules) {
  const ScreenCase& c = GetParam();
  // As the table reads, mode 0 holds for a crossing inside both segments or a shared end. Mode 1
  // holds for a crossing or an end lying on the other segment, but not a shared end. Mode 2 holds
  // when the boundary segment is met on P-Q's line beyond Q. Mode 3 holds when the boundary's line
  // is met there.
  for (int mode = 0; mode < 4; ++mode) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    // Marker value: a false result must leave out as it was, which the else branch checks.
    TV2f out{-99, -99};
    ASSERT_EQ(ScreenSegmentTest(c.p, c.q, c.r, c.s, mode, out), c.result[mode]);
    // The overload without an out point must give the same answer as the one with it.
    EXPECT_EQ(ScreenSegmentTest(c.p, c.q, c.r, c.s, mode), c.result[mode]);
    if (c.result[mode]) {
      EXPECT_TRUE(Near(out, c.out[mode], 1e-4));
    } else {
      EXPECT_EQ(out, (TV2f{-99, -99}));
    }
  }
}

// Each row becomes a test named after its name field, so the names must be unique and made of
// letters only.
INSTANTIATE_TEST_SUITE_P(Cases, ScreenSegmentTestCases, ::testing::ValuesIn(kScreenCases),
                         [](const ::testing::TestParamInfo<ScreenCase>& param) {
                           return std::string(param.param.name);
                         });

TEST(ScreenSegmentTest, TouchesAreCheckedInTheOrderPQSR) {
  // Overlapping collinear segments: P lies on R-S and S on P-Q; P is reported.
  TV2f out;
  ASSERT_TRUE(ScreenSegmentTest({0, 0}, {10, 0}, {-5, 0}, {5, 0}, 1, out));
  EXPECT_EQ(out, (TV2f{0, 0}));
  // Q lies on R-S and R on P-Q; Q is reported.
  ASSERT_TRUE(ScreenSegmentTest({0, 0}, {10, 0}, {5, 0}, {15, 0}, 1, out));
  EXPECT_EQ(out, (TV2f{10, 0}));
}

TEST(ScreenSegmentTest, CrossingsFarOutsideTheWindowAreHandled) {
  // Nearly parallel lines meet about 6.3e9 pixels away, beyond the range of an int.
  const TPixel p{0, 0}, q{46000, 1}, r{0, 3}, s{46001, 4};
  TV2f out;
  ASSERT_TRUE(ScreenSegmentTest(p, q, r, s, 3, out));
  EXPECT_NEAR(out.x, 138003.0 * 46000.0, 1000.0);
  EXPECT_NEAR(out.y, 138003.0, 1.0);
  EXPECT_FALSE(ScreenSegmentTest(q, p, r, s, 3));  // the crossing lies beyond P, not Q
  // The crossing lies outside both segments, so modes 0 and 2 fail even though mode 3 holds.
  EXPECT_FALSE(ScreenSegmentTest(p, q, r, s, 0));
  EXPECT_FALSE(ScreenSegmentTest(p, q, r, s, 2));
}

TEST(ScreenSegmentTest, UnknownModesAreFalse) {
  TV2f out{1, 1};
  // Modes outside 0..3 return false and leave out unwritten, although mode 0 or 1 would find the
  // crossing at (5, 0) here.
  EXPECT_FALSE(ScreenSegmentTest({0, 0}, {10, 0}, {5, -5}, {5, 5}, 4, out));
  EXPECT_FALSE(ScreenSegmentTest({0, 0}, {10, 0}, {5, -5}, {5, 5}, -1, out));
  EXPECT_EQ(out, (TV2f{1, 1}));
}

TEST(SegmentCrossesRect, CrossesWhenItPassesAnEdge) {
  // Going by the edge comments, the fields run left, top, right, bottom: x from 10 to 50, y from
  // 20 to 40.
  const TPixelRect rect{10, 20, 50, 40};
  EXPECT_TRUE(SegmentCrossesRect({0, 30}, {30, 30}, rect));    // through the left edge
  EXPECT_TRUE(SegmentCrossesRect({30, 30}, {30, 100}, rect));  // through the bottom edge
  // The diagonal from (0, 0) to (60, 60) enters through one edge and leaves through another.
  EXPECT_TRUE(SegmentCrossesRect({0, 0}, {60, 60}, rect));
  // Only passing an edge counts, so a segment wholly inside is not a crossing.
  EXPECT_FALSE(SegmentCrossesRect({20, 25}, {40, 35}, rect));  // wholly inside
  EXPECT_FALSE(SegmentCrossesRect({0, 0}, {5, 100}, rect));    // wholly outside
}

TEST(SegmentCrossesRect, AFlatRectangleIsNotCrossedByItsZeroLengthEdges) {
  // Left == Right: the top and bottom edges have no length. Only the real edge counts.
  const TPixelRect flat{30, 20, 30, 40};
  EXPECT_FALSE(SegmentCrossesRect({0, 0}, {5, 5}, flat));
  EXPECT_TRUE(SegmentCrossesRect({0, 30}, {60, 30}, flat));
  // A rectangle of a single point has no edge of any length, so nothing crosses it.
  EXPECT_FALSE(SegmentCrossesRect({0, 0}, {5, 5}, TPixelRect{30, 30, 30, 30}));
}

TEST(PointInRectStrict, ExcludesTheEdges) {
  const TPixelRect rect{10, 20, 50, 40};
  // Points on any edge, given as integer pixels or as floats, are outside; points just inside are
  // in.
  EXPECT_TRUE(PointInRectStrict(TPixel{11, 39}, rect));
  EXPECT_FALSE(PointInRectStrict(TPixel{10, 30}, rect));
  EXPECT_FALSE(PointInRectStrict(TPixel{30, 40}, rect));
  EXPECT_TRUE(PointInRectStrict(TV2f{10.5f, 39.9f}, rect));
  EXPECT_FALSE(PointInRectStrict(TV2f{50.0f, 30.0f}, rect));
}

TEST(LineEquations2, BuildAndIntersect) {
  // From (1, 2) to (4, 6), dx = 3 and dy = 4, giving A = -dy, B = dx and C = A * x1 + B * y1, so
  // the line is A x + B y = C.
  const TLineEq2 l = LineEquation2(1, 2, 4, 6);
  EXPECT_EQ(l.A, -4.0);
  EXPECT_EQ(l.B, 3.0);
  EXPECT_EQ(l.C, 2.0);  // -4*1 + 3*2
  double x = 0, y = 0;
  // The second line runs through (0, 6) and (8, -2): A = 8, B = 8, C = 48, which is x + y = 6.
  ASSERT_TRUE(IntersectLineEquations2(l, LineEquation2(0, 6, 8, -2), x, y));
  EXPECT_NEAR(x, 16.0 / 7.0, 1e-12);  // -4x + 3y = 2 meets x + y = 6
  EXPECT_NEAR(y, 26.0 / 7.0, 1e-12);
  x = y = 7;
  // (0, 0) to (3, 4) has the same direction as l, so the lines are parallel and x, y keep their
  // 7s.
  EXPECT_FALSE(IntersectLineEquations2(l, LineEquation2(0, 0, 3, 4), x, y));
  EXPECT_EQ(x, 7.0);
  EXPECT_EQ(y, 7.0);
}

}  // namespace
}  // namespace tessane
