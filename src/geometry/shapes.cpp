/*
 * Small geometric helpers in model space. The circumcentre of three points is found as the meeting
 * point of their plane with two bisector planes. Regular polygons are built by turning one radius
 * vector step by step about an axis. 2-D point sets are shifted so that their bounding box starts
 * at the origin, and the winding of triangle or quad index lists can be flipped. Computation runs
 * in double and results are stored as float.
 */
#include "geometry/shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "geometry/matrices.h"
#include "geometry/planes.h"

namespace tessane {

namespace {

bool IsZero(const TV3d& v) { return v.x == 0.0 && v.y == 0.0 && v.z == 0.0; }

// The plane halfway between P and Q, normal along Q - P.
TPlane4f BisectorPlane(const TV3f& p, const TV3f& q) {
  const TV3d pd = ToDouble(p), qd = ToDouble(q);
  const TV3d n = Normalize(qd - pd);
  // Every point on the plane n·x - n·mid = 0 is equally far from P and Q, so two such planes plus
  // the points' own plane meet at the circumcentre.
  const TV3d mid = (pd + qd) * 0.5;
  return {static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z),
          static_cast<float>(-Dot(mid, n))};
}

bool Collinear(const TV3f& a, const TV3f& b, const TV3f& c) {
  const TV3d ad = ToDouble(a);
  // The test is exact, so points that are only nearly on one line pass it.
  return IsZero(Cross(ToDouble(b) - ad, ToDouble(c) - ad));
}

struct TBox2 {
  // The start values leave any real coordinate inside.
  double minX = 2147483648.0, minY = 2147483648.0;
  double maxX = -2147483648.0, maxY = -2147483648.0;
  // any records whether a point was added; an empty set keeps the start values, and Extent then
  // reports 0.
  bool any = false;
  void Add(const TV2fArray& points) {
    for (const TV2f& p : points) {
      minX = std::min(minX, double(p.x)), maxX = std::max(maxX, double(p.x));
      minY = std::min(minY, double(p.y)), maxY = std::max(maxY, double(p.y));
      any = true;
    }
  }
  void Shift(TV2fArray& points) const {
    // Already at the origin: no shift, so the floats are not rounded again.
    if (minX == 0.0 && minY == 0.0) return;
    for (TV2f& p : points) {
      p.x = static_cast<float>(p.x - minX);
      p.y = static_cast<float>(p.y - minY);
    }
  }
  float Extent() const {
    // The longer side of the box; points (1,2) and (4,3) give 3.
    return any ? static_cast<float>(std::max(maxX - minX, maxY - minY)) : 0.0f;
  }
};

}  // namespace

bool Circumcentre(const TV3f& a, const TV3f& b, const TV3f& c, const TPlane4f& plane,
                  TV3f& centre) {
  if (a == b || b == c || a == c) return false;
  // Points on one line have no circle; their bisector planes are parallel.
  if (Collinear(a, b, c)) return false;
  return Intersect3Planes(plane, BisectorPlane(a, b), BisectorPlane(b, c), centre);
}

bool Circumcentre(const TV3f& a, const TV3f& b, const TV3f& c, TV3f& centre) {
  TPlane4f plane;
  if (!PlaneFrom3Points(a, b, c, plane)) return false;
  return Circumcentre(a, b, c, plane, centre);
}

bool RegularPolygon(int n, const TV3f& centre, const TV3f& axis, const TV3f* start, float radius,
                    TV4farray& points) {
  if (n < 3 || n > 255) return false;
  const TV3d axisD = ToDouble(axis);
  // With a start point, the first radius runs from the centre to that point; a start equal to the
  // centre, or a zero axis, fails.
  const TV3d first = start ? ToDouble(*start) - ToDouble(centre) : ToDouble(AnyPerpendicular(axis));
  if (IsZero(axisD) || IsZero(first)) return false;

  // Turning row vectors by -2*pi/n with the rotation matrix advances them by +2*pi/n about the
  // axis. The matrix is applied n - 1 times in turn, in double.
  const TM33d r = RotationMatrixD(axisD, -2.0 * std::numbers::pi / n);
  const TV3d o = ToDouble(centre);
  TV4farray result;
  result.reserve(static_cast<std::size_t>(n));
  // The radius sets the length; each later point is the previous one turned once more, so rounding
  // builds up over n - 1 turns. Every point gets w = 1.
  TV3d p = Normalize(first) * double(radius);
  for (int i = 0; i < n; ++i) {
    if (i > 0) {
      p = TransformVector(p, r);
    }
    const TV3f q = ToFloat(p + o);
    result.push_back({q.x, q.y, q.z, 1.0f});
  }
  // points is assigned only on success and is left as it was on every failure.
  points = std::move(result);
  return true;
}

float NormalizeToOrigin2(TV2fArray& points) {
  TBox2 box;
  box.Add(points);
  if (box.any) box.Shift(points);
  return box.Extent();
}

float NormalizeToOrigin2(std::vector<TV2fArray>& arrays) {
  TBox2 box;
  for (const TV2fArray& a : arrays) box.Add(a);
  if (box.any) {
    for (TV2fArray& a : arrays) box.Shift(a);
  }
  return box.Extent();
}

void FlipWinding(TIntegerArray& indices, int stride) {
  if (stride != 3 && stride != 4) return;
  const std::size_t step = static_cast<std::size_t>(stride);
  // Swaps the second and last index of each group: (a,b,c) becomes (a,c,b) and (a,b,c,d) becomes
  // (a,d,c,b). A trailing partial group is left unchanged.
  for (std::size_t i = 0; i + step <= indices.size(); i += step) {
    std::swap(indices[i + 1], indices[i + step - 1]);
  }
}

}  // namespace tessane
