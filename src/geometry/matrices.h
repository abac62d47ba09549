// Transform builders for the move, rotate, scale and mirror tools. All matrices are in the
// row-vector convention: a point p becomes p * M, the translation sits in the fourth row.
#pragma once

#include <array>

#include "geometry/vector_types.h"

namespace tessane {

// A * B: first A, then B (p * (A * B) = (p * A) * B).
TM44f operator*(const TM44f& a, const TM44f& b);

// p * M for the point (x, y, z, 1), the result divided by nothing (affine matrices).
TV3f TransformPoint(const TV3f& p, const TM44f& m);
// v * M for the direction (x, y, z, 0): the translation is ignored.
TV3f TransformVector(const TV3f& v, const TM44f& m);
// p * M for a homogeneous point.
TV4f Transform(const TV4f& p, const TM44f& m);

// Rotation about the axis n (through the origin, normalized here) by `angle` radians. Applied as
// p * M it turns points clockwise about n by the right-hand rule, i.e. counter-clockwise about -n:
// a counter-clockwise turn by a about n is RotationMatrix(n, -a) or RotationMatrix(-n, a).
TM44f RotationMatrix(const TV3f& n, float angle);

// The linear part of RotationMatrix in double, for callers that chain many turns.
using TM33d = std::array<std::array<double, 3>, 3>;
TM33d RotationMatrixD(const TV3d& n, double angle);
// v * R.
TV3d TransformVector(const TV3d& v, const TM33d& r);

// Mirror in the plane through P with unit normal n.
TM44f MirrorMatrix(const TV3f& p, const TV3f& n);

// Scale by f along the axis n (normalized here) about the plane through P; directions
// perpendicular to n are kept.
TM44f AxisScaleMatrix(const TV3f& p, const TV3f& n, float f);

// RotationMatrix(n, angle) about the axis through P instead of the origin: P stays fixed.
TM44f RotateAboutAxisMatrix(const TV3f& p, const TV3f& n, float angle);

// v := v * RotationMatrix(n, angle), the axis through the origin.
void RotatePointAboutAxis(TV3f& v, const TV3f& n, float angle);

// All four rows exactly those of the identity.
bool IsIdentityMatrix(const TM44f& m);

// The x and y of (x, y, 0) times the upper-left 3x3 of M (translation ignored).
TV2f TransformLinear2(const TV2f& p, const TM44f& m);

}  // namespace tessane
