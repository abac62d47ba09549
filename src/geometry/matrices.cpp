/*
 * Builds and applies 4x4 affine transforms in the row-vector convention, summing in double and
 * storing float. Mirror and axis scale share AlongNormalMatrix, which scales the signed distance
 * from a plane by 1 - k. Rotations come from a double 3x3 matrix copied into an identity 4x4, and
 * RotateAboutAxisMatrix adds a translation row that keeps a chosen point fixed. TransformPoint and
 * TransformVector differ only in the w of 1 or 0 they hand to Transform.
 */
#include "geometry/matrices.h"

#include <cmath>

namespace tessane {

namespace {

// Linear part I - k * n * n^T with translation k * (P . n) * n.
TM44f AlongNormalMatrix(const TV3f& p, const TV3d& n, double k) {
  // A point X maps to X - k * ((X - P) . n) * n, so with a unit n its distance from the plane
  // through P is multiplied by 1 - k; e.g. n = (0, 0, 1), P = (0, 0, 1), k = 2 sends (0, 0, 3) to
  // z = 3 - 6 + 2 = -1.
  TM44f r = TM44f::Identity();
  const double nv[3] = {n.x, n.y, n.z};
  const double shift = k * Dot(ToDouble(p), n);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r.m[i][j] = static_cast<float>((i == j ? 1.0 : 0.0) - k * nv[i] * nv[j]);
    }
    r.m[3][i] = static_cast<float>(shift * nv[i]);
  }
  return r;
}

}  // namespace

TM44f operator*(const TM44f& a, const TM44f& b) {
  TM44f r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double sum = 0.0;
      // Row i of A against column j of B in double, so each sum is rounded to float only once.
      for (int k = 0; k < 4; ++k) sum += double(a.m[i][k]) * b.m[k][j];
      r.m[i][j] = static_cast<float>(sum);
    }
  }
  return r;
}

TV4f Transform(const TV4f& p, const TM44f& m) {
  const double v[4] = {p.x, p.y, p.z, p.w};
  double r[4];
  for (int j = 0; j < 4; ++j) {
    // Component j is the dot of (x, y, z, w) with column j; w scales the translation row's
    // contribution.
    r[j] = v[0] * m.m[0][j] + v[1] * m.m[1][j] + v[2] * m.m[2][j] + v[3] * m.m[3][j];
  }
  return {static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2]),
          static_cast<float>(r[3])};
}

TV3f TransformPoint(const TV3f& p, const TM44f& m) {
  // w = 1 brings in the translation row; the resulting w is dropped without dividing.
  const TV4f r = Transform(TV4f{p.x, p.y, p.z, 1.0f}, m);
  return {r.x, r.y, r.z};
}

TV3f TransformVector(const TV3f& v, const TM44f& m) {
  // w = 0 removes the translation row's contribution.
  const TV4f r = Transform(TV4f{v.x, v.y, v.z, 0.0f}, m);
  return {r.x, r.y, r.z};
}

TM33d RotationMatrixD(const TV3d& n, double angle) {
  const TV3d a = Normalize(n);
  const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
  // The matrix that turns column vectors counter-clockwise; used with row vectors it turns them
  // the other way.
  return {{
      {t * a.x * a.x + c, t * a.x * a.y - s * a.z, t * a.x * a.z + s * a.y},
      {t * a.x * a.y + s * a.z, t * a.y * a.y + c, t * a.y * a.z - s * a.x},
      {t * a.x * a.z - s * a.y, t * a.y * a.z + s * a.x, t * a.z * a.z + c},
  }};
}

TV3d TransformVector(const TV3d& v, const TM33d& r) {
  // Component j uses column j of r, matching the row-vector product in Transform.
  return {v.x * r[0][0] + v.y * r[1][0] + v.z * r[2][0],
          v.x * r[0][1] + v.y * r[1][1] + v.z * r[2][1],
          v.x * r[0][2] + v.y * r[1][2] + v.z * r[2][2]};
}

TM44f RotationMatrix(const TV3f& n, float angle) {
  const TM33d r = RotationMatrixD(ToDouble(n), angle);
  // Identity leaves the translation row zero, so the axis passes through the origin.
  TM44f m = TM44f::Identity();
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m.m[i][j] = static_cast<float>(r[i][j]);
  }
  return m;
}

// k = 2 reverses the distance from the plane; n is passed on unnormalized, so a unit normal from
// the caller is what makes this a reflection.
TM44f MirrorMatrix(const TV3f& p, const TV3f& n) { return AlongNormalMatrix(p, ToDouble(n), 2.0); }

TM44f AxisScaleMatrix(const TV3f& p, const TV3f& n, float f) {
  // k = 1 - f scales the distance by f: f = 3 triples it, f = 1 gives the identity and f = 0
  // flattens points onto the plane.
  return AlongNormalMatrix(p, Normalize(ToDouble(n)), 1.0 - double(f));
}

TM44f RotateAboutAxisMatrix(const TV3f& p, const TV3f& n, float angle) {
  TM44f m = RotationMatrix(n, angle);
  // P times the rotation, taken as a direction because the translation row is still zero here.
  const TV3f moved = TransformVector(p, m);
  // Translation P - P*R gives P*M = P*R + P - P*R = P, so P stays fixed while other points turn
  // about the axis through it.
  m.m[3][0] = p.x - moved.x;
  m.m[3][1] = p.y - moved.y;
  m.m[3][2] = p.z - moved.z;
  return m;
}

void RotatePointAboutAxis(TV3f& v, const TV3f& n, float angle) {
  // The rotation has no translation, so treating v as a direction gives the same result as
  // treating it as a point.
  v = TransformVector(v, RotationMatrix(n, angle));
}

bool IsIdentityMatrix(const TM44f& m) { return m == TM44f::Identity(); }

TV2f TransformLinear2(const TV2f& p, const TM44f& m) {
  // With z = 0 only the upper-left 2x2 contributes.
  return {static_cast<float>(double(p.x) * m.m[0][0] + double(p.y) * m.m[1][0]),
          static_cast<float>(double(p.x) * m.m[0][1] + double(p.y) * m.m[1][1])};
}

}  // namespace tessane
