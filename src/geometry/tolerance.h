// The view-dependent closeness tolerance and the tests that compare against it.
//
// Two strengths are in use and must not be mixed up: half tolerance (|difference| * 2 <
// PickTolerance per coordinate) for coincidence of points and directions, and full tolerance
// (|difference| < PickTolerance per coordinate) inside the segment and triangle tests. Both
// compare each coordinate separately (a box, not a sphere).
#pragma once

#include <cmath>

#include "geometry/vector_types.h"

namespace tessane {

// World-space size (metres) that counts as the same place at the current zoom. The camera
// rewrites it whenever it sets up a projection.
extern float PickTolerance;
inline constexpr float kInitialPickTolerance = 4.3e-5f;

inline bool SameValueTol(float a, float b) { return std::fabs(b - a) * 2.0f < PickTolerance; }

inline bool VectorNearZero(const TV3f& v) {
  return std::fabs(v.x) * 2.0f < PickTolerance && std::fabs(v.y) * 2.0f < PickTolerance &&
         std::fabs(v.z) * 2.0f < PickTolerance;
}

inline bool PointsCoincide(const TV3f& p, const TV3f& q) {
  return SameValueTol(p.x, q.x) && SameValueTol(p.y, q.y) && SameValueTol(p.z, q.z);
}

inline bool DirectionsCoincide(const TV3f& u, const TV3f& v, bool allowOpposite) {
  return PointsCoincide(u, v) || (allowOpposite && PointsCoincide(u, -v));
}

// c lies in [min(a, b), max(a, b)], both ends included.
inline bool InRangeInclusive(float a, float b, float c) {
  return a <= b ? (a <= c && c <= b) : (b <= c && c <= a);
}

// Full-tolerance test of one coordinate.
inline bool WithinTol(double a, double b) { return std::fabs(a - b) < PickTolerance; }

}  // namespace tessane
