#include "scene/node_lists.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_set>

#include "geometry/intersections.h"
#include "geometry/tolerance.h"
#include "geometry/vectors2d.h"

namespace tessane {

void RotateStart(TVertexList& list, std::ptrdiff_t k) {
  if (k <= 0 || k >= static_cast<std::ptrdiff_t>(list.size())) return;
  std::rotate(list.begin(), list.begin() + k, list.end());
}

void ReverseNodes(TVertexList& list, bool keepFirst) {
  if (list.size() < 2) return;
  std::reverse(list.begin() + (keepFirst ? 1 : 0), list.end());
}

namespace {

// Bits of a coordinate for exact comparison: -0.0 folds onto 0.0.
std::uint32_t CoordinateKey(float v) { return v == 0.0f ? 0u : std::bit_cast<std::uint32_t>(v); }

struct KeyHash {
  std::size_t operator()(const std::array<std::uint32_t, 3>& k) const {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint32_t v : k) h = (h ^ v) * 1099511628211ull;
    return static_cast<std::size_t>(h);
  }
};

bool CoincideIn(const TV3f& p, const TV3f& q, int a, int b) {
  return SameValueTol(p[a], q[a]) && SameValueTol(p[b], q[b]);
}

}  // namespace

void RemoveCoincident(TVertexList& list, bool useX, bool useY, bool useZ) {
  // Keeping the first of every group of equal nodes is the same as deleting, from the end, every
  // node that has an equal earlier node.
  std::unordered_set<std::array<std::uint32_t, 3>, KeyHash> seen;
  seen.reserve(list.size());
  std::size_t out = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const TV3f& p = list[i]->Position();
    const bool hasNaN = (useX && std::isnan(p.x)) || (useY && std::isnan(p.y)) ||
                        (useZ && std::isnan(p.z));
    const std::array<std::uint32_t, 3> key = {useX ? CoordinateKey(p.x) : 0u,
                                              useY ? CoordinateKey(p.y) : 0u,
                                              useZ ? CoordinateKey(p.z) : 0u};
    if (hasNaN || seen.insert(key).second) list[out++] = list[i];
  }
  list.resize(out);
}

bool IsCounterClockwise(const TVertexList& list, int axisA, int axisB) {
  const std::size_t n = list.size();
  if (n < 3) return true;
  auto pos = [&](std::size_t i) -> const TV3f& { return list[i]->Position(); };
  // The lowest node on axis A, the lowest on axis B among those, is a corner of the convex hull:
  // the turn there gives the orientation.
  std::size_t v = 0;
  for (std::size_t i = 1; i < n; ++i) {
    const TV3f& p = pos(i);
    const TV3f& best = pos(v);
    if (p[axisA] < best[axisA] || (p[axisA] == best[axisA] && p[axisB] < best[axisB])) v = i;
  }
  const TV3f& pv = pos(v);
  // Backwards to the first node that does not coincide with v in the plane.
  std::size_t p = v;
  for (std::size_t step = 1; step < n; ++step) {
    const std::size_t i = (v + n - step) % n;
    if (!CoincideIn(pos(i), pv, axisA, axisB)) {
      p = i;
      break;
    }
  }
  if (p == v) return true;  // every node coincides
  const TV3f& pp = pos(p);
  // Forwards past nodes that coincide with v or lie on the line through p and v.
  for (std::size_t step = 1; step < n; ++step) {
    const std::size_t i = (v + step) % n;
    if (i == p) break;
    const TV3f& pn = pos(i);
    if (CoincideIn(pn, pv, axisA, axisB)) continue;
    const double c = ((double(pv[axisA]) - pp[axisA]) * (double(pn[axisB]) - pp[axisB]) -
                      (double(pn[axisA]) - pp[axisA]) * (double(pv[axisB]) - pp[axisB])) /
                     2.0;
    if (c == 0.0) continue;
    return c > 0.0;
  }
  return true;  // all on one line
}

void MakeCounterClockwise(TVertexList& list, int axisA, int axisB) {
  if (!IsCounterClockwise(list, axisA, axisB)) std::reverse(list.begin(), list.end());
}

std::ptrdiff_t NextDistinct(const TVertexList& list, std::ptrdiff_t i, bool backwards) {
  const auto n = static_cast<std::ptrdiff_t>(list.size());
  if (i < 0 || i >= n) return -1;
  const TV3f& start = list[static_cast<std::size_t>(i)]->Position();
  for (std::ptrdiff_t step = 1; step < n; ++step) {
    const std::ptrdiff_t k = backwards ? (i - step + n) % n : (i + step) % n;
    if (!PointsCoincide(list[static_cast<std::size_t>(k)]->Position(), start)) return k;
  }
  return -1;
}

namespace {

bool Coincide2(const TV3f& p, const TV3f& q) { return CoincideIn(p, q, 0, 1); }

bool SegmentHitsSegment2(const TV3f& a, const TV3f& b, const TV3f& p, const TV3f& q) {
  // A shared end: a hit only when the segments overlap along a line.
  const TV3f* shared = nullptr;
  const TV3f* restAB = nullptr;
  const TV3f* restPQ = nullptr;
  if (Coincide2(a, p)) shared = &a, restAB = &b, restPQ = &q;
  else if (Coincide2(a, q)) shared = &a, restAB = &b, restPQ = &p;
  else if (Coincide2(b, p)) shared = &b, restAB = &a, restPQ = &q;
  else if (Coincide2(b, q)) shared = &b, restAB = &a, restPQ = &p;
  if (shared != nullptr) {
    if (Coincide2(*restAB, *restPQ)) return true;  // the same segment
    return PointOnSegment(*restAB, *shared, *restPQ, 0, 1) ||
           PointOnSegment(*restPQ, *shared, *restAB, 0, 1);
  }
  return SegmentsCross2(a, b, p, q, 0, 1) || PointOnSegment(a, p, q, 0, 1) ||
         PointOnSegment(b, p, q, 0, 1) || PointOnSegment(p, a, b, 0, 1) ||
         PointOnSegment(q, a, b, 0, 1);
}

// Extends chain (the first `used` entries of order) by the remaining nodes.
bool ExtendChain(std::vector<TVertexGL*>& order, std::size_t used, std::vector<bool>& taken,
                 const TVertexList& nodes) {
  const std::size_t n = nodes.size();
  if (used == n) return true;
  const TVertexList chain(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(used));
  const TV3f& last = order[used - 1]->Position();
  for (std::size_t c = 1; c < n; ++c) {
    if (taken[c]) continue;
    const TV3f& cand = nodes[c]->Position();
    if (SegmentHitsPolyline(chain, last, cand)) continue;
    if (used + 1 == n) {
      // The closing edge back to the first node must not hit the chain either.
      TVertexList closedChain(chain);
      closedChain.push_back(nodes[c]);
      if (SegmentHitsPolyline(closedChain, cand, order[0]->Position())) continue;
    }
    taken[c] = true;
    order[used] = nodes[c];
    if (ExtendChain(order, used + 1, taken, nodes)) return true;
    taken[c] = false;
  }
  return false;
}

}  // namespace

bool SegmentHitsPolyline(const TVertexList& list, const TV3f& a, const TV3f& b) {
  if (list.size() < 2) return false;
  for (std::size_t i = 0; i + 1 < list.size(); ++i) {
    if (SegmentHitsSegment2(a, b, list[i]->Position(), list[i + 1]->Position())) return true;
  }
  return false;
}

bool OrderAsSimplePolygon(TVertexList& list) {
  const std::size_t n = list.size();
  if (n > kMaxSimplePolygonNodes || n == 0) return false;
  if (n < 3) return true;
  std::vector<TVertexGL*> order(n, nullptr);
  std::vector<bool> taken(n, false);
  order[0] = list[0];
  taken[0] = true;
  if (!ExtendChain(order, 1, taken, list)) return false;
  list = std::move(order);
  return true;
}

}  // namespace tessane
