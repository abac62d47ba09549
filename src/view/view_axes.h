// Small helpers that keep the camera's three axes orthonormal. Computed in double.
#pragma once

#include <cmath>

#include "geometry/vector_types.h"

namespace tessane {

inline bool IsFinite(const TV3f& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline bool IsFinite(const TV3d& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The unit vector of v, or false when v is zero, too small to normalise or not finite.
inline bool UnitOf(const TV3d& v, TV3d& unit) {
  const double len = Length(v);
  if (!(len > 1e-300) || !std::isfinite(len)) return false;
  unit = v * (1.0 / len);
  return IsFinite(unit);
}

// An up vector perpendicular to the direction `dir`: `up` with its component along `dir`
// taken out. When `up` is unusable (zero, not finite, or parallel to `dir`) the stored right
// vector stands in (up = right x dir keeps the roll), and when that is unusable too, the world
// axis least aligned with `dir`.
inline TV3d PerpendicularUp(const TV3d& dirIn, const TV3d& up, const TV3d& right) {
  constexpr double kParallel = 1e-6;
  // A direction read back from float is unit only to float precision; projecting with it would
  // leave that error in the result, magnified when up is nearly parallel to it.
  TV3d dir = dirIn;
  UnitOf(dirIn, dir);
  TV3d u;
  if (UnitOf(up, u)) {
    TV3d p;
    if (UnitOf(u - dir * Dot(u, dir), p) && Length(u - dir * Dot(u, dir)) > kParallel) return p;
  }
  TV3d r;
  if (UnitOf(right, r)) {
    const TV3d rp = r - dir * Dot(r, dir);
    TV3d p;
    if (Length(rp) > kParallel && UnitOf(Cross(rp, dir), p)) return p;
  }
  const TV3d axis = std::fabs(dir.z) < 0.9 ? TV3d{0, 0, 1} : TV3d{0, 1, 0};
  TV3d p{0, 0, 1};
  UnitOf(axis - dir * Dot(axis, dir), p);
  return p;
}

}  // namespace tessane
