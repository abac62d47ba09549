/*
 * Builds planes (a, b, c, d) with a*x + b*y + c*z + d = 0, then shifts, evaluates, projects onto
 * and intersects them, mostly computing in double and rounding results to float. Both line-plane
 * intersection forms feed one double helper, and the equation form first turns the plane into a
 * point via PointOnPlaneD. The fitters choose the largest-area triangle by brute force and build
 * the plane through its first corner. The axis helpers return directions perpendicular to a normal
 * or a view vector.
 */
#include "geometry/planes.h"

#include <cmath>

#include "geometry/tolerance.h"

namespace tessane {

namespace {

// A dir . n at or inside this bound counts as parallel to the plane; it is tested in double, so
// only vanishing products are rejected.
constexpr double kLinePlaneEpsilon = 1e-30;
// How far n.z may fall short of +1, or lie above -1, and still count as vertical in PlaneAxisX.
constexpr float kVerticalNormalEpsilon = 1e-5f;

TPlane4f PlaneFromUnitNormal(const TV3d& p, const TV3d& n) {
  // d = -(P . n) puts P on the plane; n is taken as unit, which keeps PlaneEval a signed distance.
  return {static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z),
          static_cast<float>(-Dot(p, n))};
}

bool IntersectLinePlaneD(const TV3f& p, const TV3f& dir, const TV3d& q, const TV3d& n, TV3f& hit,
                         bool* inFront) {
  const TV3d dd = ToDouble(dir);
  const double den = Dot(dd, n);
  if (den >= -kLinePlaneEpsilon && den <= kLinePlaneEpsilon) return false;
  const TV3d pd = ToDouble(p);
  // t solves (P + t*dir - Q) . n = 0; e.g. P = (0, 0, 5), dir = (0, 0, -1), Q at the origin, n =
  // (0, 0, 1) gives den = -1, t = 5 and a hit at the origin ahead of P.
  const double t = Dot(q - pd, n) / den;
  hit = ToFloat(pd + dd * t);
  // inFront is optional; a hit exactly at P gives t = 0 and counts as not in front.
  if (inFront) *inFront = t > 0.0;
  return true;
}

template <typename Get>
bool FitPlane(std::size_t count, Get get, TPlane4f& plane) {
  double best = 0.0;
  std::size_t bi = 0, bj = 0, bk = 0;
  // Every triple i < j < k is tried, cubic in the count; with fewer than three points no loop runs
  // and best stays 0.
  for (std::size_t i = 0; i + 2 < count; ++i) {
    const TV3d pi = ToDouble(get(i));
    for (std::size_t j = i + 1; j + 1 < count; ++j) {
      const TV3d eij = ToDouble(get(j)) - pi;
      for (std::size_t k = j + 1; k < count; ++k) {
        // Twice the area is enough to compare.
        const double area2 = Length(Cross(ToDouble(get(k)) - pi, eij));
        // Strict > keeps the earliest triple among equal areas.
        if (area2 > best) {
          best = area2;
          bi = i, bj = j, bk = k;
        }
      }
    }
  }
  // A best of 0 means every triple is collinear or coincident.
  if (best <= 0.0) return false;
  const TV3d pi = ToDouble(get(bi));
  // The normal's direction follows list order of the chosen corners, (Pj - Pi) x (Pk - Pi).
  const TV3d n = Normalize(Cross(ToDouble(get(bj)) - pi, ToDouble(get(bk)) - pi));
  plane = PlaneFromUnitNormal(pi, n);
  return true;
}

}  // namespace

bool PlaneFrom3Points(const TV3f& a, const TV3f& b, const TV3f& c, TPlane4f& plane) {
  const TV3d ad = ToDouble(a);
  const TV3d n = Cross(ToDouble(b) - ad, ToDouble(c) - ad);
  // Only an exactly zero normal fails; nearly collinear points still give a plane, normalized from
  // a tiny cross product.
  if (n.x == 0.0 && n.y == 0.0 && n.z == 0.0) return false;
  plane = PlaneFromUnitNormal(ad, Normalize(n));
  return true;
}

TPlane4f PlaneFromPointNormal(const TV3f& p, const TV3f& n, float offset) {
  // Points X on it satisfy n . X = P . n + offset, so the plane sits offset / |n| from P along n.
  return {n.x, n.y, n.z, static_cast<float>(-Dot(p, n) - offset)};
}

TPlane4f PlaneShift(const TPlane4f& plane, float s) {
  TPlane4f r = plane;
  PlaneShiftInPlace(r, s);
  return r;
}

// Lowering d by s raises n . X by s on the plane, moving it by +s along a unit normal.
void PlaneShiftInPlace(TPlane4f& plane, float s) { plane.d -= s; }

float PlaneEval(const TPlane4f& plane, const TV3f& p) {
  return static_cast<float>(Dot(plane.Normal(), p) + plane.d);
}

TV3d PointOnPlaneD(const TPlane4f& plane) {
  const double d = plane.d;
  // The z axis is tried first: plane z = 2, i.e. (0, 0, 1, -2), gives (0, 0, 2).
  if (plane.c != 0.0f) return {0.0, 0.0, -d / plane.c};
  if (plane.b != 0.0f) return {0.0, -d / plane.b, 0.0};
  return {-d / plane.a, 0.0, 0.0};
}

TV3f PointOnPlane(const TPlane4f& plane) { return ToFloat(PointOnPlaneD(plane)); }

TV3f ProjectPointToPlane(const TV3f& p, const TPlane4f& plane) {
  const TV3d n = ToDouble(plane.Normal());
  const TV3d pd = ToDouble(p);
  // Subtracts n times the signed distance n . P + d, so the normal must be of unit length for the
  // point to land on the plane.
  return ToFloat(pd - n * (Dot(n, pd) + plane.d));
}

void ProjectPointToPlaneInPlace(TV3f& p, const TPlane4f& plane) {
  p = ProjectPointToPlane(p, plane);
}

TV3f ProjectPointToPlane(const TV3f& p, const TV3f& q, const TV3f& n) {
  const TV3d nd = ToDouble(n);
  const TV3d pd = ToDouble(p);
  // The signed distance is measured from Q instead of through d; n again must be of unit length.
  return ToFloat(pd - nd * Dot(pd - ToDouble(q), nd));
}

bool IntersectLinePlane(const TV3f& p, const TV3f& dir, const TV3f& q, const TV3f& n, TV3f& hit,
                        bool& inFront) {
  return IntersectLinePlaneD(p, dir, ToDouble(q), ToDouble(n), hit, &inFront);
}

bool IntersectLinePlane(const TV3f& p, const TV3f& dir, const TV3f& q, const TV3f& n, TV3f& hit) {
  return IntersectLinePlaneD(p, dir, ToDouble(q), ToDouble(n), hit, nullptr);
}

bool IntersectLinePlaneEq(const TV3f& p, const TV3f& dir, const TPlane4f& plane, TV3f& hit,
                          bool& inFront) {
  // The equation becomes a point on the plane plus its normal for the shared helper.
  return IntersectLinePlaneD(p, dir, PointOnPlaneD(plane), ToDouble(plane.Normal()), hit, &inFront);
}

bool IntersectLinePlaneEq(const TV3f& p, const TV3f& dir, const TPlane4f& plane, TV3f& hit) {
  return IntersectLinePlaneD(p, dir, PointOnPlaneD(plane), ToDouble(plane.Normal()), hit, nullptr);
}

bool Intersect3Planes(const TPlane4f& p1, const TPlane4f& p2, const TPlane4f& p3, TV3f& point) {
  using L = long double;
  // r_i = -d_i moves the constant to the right side of n_i . X = r_i for Cramer's rule.
  const L a1 = p1.a, b1 = p1.b, c1 = p1.c, r1 = -L(p1.d);
  const L a2 = p2.a, b2 = p2.b, c2 = p2.c, r2 = -L(p2.d);
  const L a3 = p3.a, b3 = p3.b, c3 = p3.c, r3 = -L(p3.d);
  const L det = a1 * (b2 * c3 - b3 * c2) - b1 * (a2 * c3 - a3 * c2) + c1 * (a2 * b3 - a3 * b2);
  // Only an exactly zero determinant fails; nearly parallel planes still give a far-off point.
  if (det == 0.0L) return false;
  // Each numerator is the determinant with the right-hand sides in place of that coordinate's
  // column.
  const L dx = r1 * (b2 * c3 - b3 * c2) - b1 * (r2 * c3 - r3 * c2) + c1 * (r2 * b3 - r3 * b2);
  const L dy = a1 * (r2 * c3 - r3 * c2) - r1 * (a2 * c3 - a3 * c2) + c1 * (a2 * r3 - a3 * r2);
  const L dz = a1 * (b2 * r3 - b3 * r2) - b1 * (a2 * r3 - a3 * r2) + r1 * (a2 * b3 - a3 * b2);
  point = {static_cast<float>(dx / det), static_cast<float>(dy / det),
           static_cast<float>(dz / det)};
  return true;
}

TV3f PlaneAxisX(const TV3f& n) {
  // n.z above 1 - 1e-5 counts as pointing up.
  if (1.0f - n.z < kVerticalNormalEpsilon) return {1.0f, 0.0f, 0.0f};
  if (n.z + 1.0f < kVerticalNormalEpsilon) return {-1.0f, 0.0f, 0.0f};
  // A vertical vector that is not of unit length has no horizontal part either: keep the axis of
  // the matching vertical normal rather than a zero vector.
  if (n.x == 0.0f && n.y == 0.0f) return {n.z >= 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f};
  // (-n.y, n.x, 0) is horizontal and has zero dot with n; e.g. n = (1, 0, 0) gives (0, 1, 0).
  return Normalize(TV3f{-n.y, n.x, 0.0f});
}

TV3f ViewUpFor(const TV3f& v) {
  // Only a v.z within the pick tolerance of 1 gives (0, 1, 0); every other clearly non-horizontal
  // v gives (0, -1, 0).
  if (std::fabs(v.z) >= PickTolerance) {
    if (1.0f - v.z > PickTolerance) return {0.0f, -1.0f, 0.0f};
    return {0.0f, 1.0f, 0.0f};
  }
  // (0, -z/y, 1) . v = -z + z = 0, so the result is perpendicular to v with a positive z; e.g. v =
  // (0, 1, 0) gives (0, 0, 1).
  if (v.y != 0.0f) return ToFloat(Normalize(TV3d{0.0, -double(v.z) / v.y, 1.0}));
  if (v.x != 0.0f) return ToFloat(Normalize(TV3d{-double(v.z) / v.x, 0.0, 1.0}));
  return {0.0f, 0.0f, 1.0f};  // no direction at all: plain up
}

TV3f AnyPerpendicular(const TV3f& n) {
  // The first nonzero component is divided out so the dot with n cancels: (-y/x, 1, 0) . n = -y +
  // y = 0.
  if (n.x != 0.0f) return {static_cast<float>(-double(n.y) / n.x), 1.0f, 0.0f};
  if (n.y != 0.0f) return {1.0f, static_cast<float>(-double(n.x) / n.y), 0.0f};
  // Reached only when x and y are zero, so this is (0, 1, 0) up to the sign of a zero.
  if (n.z != 0.0f) return {0.0f, 1.0f, static_cast<float>(-double(n.y) / n.z)};
  // A zero vector has no perpendicular and is returned as is.
  return n;
}

bool FitPlaneLargestTriangle(const TV3fPArray& points, TPlane4f& plane) {
  // Each element of the pointer list is dereferenced, so FitPlane gets the same index accessor as
  // for the value list.
  return FitPlane(
      points.size(), [&](std::size_t i) -> const TV3f& { return *points[i]; }, plane);
}

bool FitPlaneLargestTriangle(const TV3fArray& points, TPlane4f& plane) {
  return FitPlane(
      points.size(), [&](std::size_t i) -> const TV3f& { return points[i]; }, plane);
}

}  // namespace tessane
