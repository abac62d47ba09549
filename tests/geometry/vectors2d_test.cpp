#include "geometry/vectors2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry_test_support.h"

namespace tessane {
namespace {

TEST(Vectors2D, ArithmeticAndLength) {
  const TV2f a{3, 4}, b{-1, 2};
  EXPECT_EQ(-a, (TV2f{-3, -4}));
  EXPECT_EQ(a + b, (TV2f{2, 6}));
  EXPECT_EQ(a - b, (TV2f{4, 2}));
  EXPECT_EQ(a * 2.0f, (TV2f{6, 8}));
  // Trace: 3*-1 + 4*2 = 5, and (3,4) has length 5.
  EXPECT_EQ(Dot2(a, b), 5.0);
  EXPECT_EQ(Length2(a), 5.0);
  // Negative zero counts as zero, but the comparison is exact, so 1e-30 is not zero.
  EXPECT_TRUE(IsZero2({0, -0.0f}));
  EXPECT_FALSE(IsZero2({0, 1e-30f}));
}

TEST(Vectors2D, NormalizePerpAndBisector) {
  EXPECT_TRUE(Near(Normalize2({3, 4}), {0.6f, 0.8f}, 1e-7));
  // A zero vector normalises to zero rather than to NaN.
  EXPECT_EQ(Normalize2({0, 0}), (TV2f{0, 0}));
  // Trace: (x,y) becomes (y,-x).
  EXPECT_EQ(Perp2({1, 0}), (TV2f{0, -1}));  // a quarter turn clockwise
  EXPECT_EQ(Perp2({0, 1}), (TV2f{1, 0}));

  struct Case {
    TV2f u, v, expected;
  };
  // The bisector is the sum of the unit inputs and is not normalised: (1,0)+(0,1) gives (1,1).
  const Case cases[] = {
      {{2, 0}, {0, 3}, {1, 1}},  {{1, 0}, {-1, 0}, {0, -1}},  // opposite: the quarter turn of u
      {{0, 5}, {0, -2}, {5, 0}},  // the quarter turn of u itself, not of its direction
      {{0, 0}, {4, 0}, {1, 0}},   // a zero input adds nothing and is not a reversal
      {{0, 0}, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.u) + " " + ::testing::PrintToString(c.v));
    EXPECT_TRUE(Near(Bisector2(c.u, c.v), c.expected, 1e-7));
  }
}

TEST(Vectors2D, IntersectLinesOrFailOnParallels) {
  TV2f hit;
  // Each line is a point and a direction. Trace: through the origin along (1,1), and x = 2 along
  // (0,3), meet at (2,2).
  ASSERT_TRUE(IntersectLines2({0, 0}, {1, 1}, {2, 0}, {0, 3}, hit));
  EXPECT_TRUE(Near(hit, {2, 2}, 1e-6));
  ASSERT_TRUE(IntersectLines2({0, 1}, {4, 0}, {3, -5}, {1, 2}, hit));
  // Trace: y = 1 meets (3,-5)+t(1,2) at t = 3, giving (6,1).
  EXPECT_TRUE(Near(hit, {6, 1}, 1e-6));

  hit = {7, 7};
  // (1,2) and (-2,-4) are parallel, so the call fails and hit keeps its old value.
  EXPECT_FALSE(IntersectLines2({0, 0}, {1, 2}, {5, 0}, {-2, -4}, hit));
  EXPECT_EQ(hit, (TV2f{7, 7}));
}

TEST(Vectors2D, OrientationAndCrossingInAnAxisPlane) {
  // The same triangle seen in the XY plane and, lifted, in the YZ plane.
  const TV3f a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0};
  // The last two arguments choose the axes. True means counter-clockwise, and collinear points
  // give false.
  EXPECT_TRUE(Orient2(a, b, c, 0, 1));
  EXPECT_FALSE(Orient2(a, c, b, 0, 1));
  EXPECT_FALSE(Orient2(a, b, {2, 0, 5}, 0, 1));  // collinear in XY
  const TV3f ay{9, 0, 0}, by{9, 1, 0}, cy{-4, 0, 1};
  // Using axes y and z, the points become (0,0), (1,0) and (0,1), so x is ignored.
  EXPECT_TRUE(Orient2(ay, by, cy, 1, 2));

  // In x and z, (0,0)-(2,2) meets (0,2)-(2,0) at (1,1); the shifted segment's line meets x = z at
  // 2.5, beyond the first segment.
  EXPECT_TRUE(SegmentsCross2({0, 0, 0}, {2, 7, 2}, {0, -1, 2}, {2, 3, 0}, 0, 2));
  EXPECT_FALSE(SegmentsCross2({0, 0, 0}, {2, 7, 2}, {3, -1, 2}, {5, 3, 0}, 0, 2));
  EXPECT_FALSE(SegmentsCross2({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, 0, 1));
}

TEST(Vectors2D, PointsEqualLooksAtTheTwoAxesOnly) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const TV3f p{nan, 1, 2};
  // NaN never equals NaN, so true here means the same point passed twice counts as equal.
  EXPECT_TRUE(PointsEqual2(p, p, 0, 1));  // the same object
  EXPECT_TRUE(PointsEqual2({1, 2, 3}, {1, 5, 3}, 0, 2));
  EXPECT_FALSE(PointsEqual2({1, 2, 3}, {1, 5, 3}, 0, 1));
}

TEST(Vectors2D, TriangleAreaIsSignedInAnAxisPlaneAndUnsignedInSpace) {
  const TV3f a{0, 0, 9}, b{2, 0, 1}, c{0, 2, 5};
  // In x,y the points are (0,0), (2,0), (0,2), so half the cross product is 2. Swapping two points
  // flips the sign.
  EXPECT_DOUBLE_EQ(TriangleArea(a, b, c, 0, 1), 2.0);
  EXPECT_DOUBLE_EQ(TriangleArea(a, c, b, 0, 1), -2.0);
  // Without axes, the cross product of (2,0,0) and (0,2,2) is (0,-4,4), so the area is 4√2/2
  // whichever the order.
  EXPECT_NEAR(TriangleArea({0, 0, 0}, {2, 0, 0}, {0, 2, 2}), 2.0 * std::sqrt(2.0), 1e-6);
  EXPECT_NEAR(TriangleArea({0, 0, 0}, {0, 2, 2}, {2, 0, 0}), 2.0 * std::sqrt(2.0), 1e-6);
}

TEST(Vectors2D, ClampLengthShortensOnlyLongerOffsets) {
  TV2f p{4, 5};
  // The offset (3,4) from (1,1) has length 5, so it is scaled by 0.5 to (1.5,2).
  ASSERT_TRUE(ClampLength2({1, 1}, p, 2.5f));
  EXPECT_TRUE(Near(p, {2.5f, 3}, 1e-6));
  p = {4, 5};
  ASSERT_TRUE(ClampLength2({1, 1}, p, 10.0f));
  EXPECT_EQ(p, (TV2f{4, 5}));
  p = {1, 1};
  // A zero offset returns false and leaves p alone.
  EXPECT_FALSE(ClampLength2({1, 1}, p, 2.0f));
  EXPECT_EQ(p, (TV2f{1, 1}));
}

}  // namespace
}  // namespace tessane
