/*
 * Computes offset node chains for lines, starting from one segment k that runs from node k-1 to
 * node k. SegmentNormal finds a normal from the neighbouring turns of the line. OffsetDirection
 * turns the sideways direction about the segment by a whole-degree angle, and OffsetAngleOf reads
 * that angle back. OffsetPoints moves node k-1 by the offset vector. It then places every other
 * node where the offset segment meets the node's bisecting plane. Any failure returns an empty
 * vector.
 */
#include "tools/offset_geometry.h"

#include <cmath>
#include <numbers>

#include "geometry/intersections.h"
#include "geometry/planes.h"
#include "scene/lines.h"

namespace tessane {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

bool Finite(const TV3f& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

int NormalizeDegrees(double degrees) {
  if (!std::isfinite(degrees)) return 0;
  // Worked example: -30 gives 330, and 725.6 gives fmod 5.6, rounded to 6. 359.6 rounds to 360,
  // which the % turns into 0.
  long r = std::lround(std::fmod(degrees, 360.0));
  r %= 360;
  if (r < 0) r += 360;
  return int(r);
}

bool SegmentNormal(const TLineGL& line, std::size_t k, TV3f& normal) {
  const std::size_t n = line.NodeSlots();
  if (n < 2 || k >= n) return false;
  const bool closed = line.IsClosedKind();
  const std::size_t from = k == 0 ? n - 1 : k - 1;
  // On an open line, node 0 ends no segment.
  if (!closed && k == 0) return false;
  const TV3d a = ToDouble(line.NodePos(k)) - ToDouble(line.NodePos(from));
  if (Length(a) == 0.0) return false;
  // Backwards from node k - 1 and forwards from node k: the first turn that gives a normal.
  TV3d n1{}, n2{};
  bool has1 = false, has2 = false;
  std::size_t j = from;
  // Walks backwards until a segment is not parallel to the segment; an open line stops at node 0.
  for (std::size_t steps = 0; steps < n && !has1; ++steps) {
    if (!closed && j == 0) break;
    const std::size_t before = j == 0 ? n - 1 : j - 1;
    const TV3d c = Cross(ToDouble(line.NodePos(j)) - ToDouble(line.NodePos(before)), a);
    if (Length(c) > 0.0) {
      n1 = Normalize(c);
      has1 = true;
    }
    j = before;
  }
  j = k;
  for (std::size_t steps = 0; steps < n && !has2; ++steps) {
    if (!closed && j + 1 >= n) break;
    const std::size_t after = (j + 1) % n;
    const TV3d c = Cross(a, ToDouble(line.NodePos(after)) - ToDouble(line.NodePos(j)));
    if (Length(c) > 0.0) {
      n2 = Normalize(c);
      has2 = true;
    }
    j = after;
  }
  TV3d result;
  if (has1 && has2) {
    const TV3d sum = n1 + n2;
    // Normals that point opposite ways sum to zero, so n1 is kept.
    result = Length(sum) > 0.0 ? Normalize(sum) : n1;
  } else if (has1 || has2) {
    result = has1 ? n1 : n2;
  } else {
    // A straight line has no turn, so any perpendicular of the segment is used.
    const TV3d u = Normalize(a);
    result = Normalize(Cross(ToDouble(AnyPerpendicular(ToFloat(u))), u));
  }
  normal = ToFloat(result);
  return Finite(normal) && !IsExactZero(normal);
}

TV3f OffsetDirection(const TV3f& d, const TV3f& n, double degrees) {
  const double r = degrees * kDegree;
  // Worked example: d (1,0,0) and n (0,0,1) give (0,-1,0) at 0 degrees and n at 90 degrees.
  return ToFloat(Cross(ToDouble(d), ToDouble(n)) * std::cos(r) + ToDouble(n) * std::sin(r));
}

int OffsetAngleOf(const TV3f& d, const TV3f& n, const TV3f& s) {
  // Inverse of OffsetDirection: s = (0,-1,0) in the frame above gives across 1 and up 0, so the
  // angle is 0.
  const double across = Dot(ToDouble(s), Cross(ToDouble(d), ToDouble(n)));
  const double up = Dot(ToDouble(s), ToDouble(n));
  if (across == 0.0 && up == 0.0) return 0;
  return NormalizeDegrees(std::atan2(up, across) / kDegree);
}

std::vector<TV3f> OffsetPoints(const TLineGL& line, std::size_t k, int degrees, float distance) {
  const std::size_t n = line.NodeSlots();
  const bool closed = line.IsClosedKind();
  // A zero or non-finite distance gives no points.
  if (n < 2 || k >= n || (!closed && k == 0) || !(distance != 0.0f) || !std::isfinite(distance))
    return {};
  const std::size_t from = k == 0 ? n - 1 : k - 1;
  TV3f normal;
  if (!SegmentNormal(line, k, normal)) return {};
  const TV3f d = Normalize(line.NodePos(k) - line.NodePos(from));
  const TV3f v = OffsetDirection(d, normal, double(degrees)) * distance;
  std::vector<TV3f> out(n);
  // Node k-1 is moved by exactly v; every other node follows from its placed neighbour.
  out[from] = line.NodePos(from) + v;
  // Node i from its placed neighbour `placed`, the other neighbour `other` (absent at an open
  // end): on the plane through the node across its bisector.
  auto place = [&](std::size_t i, std::size_t placed, const TV3f* other) {
    TV3f incoming, tangent, hit;
    // One node that cannot be placed empties the whole result.
    if (!NodeTangent(&line.NodePos(placed), line.NodePos(i), other, incoming, tangent) ||
        !IntersectLinePlane(out[placed], incoming, line.NodePos(i), tangent, hit) || !Finite(hit))
      return false;
    out[i] = hit;
    return true;
  };
  // Forwards from node k round to the node before k - 1, then k - 1 itself again from node k (on
  // an open line backwards down to node 0), so every corner lies on its bisecting plane.
  if (closed) {
    for (std::size_t step = 0, i = k; step + 1 < n; ++step, i = (i + 1) % n)
      if (!place(i, i == 0 ? n - 1 : i - 1, &line.NodePos((i + 1) % n))) return {};
    if (!place(from, k, &line.NodePos(from == 0 ? n - 1 : from - 1))) return {};
  } else {
    for (std::size_t i = k; i < n; ++i)
      if (!place(i, i - 1, i + 1 < n ? &line.NodePos(i + 1) : nullptr)) return {};
    // The post-decrement lets the unsigned j run from `from` down to 0 without wrapping.
    for (std::size_t j = from + 1; j-- > 0;)
      if (!place(j, j + 1, j > 0 ? &line.NodePos(j - 1) : nullptr)) return {};
  }
  return out;
}

}  // namespace tessane
