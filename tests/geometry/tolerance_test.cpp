/*
 * Checks the coincidence tests driven by the shared PickTolerance. Points, single values and
 * near-zero vectors are compared per coordinate against half of it, and WithinTol uses the full
 * width. Shrinking the tolerance, as zooming in does, makes fewer points coincide.
 */
#include "geometry/tolerance.h"

#include <gtest/gtest.h>

#include "geometry_test_support.h"

namespace tessane {
namespace {

using ToleranceTest = PickToleranceTest;

TEST_F(ToleranceTest, HalfToleranceComparesEachCoordinateAgainstHalfThePickTolerance) {
  // With 0.01 the half tolerance is 0.005, which splits the 0.0049 and 0.0051 offsets below.
  PickTolerance = 0.01f;
  const TV3f p{1.0f, 2.0f, 3.0f};
  EXPECT_TRUE(PointsCoincide(p, p + TV3f{0.0049f, -0.0049f, 0.0049f}));  // a box, not a sphere
  EXPECT_FALSE(PointsCoincide(p, p + TV3f{0.0f, 0.0051f, 0.0f}));
  EXPECT_TRUE(SameValueTol(1.0f, 1.0049f));
  EXPECT_FALSE(SameValueTol(1.0f, 0.9949f));
  EXPECT_TRUE(VectorNearZero({0.0049f, -0.0049f, 0.0f}));
  EXPECT_FALSE(VectorNearZero({0.0f, 0.0f, -0.0051f}));
  // Full tolerance, used inside the segment tests, is twice as wide.
  EXPECT_TRUE(WithinTol(1.0, 1.0099));
  // 0.0101 exceeds the full tolerance of 0.01.
  EXPECT_FALSE(WithinTol(1.0, 1.0101));
}

TEST_F(ToleranceTest, ZoomingInShrinksWhatCountsAsTheSamePlace) {
  const TV3f p{0.5f, 0.5f, 0.0f};
  // q is 0.4 tolerance away, inside half; after halving it is 0.8 of the new tolerance, outside
  // half.
  const TV3f q = p + TV3f{0.4f * PickTolerance, 0.0f, 0.0f};
  EXPECT_TRUE(PointsCoincide(p, q));
  PickTolerance /= 2.0f;  // the camera after zooming in by 2
  EXPECT_FALSE(PointsCoincide(p, q));
}

TEST_F(ToleranceTest, DirectionsCoincideOnlyAllowsOppositeWhenAsked) {
  const TV3f u{0.0f, 0.6f, 0.8f};
  EXPECT_TRUE(DirectionsCoincide(u, u, false));
  EXPECT_FALSE(DirectionsCoincide(u, -u, false));
  EXPECT_TRUE(DirectionsCoincide(u, -u, true));
  // Perpendicular directions fail even when opposite ones are allowed.
  EXPECT_FALSE(DirectionsCoincide(u, {0.6f, 0.0f, 0.8f}, true));
}

TEST(InRangeInclusive, AcceptsBothEndsInEitherOrder) {
  EXPECT_TRUE(InRangeInclusive(1.0f, 3.0f, 1.0f));
  EXPECT_TRUE(InRangeInclusive(3.0f, 1.0f, 3.0f));
  EXPECT_TRUE(InRangeInclusive(3.0f, 1.0f, 2.0f));
  EXPECT_FALSE(InRangeInclusive(3.0f, 1.0f, 0.999f));
  EXPECT_FALSE(InRangeInclusive(1.0f, 3.0f, 3.001f));
}

}  // namespace
}  // namespace tessane
