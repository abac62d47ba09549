/*
 * Works out bevel geometry from node positions only, stepping through a line with PrevIndex and
 * NextIndex, which give -1 past the end of an open line. BevelMaxValue takes the smallest
 * per-corner limit over all corners of one operation, counting a side shared by two of those
 * corners only once. BevelPreview turns one corner and a value into a chamfer's two cut points or
 * a fillet's sampled arc, ordered from the next side to the previous side.
 */
#include "tools/bevel_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "geometry/intersections.h"
#include "scene/lines.h"

namespace tessane {

namespace {

struct TNeighbours {
  std::ptrdiff_t Prev = -1, Next = -1;
};

TNeighbours NeighboursOf(const TLineGL& line, std::size_t i) {
  return {line.PrevIndex(std::ptrdiff_t(i)), line.NextIndex(std::ptrdiff_t(i))};
}

// The first node from i in steps of `step` whose position differs from node i's; -1 for none.
std::ptrdiff_t FirstDiffering(const TLineGL& line, std::size_t i, int step) {
  const std::size_t n = line.NodeSlots();
  std::ptrdiff_t j = std::ptrdiff_t(i);
  // The walk takes at most NodeSlots steps, so a closed line whose nodes all coincide ends with -1
  // instead of looping forever.
  for (std::size_t k = 0; k < n; ++k) {
    j = step > 0 ? line.NextIndex(j) : line.PrevIndex(j);
    if (j < 0) return -1;
    if (!(line.NodePos(std::size_t(j)) == line.NodePos(i))) return j;
  }
  return -1;
}

// Half the corner angle at node i; false when the corner has a side without length or is straight.
bool HalfAngle(const TLineGL& line, std::size_t i, double& alpha) {
  const TNeighbours nb = NeighboursOf(line, i);
  if (nb.Prev < 0 || nb.Next < 0 || CornerIsStraight(line, i)) return false;
  const TV3d c = ToDouble(line.NodePos(i));
  const TV3d q = ToDouble(line.NodePos(std::size_t(nb.Prev))) - c;
  const TV3d r = ToDouble(line.NodePos(std::size_t(nb.Next))) - c;
  if (Length(q) == 0.0 || Length(r) == 0.0) return false;
  // The average of the two unit sides lies on the bisector, so alpha is half the corner angle: for
  // sides (1,0,0) and (0,1,0), mid is (0.5,0.5,0) and alpha is 45 degrees.
  const TV3d mid = (Normalize(q) + Normalize(r)) * 0.5;
  if (Length(mid) == 0.0) return false;
  alpha = std::acos(std::clamp(Dot(Normalize(q), Normalize(mid)), -1.0, 1.0));
  return alpha > 0.0;
}

}  // namespace

bool IsBevelCorner(const TLineGL& line, std::size_t i) {
  const std::size_t n = line.NodeSlots();
  if (i >= n || !IsPlainLineKind(line.Kind)) return false;
  if (line.Kind == okOpenLine) return i > 0 && i + 1 < n;
  return n >= 3;
}

bool CornerIsStraight(const TLineGL& line, std::size_t i) {
  const TNeighbours nb = NeighboursOf(line, i);
  if (nb.Prev < 0 || nb.Next < 0) return false;
  return PointOnSegment(line.NodePos(i), line.NodePos(std::size_t(nb.Prev)),
                        line.NodePos(std::size_t(nb.Next)));
}

float BevelMaxValue(const std::vector<TBevelInfo>& corners, int method) {
  if (corners.empty()) return 0.0f;
  std::set<const TVertexGL*> marked;
  // These are the corner nodes of this operation; a side that ends at one of them is shared with
  // that corner's own cut.
  for (const TBevelInfo& c : corners) marked.insert(c.Line->NodeAt(c.Index));
  double best = kNoBevelLimit;
  for (const TBevelInfo& c : corners) {
    const TLineGL& line = *c.Line;
    const TNeighbours nb = NeighboursOf(line, c.Index);
    const TV3d p = ToDouble(line.NodePos(c.Index));
    double limit = kNoBevelLimit;
    if (method == kBevelChamfer) {
      // A corner with no next node is the end of an open line and allows no chamfer at all.
      if (nb.Next < 0) {
        limit = 0.0;
      } else {
        for (std::ptrdiff_t j : {nb.Next, nb.Prev}) {
          if (j < 0) continue;
          double side = Length(ToDouble(line.NodePos(std::size_t(j))) - p);
          // Both corners at the ends of this side cut into it, so each may use only half of it.
          if (marked.count(line.NodeAt(std::size_t(j))) != 0) side *= 0.5;
          limit = std::min(limit, side);
        }
      }
    } else {
      double alpha = 0;
      // Corners without a half angle (straight, or with a side of zero length) put no bound on a
      // fillet. Because HalfAngle needs both neighbours, j is never -1 in the loop below.
      if (!HalfAngle(line, c.Index, alpha)) continue;
      for (std::ptrdiff_t j : {nb.Next, nb.Prev}) {
        const double side = Length(ToDouble(line.NodePos(std::size_t(j))) - p);
        double beta = 0;
        // A fillet of radius R meets a side R / tan(alpha) from the corner, so the side allows R
        // up to side * tan(alpha): for a right angle and a side of 2, R is 2.
        double reach = side * std::tan(alpha);
        if (marked.count(line.NodeAt(std::size_t(j))) != 0 && HalfAngle(line, std::size_t(j), beta))
          reach = side * std::tan(alpha) * std::tan(beta) / (std::tan(alpha) + std::tan(beta));
        limit = std::min(limit, reach);
      }
    }
    best = std::min(best, limit);
  }
  // Fillets only: best never went below kNoBevelLimit, so no corner gave a bound.
  if (method == kBevelFillet && !(best < kNoBevelLimit)) return 0.0f;
  return std::isfinite(best) ? float(best) : 0.0f;
}

std::vector<TV3f> BevelPreview(const TLineGL& line, std::size_t i, int method, float v) {
  if (!(v > 0.0f) || !std::isfinite(v)) return {};
  const std::ptrdiff_t next = FirstDiffering(line, i, 1), prev = FirstDiffering(line, i, -1);
  if (next < 0 || prev < 0) return {};
  const TV3d p = ToDouble(line.NodePos(i));
  const TV3d u1 = Normalize(ToDouble(line.NodePos(std::size_t(next))) - p);
  const TV3d u2 = Normalize(ToDouble(line.NodePos(std::size_t(prev))) - p);
  // A chamfer cuts both sides at distance v, first toward the next node, then toward the previous
  // one.
  if (method == kBevelChamfer) return {ToFloat(p + u1 * double(v)), ToFloat(p + u2 * double(v))};
  // Sides that run straight on or double back take no arc.
  const TV3d sum = u1 + u2;
  if (Length(sum) < 1e-9 || Length(Cross(u1, u2)) < 1e-9) return {};
  const TV3d m = Normalize(sum);
  const double theta = std::acos(std::clamp(Dot(m, u2), -1.0, 1.0));
  const double s = std::sin(theta);
  if (!(s > 0.0)) return {};
  // The centre lies on the bisector at v / sin(theta), so it is v from each side; theta is the
  // half corner angle.
  const TV3d c = p + m * std::fabs(double(v) / s);
  // turn is the change of direction along the arc: 90 degrees for a right corner.
  const double turn = std::numbers::pi - 2.0 * theta;
  // A right angle is 6 segments even when the turn comes out a hair under 90 degrees.
  const int f = std::max(1, int(std::lround(turn * 12.0 / std::numbers::pi)));
  // a and b are the feet of the perpendiculars from the centre onto the next and previous sides,
  // taken relative to the centre; both have length v.
  const TV3d a = p + u1 * Dot(c - p, u1) - c;
  const TV3d b = p + u2 * Dot(c - p, u2) - c;
  const double sinTurn = std::sin(turn);
  std::vector<TV3f> points;
  points.reserve(std::size_t(f) + 1);
  for (int k = 0; k <= f; ++k) {
    // When sin(turn) is too small to divide by, every point except the last is set to the start
    // point.
    if (k == 0 || k == f || !(sinTurn > 1e-12)) {
      points.push_back(ToFloat(c + (k == f ? b : a)));
      continue;
    }
    // The arc from a to b about c, at equal steps.
    const double t = double(k) / f;
    const TV3d r = a * (std::sin((1.0 - t) * turn) / sinTurn) + b * (std::sin(t * turn) / sinTurn);
    points.push_back(ToFloat(c + r));
  }
  return points;
}

}  // namespace tessane
