// Segment tests in window pixels (y grows downwards), for picking, the tracker and the apparent
// crossings of the trim and extend tools. Nothing here allocates or uses trigonometry.
#pragma once

#include "geometry/vector_types.h"

namespace tessane {

// A pixel position in the window.
struct TPixel {
  int x = 0, y = 0;
  friend bool operator==(const TPixel&, const TPixel&) = default;
};

// A window rectangle in pixels.
struct TPixelRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const TPixelRect&, const TPixelRect&) = default;
};

// The line A*x + B*y = C.
struct TLineEq2 {
  double A = 0, B = 0, C = 0;
};

// Distance reported for a point that is not beside a segment; it never wins a comparison.
inline constexpr float kScreenFarAway = 2147483648.0f;

// Distance from P to segment A-B when the foot of the perpendicular falls on the segment (ends
// included); kScreenFarAway otherwise or when A and B coincide.
float ScreenPointSegmentDistance(const TV2f& a, const TV2f& b, const TV2f& p);

// The point of segment A-B nearest to P: the foot of the perpendicular on the line, or the nearer
// end when the foot falls outside the segment. A for a segment of zero length.
TV2f ClosestPointOnScreenSegment(const TPixel& a, const TPixel& b, const TPixel& p);

// Whether P lies strictly between A and B on the segment's dominant axis (y when |dy| >= |dx|).
bool WithinDominantRange(const TPixel& p, const TPixel& a, const TPixel& b);

// Whether P is beside segment A-B (WithinDominantRange) and less than one pixel from it.
bool PointNearScreenSegment(const TPixel& p, const TPixel& a, const TPixel& b);

// Apparent intersection of the line's segment P-Q with the boundary segment R-S.
//   mode 0, crossing: a shared end point counts (out = that end); otherwise the crossing of the
//           two lines must lie inside both segments (out = the crossing).
//   mode 1, trim: a shared end never counts; an end of either segment lying within one pixel of
//           the other segment counts (checked P, Q, S, R; out = that end); otherwise as mode 0.
//   mode 2, extend to the boundary segment: a shared end or any such touch gives false;
//           otherwise the crossing must lie inside R-S and beyond Q on the line of P-Q.
//   mode 3, extend to the boundary's line: as mode 2 without the need to lie inside R-S.
// A segment of zero length crosses and touches nothing. `out` is written only on success.
bool ScreenSegmentTest(const TPixel& p, const TPixel& q, const TPixel& r, const TPixel& s, int mode,
                       TV2f& out);
bool ScreenSegmentTest(const TPixel& p, const TPixel& q, const TPixel& r, const TPixel& s,
                       int mode);

// Whether segment A-B crosses an edge of the rectangle (mode 0 against the left, bottom, right
// and top edges in turn). A segment wholly inside does not cross.
bool SegmentCrossesRect(const TPixel& a, const TPixel& b, const TPixelRect& rect);

// Strictly inside: Left < x < Right and Top < y < Bottom.
bool PointInRectStrict(const TPixel& p, const TPixelRect& rect);
bool PointInRectStrict(const TV2f& p, const TPixelRect& rect);

// The line through (x1, y1) and (x2, y2): A = y1 - y2, B = x2 - x1, C = A*x1 + B*y1.
TLineEq2 LineEquation2(double x1, double y1, double x2, double y2);

// Crossing of two lines; fails, x and y untouched, when they are parallel.
bool IntersectLineEquations2(const TLineEq2& l1, const TLineEq2& l2, double& x, double& y);

}  // namespace tessane
