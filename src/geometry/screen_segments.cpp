/*
 * Implements the pixel segment tests. ScreenSegmentTest drives them: it rejects zero-length
 * segments, then deals with shared ends and one-pixel touches according to the mode. Otherwise it
 * intersects the two lines built by LineEquation2 through IntersectLineEquations2 and checks the
 * rounded crossing with WithinRange. PointNearScreenSegment combines WithinDominantRange with
 * ClosestPointOnScreenSegment for the touch checks. SegmentCrossesRect runs mode 0 against the
 * four rectangle edges.
 */
#include "geometry/screen_segments.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tessane {

namespace {

// WithinDominantRange for a point with real coordinates.
bool WithinRange(double px, double py, const TPixel& a, const TPixel& b) {
  // The range is open, so a point level with an end does not count; for A=(0,0), B=(2,10), y
  // dominates and py must lie strictly between 0 and 10.
  if (std::abs(b.y - a.y) >= std::abs(b.x - a.x)) {
    return std::min(a.y, b.y) < py && py < std::max(a.y, b.y);
  }
  return std::min(a.x, b.x) < px && px < std::max(a.x, b.x);
}

}  // namespace

float ScreenPointSegmentDistance(const TV2f& a, const TV2f& b, const TV2f& p) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  const double len2 = dx * dx + dy * dy;
  if (len2 == 0.0) return kScreenFarAway;
  const double px = double(p.x) - a.x, py = double(p.y) - a.y;
  // t is P's projection as a fraction of the segment length; outside [0, 1] the foot lies past an
  // end.
  const double t = (dx * px + dy * py) / len2;
  if (t < 0.0 || t > 1.0) return kScreenFarAway;
  return static_cast<float>(std::hypot(px - t * dx, py - t * dy));
}

TV2f ClosestPointOnScreenSegment(const TPixel& a, const TPixel& b, const TPixel& p) {
  const TLineEq2 l = LineEquation2(a.x, a.y, b.x, b.y);
  // The norm is zero only when A equals B, since A and B of the equation are then both zero.
  const double norm = std::sqrt(l.A * l.A + l.B * l.B);
  if (norm == 0.0) return {float(a.x), float(a.y)};
  const double la = l.A / norm, lb = l.B / norm, lc = l.C / norm;
  // The normalised equation gives P's signed distance from the line, and stepping back along the
  // normal by that distance gives the foot; for A=(0,0), B=(10,0), P=(3,4), dist is 4 and the foot
  // is (3,0).
  const double dist = la * p.x + lb * p.y - lc;
  const double fx = p.x - la * dist, fy = p.y - lb * dist;
  const bool alongY = std::abs(b.y - a.y) >= std::abs(b.x - a.x);
  const double f = alongY ? fy : fx;
  const double ea = alongY ? a.y : a.x, eb = alongY ? b.y : b.x;
  // Only the dominant coordinate is checked against the ends; outside, the nearer end is returned,
  // with ties going to A.
  if (f < std::min(ea, eb) || f > std::max(ea, eb)) {
    const TPixel& e = std::fabs(f - ea) <= std::fabs(f - eb) ? a : b;
    return {float(e.x), float(e.y)};
  }
  return {static_cast<float>(fx), static_cast<float>(fy)};
}

bool WithinDominantRange(const TPixel& p, const TPixel& a, const TPixel& b) {
  return WithinRange(p.x, p.y, a, b);
}

bool PointNearScreenSegment(const TPixel& p, const TPixel& a, const TPixel& b) {
  if (!WithinDominantRange(p, a, b)) return false;
  const TV2f c = ClosestPointOnScreenSegment(a, b, p);
  const double dx = double(c.x) - p.x, dy = double(c.y) - p.y;
  // A squared distance below 1 means strictly less than one pixel away.
  return dx * dx + dy * dy < 1.0;
}

bool ScreenSegmentTest(const TPixel& p, const TPixel& q, const TPixel& r, const TPixel& s, int mode,
                       TV2f& out) {
  if (mode < 0 || mode > 3) return false;
  // A segment of zero length has no direction: it neither crosses nor touches anything.
  if (p == q || r == s) return false;

  const TPixel* shared = nullptr;
  // P is checked before Q, so when both ends are shared, P is the end reported.
  if (p == r || p == s) {
    shared = &p;
  } else if (q == s || q == r) {
    shared = &q;
  }
  if (shared) {
    if (mode != 0) return false;
    out = {float(shared->x), float(shared->y)};
    return true;
  }

  // Touches are tried in the order P, Q, S, R, and the first found decides; in modes 2 and 3 any
  // touch makes the test fail.
  if (mode >= 1) {
    const TPixel* touch = nullptr;
    if (PointNearScreenSegment(p, r, s)) {
      touch = &p;
    } else if (PointNearScreenSegment(q, r, s)) {
      touch = &q;
    } else if (PointNearScreenSegment(s, p, q)) {
      touch = &s;
    } else if (PointNearScreenSegment(r, p, q)) {
      touch = &r;
    }
    if (touch) {
      if (mode != 1) return false;
      out = {float(touch->x), float(touch->y)};
      return true;
    }
  }

  double ix = 0.0, iy = 0.0;
  // Parallel lines, including collinear overlapping segments, give no crossing.
  if (!IntersectLineEquations2(LineEquation2(p.x, p.y, q.x, q.y), LineEquation2(r.x, r.y, s.x, s.y),
                               ix, iy)) {
    return false;
  }
  // Range tests look at the crossing rounded to whole pixels.
  const double rx = std::nearbyint(ix), ry = std::nearbyint(iy);
  bool hit;
  if (mode <= 1) {
    hit = WithinRange(rx, ry, p, q) && WithinRange(rx, ry, r, s);
  } else {
    const bool alongY = std::abs(q.y - p.y) >= std::abs(q.x - p.x);
    const double pu = alongY ? p.y : p.x, qu = alongY ? q.y : q.x, iu = alongY ? ry : rx;
    // Beyond Q means past Q going from P along the dominant axis: with P at x=0 and Q at x=10, iu
    // must exceed 10. When P's coordinate is larger than Q's, a crossing exactly at Q also counts.
    const bool beyondQ = pu < qu ? iu > qu : iu <= qu;
    hit = beyondQ && (mode == 3 || WithinRange(rx, ry, r, s));
  }
  if (!hit) return false;
  out = {static_cast<float>(ix), static_cast<float>(iy)};
  return true;
}

bool ScreenSegmentTest(const TPixel& p, const TPixel& q, const TPixel& r, const TPixel& s,
                       int mode) {
  TV2f out;
  return ScreenSegmentTest(p, q, r, s, mode, out);
}

bool SegmentCrossesRect(const TPixel& a, const TPixel& b, const TPixelRect& rect) {
  const TPixel lt{rect.Left, rect.Top}, lb{rect.Left, rect.Bottom};
  const TPixel rb{rect.Right, rect.Bottom}, rt{rect.Right, rect.Top};
  // Mode 0 counts shared ends, so a segment ending exactly on a corner counts as crossing.
  return ScreenSegmentTest(a, b, lt, lb, 0) || ScreenSegmentTest(a, b, lb, rb, 0) ||
         ScreenSegmentTest(a, b, rb, rt, 0) || ScreenSegmentTest(a, b, rt, lt, 0);
}

bool PointInRectStrict(const TPixel& p, const TPixelRect& rect) {
  return rect.Left < p.x && p.x < rect.Right && rect.Top < p.y && p.y < rect.Bottom;
}

bool PointInRectStrict(const TV2f& p, const TPixelRect& rect) {
  return rect.Left < double(p.x) && double(p.x) < rect.Right && rect.Top < double(p.y) &&
         double(p.y) < rect.Bottom;
}

TLineEq2 LineEquation2(double x1, double y1, double x2, double y2) {
  const double a = y1 - y2, b = x2 - x1;
  // For the points (0,0) and (10,0) this gives A=0, B=10, C=0.
  return {a, b, a * x1 + b * y1};
}

bool IntersectLineEquations2(const TLineEq2& l1, const TLineEq2& l2, double& x, double& y) {
  const double den = l1.A * l2.B - l2.A * l1.B;
  // The determinant is compared after rounding to float, so a double value too small to survive as
  // a float is treated as parallel.
  if (static_cast<float>(den) == 0.0f) return false;
  x = (l1.C * l2.B - l2.C * l1.B) / den;
  y = (l1.A * l2.C - l2.A * l1.C) / den;
  return true;
}

}  // namespace tessane
