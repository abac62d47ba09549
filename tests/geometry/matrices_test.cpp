/*
 * Checks the 4x4 matrix builders against hand-worked points: rotation about an axis through the
 * origin or through a point, mirroring in a plane, scaling along an axis, and the exact identity
 * test. The matrices act on row vectors with the translation in the bottom row. So a product
 * applies its left factor first, and a direction with w = 0 skips the translation. Every check
 * goes through Near with a small tolerance, except the exact four-vector comparison.
 */
#include "geometry/matrices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geometry_test_support.h"

namespace tessane {
namespace {

// A quarter turn in radians.
constexpr float kQuarter = static_cast<float>(std::numbers::pi / 2);

TEST(RotationMatrix, TurnsRowVectorsClockwiseAboutItsAxis) {
  // Counter-clockwise about +Z (right-hand rule) by a quarter turn: with the negative angle or
  // with the negated axis.
  EXPECT_TRUE(
      Near(TransformVector({1, 0, 0}, RotationMatrix({0, 0, 1}, -kQuarter)), {0, 1, 0}, 1e-6));
  EXPECT_TRUE(
      Near(TransformVector({1, 0, 0}, RotationMatrix({0, 0, -1}, kQuarter)), {0, 1, 0}, 1e-6));
  EXPECT_TRUE(
      Near(TransformVector({1, 0, 0}, RotationMatrix({0, 0, 1}, kQuarter)), {0, -1, 0}, 1e-6));
  // The axis is normalized: a long axis turns by the same angle.
  EXPECT_TRUE(
      Near(TransformVector({0, 1, 0}, RotationMatrix({5, 0, 0}, -kQuarter)), {0, 0, 1}, 1e-6));
  // Points on the axis stay.
  const TV3f axis{1, 2, 3};
  EXPECT_TRUE(Near(TransformPoint(axis * 2.0f, RotationMatrix(axis, 1.0f)), axis * 2.0f, 1e-5));
}

TEST(RotateAboutAxisMatrix, KeepsThePointOnTheAxisFixed) {
  const TV3f p{2, 3, 1};
  const TM44f m = RotateAboutAxisMatrix(p, {0, 0, 1}, -kQuarter);
  EXPECT_TRUE(Near(TransformPoint(p, m), p, 1e-6));
  // The offset (1,0,4) from p turns counter-clockwise to (0,1,4); adding p back gives (2,4,5).
  EXPECT_TRUE(Near(TransformPoint({3, 3, 5}, m), {2, 4, 5}, 1e-6));

  TV3f v{3, 3, 5};
  RotatePointAboutAxis(v, {0, 0, 1}, -kQuarter);  // about the origin
  EXPECT_TRUE(Near(v, {-3, 3, 5}, 1e-6));
}

TEST(MirrorMatrix, ReflectsInThePlaneAndIsItsOwnInverse) {
  const TV3f p{0, 0, 2}, n = Normalize(TV3f{0, 1, 1});
  const TM44f m = MirrorMatrix(p, n);
  EXPECT_TRUE(Near(TransformPoint({5, 0, 2}, m), {5, 0, 2}, 1e-6));   // on the plane
  // (0,1,3) lies sqrt(2) along n from p, so it moves by 2*sqrt(2)*n = (0,2,2) and lands at
  // (0,-1,1).
  EXPECT_TRUE(Near(TransformPoint({0, 1, 3}, m), {0, -1, 1}, 1e-6));  // along the normal
  const TV3f q{1.5f, -2, 7};
  EXPECT_TRUE(Near(TransformPoint(TransformPoint(q, m), m), q, 1e-5));
}

TEST(AxisScaleMatrix, ScalesAlongTheAxisAboutThePlaneThroughP) {
  const TM44f m = AxisScaleMatrix({0, 0, 1}, {0, 0, 4}, 3.0f);  // axis normalized inside
  EXPECT_TRUE(Near(TransformPoint({2, 5, 1}, m), {2, 5, 1}, 1e-6));
  // The plane through p is z = 1, so a point one unit above it ends three units above, at z = 4,
  // and one unit below ends at z = -2.
  EXPECT_TRUE(Near(TransformPoint({2, 5, 2}, m), {2, 5, 4}, 1e-6));
  EXPECT_TRUE(Near(TransformPoint({2, 5, 0}, m), {2, 5, -2}, 1e-6));
  const TM44f flat = AxisScaleMatrix({0, 0, 0}, {1, 0, 0}, 0.0f);
  EXPECT_TRUE(Near(TransformPoint({7, 1, 2}, flat), {0, 1, 2}, 1e-6));
}

TEST(Matrices, ProductAppliesTheLeftMatrixFirst) {
  TM44f move = TM44f::Identity();
  move.m[3][0] = 1.0f;  // translate by +1 in x
  const TM44f turn = RotationMatrix({0, 0, 1}, -kQuarter);
  // Translating first moves the origin to (1,0,0), which the turn takes to (0,1,0). Turning first
  // leaves the origin where it is, and the translation then moves it to (1,0,0).
  EXPECT_TRUE(Near(TransformPoint({0, 0, 0}, move * turn), {0, 1, 0}, 1e-6));
  EXPECT_TRUE(Near(TransformPoint({0, 0, 0}, turn * move), {1, 0, 0}, 1e-6));
  const TV4f h = Transform(TV4f{1, 0, 0, 0}, move);  // a direction ignores the translation
  EXPECT_EQ(h, (TV4f{1, 0, 0, 0}));
}

TEST(Matrices, IdentityTestIsExact) {
  EXPECT_TRUE(IsIdentityMatrix(TM44f::Identity()));
  // A zero angle gives cos = 1 and sin = 0 exactly, so the rotation passes the exact test.
  EXPECT_TRUE(IsIdentityMatrix(RotationMatrix({0, 0, 1}, 0.0f)));
  TM44f m = TM44f::Identity();
  // The test compares without a tolerance, so any off-diagonal entry, however small, makes it
  // fail.
  m.m[3][2] = 1e-7f;
  EXPECT_FALSE(IsIdentityMatrix(m));
  EXPECT_FALSE(IsIdentityMatrix(TM44f{}));
}

TEST(Matrices, TransformLinear2IgnoresTranslation) {
  TM44f m = RotationMatrix({0, 0, 1}, -kQuarter);
  m.m[3][0] = 100.0f;
  m.m[3][1] = -50.0f;
  // The rotation takes (2,0) to (0,2); the translation entries in the bottom row would shift a
  // point but leave this result alone.
  EXPECT_TRUE(Near(TransformLinear2({2, 0}, m), {0, 2}, 1e-6));
}

}  // namespace
}  // namespace tessane
