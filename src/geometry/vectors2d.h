// Two-dimensional helpers: TV2f arithmetic, and tests on 3-D points seen in the plane of two
// coordinate axes (i, j) with 0 = x, 1 = y, 2 = z.
#pragma once

#include <cmath>

#include "geometry/vector_types.h"

namespace tessane {

inline TV2f operator-(const TV2f& a) { return {-a.x, -a.y}; }
inline TV2f operator+(const TV2f& a, const TV2f& b) { return {a.x + b.x, a.y + b.y}; }
inline TV2f operator-(const TV2f& a, const TV2f& b) { return {a.x - b.x, a.y - b.y}; }
inline TV2f operator*(const TV2f& a, float s) { return {a.x * s, a.y * s}; }
inline TV2f operator*(float s, const TV2f& a) { return a * s; }
inline double Dot2(const TV2f& a, const TV2f& b) { return double(a.x) * b.x + double(a.y) * b.y; }
inline double Length2(const TV2f& a) { return std::sqrt(Dot2(a, a)); }

// Both components exactly zero.
inline bool IsZero2(const TV2f& v) { return v.x == 0.0f && v.y == 0.0f; }

// v / |v|; (0, 0) for a zero vector.
TV2f Normalize2(const TV2f& v);

// A quarter turn clockwise (y up): (x, y) -> (y, -x).
inline TV2f Perp2(const TV2f& v) { return {v.y, -v.x}; }

// Normalize2(u) + Normalize2(v), not normalized; for opposite directions (a zero sum while
// neither is zero) the quarter turn Perp2(u).
TV2f Bisector2(const TV2f& u, const TV2f& v);

// Crossing of the lines P + s*u and Q + t*v. Fails, hit untouched, when they are exactly parallel.
bool IntersectLines2(const TV2f& p, const TV2f& u, const TV2f& q, const TV2f& v, TV2f& hit);

// Whether A, B, C turn counter-clockwise in the (i, j) plane; collinear points give false.
bool Orient2(const TV3f& a, const TV3f& b, const TV3f& c, int i, int j);

// Whether segments AB and CD cross in the (i, j) plane (each separates the other's ends).
bool SegmentsCross2(const TV3f& a, const TV3f& b, const TV3f& c, const TV3f& d, int i, int j);

// The same object, or exactly equal components i and j.
inline bool PointsEqual2(const TV3f& a, const TV3f& b, int i, int j) {
  return &a == &b || (a[i] == b[i] && a[j] == b[j]);
}

// Signed area of triangle A B C in the (i, j) plane, positive counter-clockwise. With i and j
// both 0 it is the unsigned area in space instead.
double TriangleArea(const TV3f& a, const TV3f& b, const TV3f& c, int i = 0, int j = 0);

// Keeps P within distance m of O: a longer P - O is shortened to length m along its direction.
// Fails, P untouched, when P coincides with O.
bool ClampLength2(const TV2f& o, TV2f& p, float m);

}  // namespace tessane
