// Helpers shared by the camera's projection math, navigation and fitting (camera*.cpp only).
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/tolerance.h"
#include "geometry/vector_types.h"
#include "view/camera.h"
#include "view/view_axes.h"

namespace tessane::camera_detail {

// Scales that the fits (area zoom, zoom extents, align) and the drag zoom may reach without the
// clamp of SetScale, kept inside a range where the projection stays finite.
constexpr double kHardMinScale = kLeastScale;
constexpr double kHardMaxScale = kGreatestScale;
// The smallest factor one step of the drag zoom applies.
constexpr double kMinZoomStep = 0.1;
// Lift of a surface point above the drawn face, so that what is placed there does not fight it.
constexpr double kSurfaceLift = 0.007;
// Distance to the far point of the horizon, along the ground straight ahead.
constexpr double kHorizonReach = 65535.0;

inline TV3d D(const TV3f& v) { return ToDouble(v); }

inline double PlaneEvalD(const TPlane4f& plane, const TV3d& p) {
  return double(plane.a) * p.x + double(plane.b) * p.y + double(plane.c) * p.z + double(plane.d);
}

// The smallest extent of a point set near p that counts as an extent: a few float steps at p's
// distance from the origin, so rounding never passes for size.
inline double LeastExtent(const TV3d& p) {
  return 1e-6 + 4e-6 * std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
}

// v rotated about the unit axis by `degrees` (right-hand rule).
inline TV3d RotateAbout(const TV3d& v, const TV3d& axis, double degrees) {
  const double a = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  return v * c + Cross(axis, v) * s + axis * (Dot(axis, v) * (1.0 - c));
}

// A depth range a fit asks for, kept within what the projection can use.
inline float DepthRangeFor(double range) {
  return static_cast<float>(std::clamp(range, 1e-3, double(kGreatestDepthRange)));
}

// Points the eye and centre may take: finite and inside the world's range.
inline bool InWorld(const TV3f& p) {
  return IsFinite(p) && std::fabs(p.x) <= kGreatestCoordinate &&
         std::fabs(p.y) <= kGreatestCoordinate && std::fabs(p.z) <= kGreatestCoordinate;
}

inline float ClampScale(double s) {
  return static_cast<float>(
      std::clamp(s, double(TCameraGL::kMinScale), double(TCameraGL::kMaxScale)));
}

}  // namespace tessane::camera_detail
