#include "geometry/tessellation_sweep.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace tessane {

namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// Direction of an edge leaving a corner, for ordering the edges around it.
struct Spoke {
  double dx, dy;
  std::uint32_t out;     // half-edge leaving along it, kNone for an arriving-only cycle edge
  std::uint32_t arrive;  // half-edge arriving along it, kNone when there is none
};

int HalfPlane(const Spoke& s) { return (s.dy < 0 || (s.dy == 0 && s.dx < 0)) ? 1 : 0; }

// Counter-clockwise order of directions starting at the positive x axis.
bool SpokeBefore(const Spoke& a, const Spoke& b) {
  const int ha = HalfPlane(a), hb = HalfPlane(b);
  if (ha != hb) return ha < hb;
  return a.dx * b.dy - a.dy * b.dx > 0;
}

}  // namespace

double Orient2d(const TPoint2d& a, const TPoint2d& b, const TPoint2d& c) {
  const double abx = b.x - a.x, aby = b.y - a.y, acx = c.x - a.x, acy = c.y - a.y;
  const double l = abx * acy, r = aby * acx;
  const double det = l - r;
  const double bound = 3.3306690738754716e-16 * (std::fabs(l) + std::fabs(r));
  if (det > bound || -det > bound) return det;
  const double el = std::fma(abx, acy, -l), er = std::fma(aby, acx, -r);
  return (l - r) + (el - er);
}

bool OnOpenSegment(const TPoint2d& a, const TPoint2d& b, const TPoint2d& c) {
  if (Orient2d(a, b, c) != 0) return false;
  const double t = (c.x - a.x) * (b.x - a.x) + (c.y - a.y) * (b.y - a.y);
  const double l2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
  return t > 0 && t < l2;
}

bool ProperlyCross(const TPoint2d& a, const TPoint2d& b, const TPoint2d& c, const TPoint2d& d) {
  const double o1 = Orient2d(a, b, c), o2 = Orient2d(a, b, d);
  const double o3 = Orient2d(c, d, a), o4 = Orient2d(c, d, b);
  return ((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0));
}

// Orders the edges that cross the sweep line from left to right. Of two edges the one whose lower
// end comes later is placed by where that end (or, when the ends coincide, its upper end) lies
// against the other edge's line; points are looked up the same way.
struct TSweepTriangulator::EdgeLess {
  using is_transparent = void;
  struct Point {
    TPoint2d at;
  };
  const TSweepTriangulator* t;

  // Where edge x lies against edge y, whose lower end does not come after x's: -1 left, 1 right.
  int Side(std::uint32_t x, std::uint32_t y) const {
    const Edge& ex = t->edges_[x];
    const Edge& ey = t->edges_[y];
    double s = Orient2d(ey.a, ey.b, ex.a);
    if (s == 0) s = Orient2d(ey.a, ey.b, ex.b);
    if (s > 0) return -1;
    if (s < 0) return 1;
    return x < y ? -1 : 1;
  }
  bool operator()(std::uint32_t a, std::uint32_t b) const {
    if (a == b) return false;
    const std::uint32_t ra = t->edges_[a].loRank, rb = t->edges_[b].loRank;
    const bool aLater = ra > rb || (ra == rb && a > b);
    return aLater ? Side(a, b) < 0 : Side(b, a) > 0;
  }
  // The edge lies left of the point (a point on the edge's line counts as right of it).
  bool operator()(std::uint32_t e, Point p) const {
    const Edge& ed = t->edges_[e];
    return Orient2d(ed.a, ed.b, p.at) <= 0;
  }
  bool operator()(Point p, std::uint32_t e) const {
    const Edge& ed = t->edges_[e];
    return Orient2d(ed.a, ed.b, p.at) > 0;
  }
};

bool TSweepTriangulator::Run(const std::vector<TPoint2d>& points,
                             const std::vector<std::uint32_t>& next,
                             const std::vector<std::uint32_t>& innerEdges,
                             std::vector<std::uint32_t>& triangles) {
  triangles.clear();
  points_ = &points;
  next_ = &next;
  const std::uint32_t n = static_cast<std::uint32_t>(points.size());
  if (n < 3 || next.size() != n) return false;

  SortCorners();
  edges_.clear();
  cornerEdgeHead_.assign(n, kNone);
  edgeNextAtLo_.clear();
  edgeNextAtHi_.clear();
  const std::size_t edgeCount = n + innerEdges.size() / 2;
  edges_.reserve(edgeCount);
  edgeNextAtLo_.reserve(edgeCount);
  edgeNextAtHi_.reserve(edgeCount);
  for (std::uint32_t i = 0; i < n; ++i) {
    if (next[i] >= n || next[i] == i) return false;
    AddEdge(i, next[i], false);
  }
  for (std::size_t k = 0; k + 1 < innerEdges.size(); k += 2) {
    if (innerEdges[k] >= n || innerEdges[k + 1] >= n || innerEdges[k] == innerEdges[k + 1]) {
      return false;
    }
    AddEdge(innerEdges[k], innerEdges[k + 1], true);
  }
  if (!Sweep() || !LinkHalfEdges() || !TriangulatePieces(triangles)) {
    triangles.clear();
    return false;
  }
  return true;
}

void TSweepTriangulator::SortCorners() {
  const std::vector<TPoint2d>& p = *points_;
  const std::uint32_t n = static_cast<std::uint32_t>(p.size());
  keys_.resize(n);
  SortKey* keys = keys_.data();
  for (std::uint32_t i = 0; i < n; ++i) keys[i] = {p[i].y, p[i].x, i};
  std::sort(keys, keys + n, [](const SortKey& a, const SortKey& b) {
    if (a.y != b.y) return a.y < b.y;
    if (a.x != b.x) return a.x < b.x;
    return a.corner < b.corner;
  });
  order_.resize(n);
  rank_.resize(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    order_[i] = keys[i].corner;
    rank_[keys[i].corner] = i;
  }
}

// Records the edge a-b: a cycle edge has the region on its left (seen from a to b), an inner
// edge on both sides. Each edge is listed at both of its ends.
void TSweepTriangulator::AddEdge(std::uint32_t a, std::uint32_t b, bool inner) {
  Edge e;
  const bool aFirst = Before(a, b);
  e.lo = aFirst ? a : b;
  e.hi = aFirst ? b : a;
  e.rightInside = inner || !aFirst;
  e.a = (*points_)[e.lo];
  e.b = (*points_)[e.hi];
  e.loRank = rank_[e.lo];
  e.helper = e.lo;
  const std::uint32_t id = static_cast<std::uint32_t>(edges_.size());
  edges_.push_back(e);
  // One list per corner, threaded through the edges: an entry is 2 * edge + (1 at the upper end).
  edgeNextAtLo_.push_back(cornerEdgeHead_[e.lo]);
  cornerEdgeHead_[e.lo] = 2 * id;
  edgeNextAtHi_.push_back(cornerEdgeHead_[e.hi]);
  cornerEdgeHead_[e.hi] = 2 * id + 1;
}

bool TSweepTriangulator::Sweep() {
  const std::size_t edgeCount = edges_.size();
  arena_.resize(edgeCount * 64 + 256);
  std::pmr::monotonic_buffer_resource pool(arena_.data(), arena_.size());
  using Status = std::pmr::set<std::uint32_t, EdgeLess>;
  Status status(EdgeLess{this}, &pool);
  std::vector<Status::iterator> where(edgeCount, status.end());
  mergeCorner_.assign(order_.size(), false);
  diagonals_.clear();

  for (const std::uint32_t v : order_) {
    bool down = false, up = false;
    // Edges ending here leave the sweep; a merge corner left as helper is joined to v.
    for (std::uint32_t entry = cornerEdgeHead_[v]; entry != kNone;) {
      const std::uint32_t e = entry >> 1;
      if (entry & 1u) {
        down = true;
        Edge& ed = edges_[e];
        if (where[e] == status.end()) return false;
        if (ed.rightInside && mergeCorner_[ed.helper]) {
          diagonals_.push_back(v);
          diagonals_.push_back(ed.helper);
        }
        status.erase(where[e]);
        where[e] = status.end();
        entry = edgeNextAtHi_[e];
      } else {
        up = true;
        entry = edgeNextAtLo_[e];
      }
    }
    // The edge just left of v tells whether v lies inside; a corner with nothing below it is
    // joined down to that area's helper, and any merge corner waiting there is joined to v.
    auto it = status.lower_bound(EdgeLess::Point{(*points_)[v]});
    bool inside = false;
    if (it != status.begin()) {
      Edge& left = edges_[*std::prev(it)];
      if (left.rightInside) {
        inside = true;
        if (!down || mergeCorner_[left.helper]) {
          diagonals_.push_back(v);
          diagonals_.push_back(left.helper);
        }
        left.helper = v;
      }
    }
    for (std::uint32_t entry = cornerEdgeHead_[v]; entry != kNone;) {
      const std::uint32_t e = entry >> 1;
      if (entry & 1u) {
        entry = edgeNextAtHi_[e];
        continue;
      }
      edges_[e].helper = v;
      where[e] = status.insert(it, e);
      entry = edgeNextAtLo_[e];
    }
    mergeCorner_[v] = !up && inside;
  }
  return status.empty();
}

bool TSweepTriangulator::LinkHalfEdges() {
  const std::vector<TPoint2d>& p = *points_;
  const std::vector<std::uint32_t>& next = *next_;
  const std::uint32_t n = static_cast<std::uint32_t>(p.size());
  // Inner edges (given ones and the sweep's diagonals) become pairs of half-edges after the n
  // cycle half-edges; the partner of n + 2k (+1) is n + 2k + 1 (-1).
  std::vector<std::uint32_t>& prev = prev_;
  prev.resize(n);
  for (std::uint32_t i = 0; i < n; ++i) prev[next[i]] = i;
  heFrom_.resize(n);
  heTo_.resize(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    heFrom_[i] = i;
    heTo_[i] = next[i];
  }
  std::vector<std::uint32_t>& extraCount = extraCount_;
  extraCount.assign(n + 1, 0);
  auto addPair = [&](std::uint32_t a, std::uint32_t b) {
    heFrom_.push_back(a);
    heTo_.push_back(b);
    heFrom_.push_back(b);
    heTo_.push_back(a);
    ++extraCount[a];
    ++extraCount[b];
  };
  for (std::size_t k = n; k < edges_.size(); ++k) addPair(edges_[k].lo, edges_[k].hi);
  for (std::size_t k = 0; k + 1 < diagonals_.size(); k += 2) {
    addPair(diagonals_[k], diagonals_[k + 1]);
  }
  const std::uint32_t heCount = static_cast<std::uint32_t>(heFrom_.size());
  heNext_.assign(heCount, kNone);
  for (std::uint32_t v = 0; v < n; ++v) {
    if (extraCount[v] == 0) heNext_[prev[v]] = v;
  }
  if (heCount == n) return true;

  // Corners with inner edges: the half-edge after one arriving at v leaves v along the next
  // spoke clockwise from the arriving one.
  std::vector<std::uint32_t>& start = start_;
  start.assign(n + 1, 0);
  for (std::uint32_t v = 0; v < n; ++v) start[v + 1] = start[v] + extraCount[v];
  std::vector<std::uint32_t>& fill = fill_;
  fill.assign(start.begin(), start.end() - 1);
  std::vector<std::uint32_t>& outOf = outOf_;
  outOf.resize(start[n]);
  for (std::uint32_t h = n; h < heCount; ++h) outOf[fill[heFrom_[h]]++] = h;
  std::vector<Spoke> spokes;
  for (std::uint32_t v = 0; v < n; ++v) {
    if (extraCount[v] == 0) continue;
    spokes.clear();
    const TPoint2d& o = p[v];
    spokes.push_back({p[next[v]].x - o.x, p[next[v]].y - o.y, v, kNone});
    spokes.push_back({p[prev[v]].x - o.x, p[prev[v]].y - o.y, kNone, prev[v]});
    for (std::uint32_t k = start[v]; k < start[v + 1]; ++k) {
      const std::uint32_t h = outOf[k];
      const TPoint2d& to = p[heTo_[h]];
      spokes.push_back({to.x - o.x, to.y - o.y, h, n + ((h - n) ^ 1u)});
    }
    std::sort(spokes.begin(), spokes.end(), SpokeBefore);
    const std::size_t count = spokes.size();
    for (std::size_t k = 0; k < count; ++k) {
      if (spokes[k].arrive == kNone) continue;
      const std::uint32_t out = spokes[(k + count - 1) % count].out;
      if (out == kNone) return false;
      heNext_[spokes[k].arrive] = out;
    }
  }
  return true;
}

bool TSweepTriangulator::TriangulatePieces(std::vector<std::uint32_t>& triangles) {
  const std::vector<TPoint2d>& p = *points_;
  const std::vector<std::uint32_t>& next = *next_;
  const std::uint32_t n = static_cast<std::uint32_t>(p.size());
  const std::uint32_t heCount = static_cast<std::uint32_t>(heNext_.size());
  std::vector<bool>& seen = seen_;
  seen.assign(heCount, false);
  triangles.reserve(3 * (n + 16));
  for (std::uint32_t h0 = 0; h0 < heCount; ++h0) {
    if (seen[h0]) continue;
    piece_.clear();
    std::uint32_t h = h0;
    do {
      if (h == kNone || seen[h] || piece_.size() > heCount) return false;
      seen[h] = true;
      piece_.push_back(heFrom_[h]);
      h = heNext_[h];
    } while (h != h0);
    if (!TriangulateMonotone(piece_, triangles)) return false;
  }

  // The pieces must tile the region: n + 2 * (cycles - 2) triangles whose areas add up to the
  // region's area.
  std::vector<bool>& onCycle = seen_;
  onCycle.assign(n, false);
  std::size_t cycles = 0;
  double area = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    area += (p[i].x - p[next[i]].x) * (p[i].y + p[next[i]].y);
    if (onCycle[i]) continue;
    ++cycles;
    for (std::uint32_t c = i; !onCycle[c]; c = next[c]) onCycle[c] = true;
  }
  area *= 0.5;
  if (triangles.size() != 3 * (n + 2 * cycles - 4) || !(area > 0)) return false;
  double sum = 0;
  for (std::size_t t = 0; t < triangles.size(); t += 3) {
    sum += Orient2d(p[triangles[t]], p[triangles[t + 1]], p[triangles[t + 2]]);
  }
  return std::fabs(0.5 * sum - area) <= 1e-9 * area;
}

// Triangulates one monotone piece: its corners are merged from the two chains between its
// highest and lowest corner, and a stack keeps the corners still waiting for a triangle.
bool TSweepTriangulator::TriangulateMonotone(const std::vector<std::uint32_t>& piece,
                                             std::vector<std::uint32_t>& triangles) {
  const std::vector<TPoint2d>& p = *points_;
  const std::size_t m = piece.size();
  auto emit = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    if (Orient2d(p[a], p[b], p[c]) < 0) std::swap(b, c);
    triangles.push_back(a);
    triangles.push_back(b);
    triangles.push_back(c);
  };
  if (m < 3) return false;
  if (m == 3) {
    emit(piece[0], piece[1], piece[2]);
    return true;
  }
  std::size_t top = 0, bottom = 0;
  for (std::size_t k = 1; k < m; ++k) {
    if (rank_[piece[k]] > rank_[piece[top]]) top = k;
    if (rank_[piece[k]] < rank_[piece[bottom]]) bottom = k;
  }
  // Going forward from the top runs down the left chain, going backward down the right chain.
  enum : std::uint8_t { kLeft = 1, kRight = 2 };
  chain_.clear();
  side_.clear();
  chain_.push_back(piece[top]);
  side_.push_back(kLeft | kRight);
  std::size_t l = (top + 1) % m, r = (top + m - 1) % m;
  std::uint32_t lastL = rank_[piece[top]], lastR = lastL;
  while (l != bottom || r != bottom) {
    const bool takeLeft = l != bottom && (r == bottom || rank_[piece[l]] > rank_[piece[r]]);
    const std::size_t k = takeLeft ? l : r;
    const std::uint32_t rk = rank_[piece[k]];
    std::uint32_t& last = takeLeft ? lastL : lastR;
    if (rk >= last) return false;  // not monotone
    last = rk;
    chain_.push_back(piece[k]);
    side_.push_back(takeLeft ? kLeft : kRight);
    if (takeLeft) {
      l = (l + 1) % m;
    } else {
      r = (r + m - 1) % m;
    }
    if (chain_.size() > m) return false;
  }
  chain_.push_back(piece[bottom]);
  side_.push_back(kLeft | kRight);
  if (chain_.size() != m) return false;

  // The stack holds chain positions.
  stack_.clear();
  stack_.push_back(0);
  stack_.push_back(1);
  for (std::size_t j = 2; j < m; ++j) {
    const std::uint32_t u = chain_[j];
    const std::uint8_t su = side_[j];
    if (j == m - 1 || (side_[stack_.back()] & su) == 0) {
      for (std::size_t k = 0; k + 1 < stack_.size(); ++k) {
        emit(u, chain_[stack_[k]], chain_[stack_[k + 1]]);
      }
      const std::uint32_t prevTop = stack_.back();
      stack_.clear();
      stack_.push_back(prevTop);
      stack_.push_back(static_cast<std::uint32_t>(j));
      continue;
    }
    std::uint32_t last = stack_.back();
    stack_.pop_back();
    while (!stack_.empty()) {
      const std::uint32_t q = chain_[stack_.back()];
      const std::uint32_t w = chain_[last];
      const double turn = su == kLeft ? Orient2d(p[q], p[w], p[u]) : Orient2d(p[u], p[w], p[q]);
      if (!(turn > 0)) break;
      emit(u, w, q);
      last = stack_.back();
      stack_.pop_back();
    }
    stack_.push_back(last);
    stack_.push_back(static_cast<std::uint32_t>(j));
  }
  return true;
}

}  // namespace tessane
