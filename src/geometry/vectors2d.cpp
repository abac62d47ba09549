/*
 * Implements the planar helpers: normalizing and bisecting vectors, crossing two lines,
 * orientation and segment-crossing tests and triangle areas on two chosen axes of 3-D points, and
 * limiting a point's distance from another. Each works in double and rounds to float only at the
 * end.
 */
#include "geometry/vectors2d.h"

namespace tessane {

namespace {

// Twice the signed area of A B C in the (i, j) plane, the 2-D cross product of B - A and C - A;
// e.g. A=(0,0), B=(1,0), C=(0,1) on axes (0, 1) gives 1.
double Orientation(const TV3f& a, const TV3f& b, const TV3f& c, int i, int j) {
  return (double(b[i]) - a[i]) * (double(c[j]) - a[j]) -
         (double(c[i]) - a[i]) * (double(b[j]) - a[j]);
}

}  // namespace

TV2f Normalize2(const TV2f& v) {
  const double len = Length2(v);
  if (len == 0.0) return {0.0f, 0.0f};
  return {static_cast<float>(v.x / len), static_cast<float>(v.y / len)};
}

TV2f Bisector2(const TV2f& u, const TV2f& v) {
  const TV2f b = Normalize2(u) + Normalize2(v);
  // Opposite directions cancel exactly, e.g. u=(1,0), v=(-2,0) sum to (0,0), so the quarter turn
  // (0,-1) stands in; a zero input keeps the zero sum.
  if (IsZero2(b) && !IsZero2(u) && !IsZero2(v)) return Perp2(u);
  return b;
}

bool IntersectLines2(const TV2f& p, const TV2f& u, const TV2f& q, const TV2f& v, TV2f& hit) {
  const TV2f w = p - q;
  const double a = Dot2(u, u), b = Dot2(u, v), c = Dot2(v, v);
  const double d = Dot2(v, w), e = Dot2(u, w);
  // |u|²|v|² - (u·v)², zero only for parallel or zero directions; t below is the parameter along Q
  // + t*v.
  const double den = a * c - b * b;
  if (den == 0.0) return false;
  const double t = (a * d - b * e) / den;
  hit = {static_cast<float>(q.x + v.x * t), static_cast<float>(q.y + v.y * t)};
  return true;
}

bool Orient2(const TV3f& a, const TV3f& b, const TV3f& c, int i, int j) {
  return Orientation(a, b, c, i, j) > 0.0;
}

bool SegmentsCross2(const TV3f& a, const TV3f& b, const TV3f& c, const TV3f& d, int i, int j) {
  return Orient2(a, b, c, i, j) != Orient2(a, b, d, i, j) &&
         Orient2(c, d, a, i, j) != Orient2(c, d, b, i, j);
}

double TriangleArea(const TV3f& a, const TV3f& b, const TV3f& c, int i, int j) {
  // Axes (0, 0) select the unsigned 3-D area, half the cross product's length.
  if (i == 0 && j == 0) {
    const TV3d ad = ToDouble(a);
    return 0.5 * Length(Cross(ToDouble(c) - ad, ToDouble(b) - ad));
  }
  return 0.5 * Orientation(a, b, c, i, j);
}

bool ClampLength2(const TV2f& o, TV2f& p, float m) {
  const double dx = double(p.x) - o.x, dy = double(p.y) - o.y;
  const double len = std::sqrt(dx * dx + dy * dy);
  // The negated test also rejects a NaN length.
  if (!(len > 0.0)) return false;
  // E.g. O=(0,0), P=(3,4), m=2: len 5, k 0.4, P becomes (1.2, 1.6).
  if (len > m) {
    const double k = m / len;
    p = {static_cast<float>(o.x + dx * k), static_cast<float>(o.y + dy * k)};
  }
  return true;
}

}  // namespace tessane
