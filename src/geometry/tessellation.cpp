#include "geometry/tessellation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <utility>

namespace tessane {

namespace {

// Doubled signed area of a closed sequence of points.
template <typename Index>
double DoubledArea(const std::vector<TPoint2d>& p, const std::vector<Index>& ring) {
  double a = 0;
  for (std::size_t k = 0; k < ring.size(); ++k) {
    const TPoint2d& c = p[ring[k]];
    const TPoint2d& d = p[ring[(k + 1) % ring.size()]];
    a += (c.x - d.x) * (c.y + d.y);
  }
  return a;
}

// Whether the direction from a to b leaves a into the region, which lies left of prev-a-next.
bool InsideCorner(const TPoint2d& prev, const TPoint2d& a, const TPoint2d& next,
                  const TPoint2d& b) {
  if (Orient2d(prev, a, next) > 0) return Orient2d(a, next, b) > 0 && Orient2d(a, b, prev) > 0;
  return Orient2d(a, next, b) > 0 || Orient2d(a, b, prev) > 0;
}

// Whether the closed segments a-b and c-d meet (crossing, or an end of one on the other).
bool SegmentsMeet(const TPoint2d& a, const TPoint2d& b, const TPoint2d& c, const TPoint2d& d) {
  return ProperlyCross(a, b, c, d) || OnOpenSegment(a, b, c) || OnOpenSegment(a, b, d) ||
         OnOpenSegment(c, d, a) || OnOpenSegment(c, d, b);
}

}  // namespace

TTriangulator::TTriangulator(float pickTolerance) : tolerance_(pickTolerance) { Clear(); }

void TTriangulator::Clear() {
  inPoints_.clear();
  inIds_.clear();
  inStart_.assign(1, 0);
  splitIds_.clear();
  splitUsed_.clear();
}

void TTriangulator::AddContour(std::span<const TV3f> points, std::span<const std::uint32_t> ids) {
  const std::size_t count = std::min(points.size(), ids.size());
  inPoints_.insert(inPoints_.end(), points.begin(),
                   points.begin() + static_cast<std::ptrdiff_t>(count));
  inIds_.insert(inIds_.end(), ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(count));
  inStart_.push_back(static_cast<std::uint32_t>(inIds_.size()));
}

void TTriangulator::AddSplitLine(std::uint32_t idA, std::uint32_t idB) {
  splitIds_.push_back(idA);
  splitIds_.push_back(idB);
  splitUsed_.push_back(false);
}

bool TTriangulator::Run(std::vector<std::uint32_t>& triangles) {
  triangles.clear();
  try {
    splitUsed_.assign(splitIds_.size() / 2, false);
    result_.clear();
    BuildCorners();
    if (OutlineSize() < 3) return true;
    MakeSubstitutes();
    if (!Triangulate()) {
      splitUsed_.assign(splitUsed_.size(), false);
      return false;
    }
    triangles.reserve(result_.size());
    for (std::size_t t = 0; t + 2 < result_.size(); t += 3) {
      const std::uint32_t a = id_[result_[t]], b = id_[result_[t + 1]], c = id_[result_[t + 2]];
      if (a == b || b == c || a == c) continue;
      triangles.insert(triangles.end(), {a, b, c});
    }
    return true;
  } catch (...) {
    triangles.clear();
    splitUsed_.assign(splitUsed_.size(), false);
    return false;
  }
}

// Copies the contours into the working corners, dropping an id repeated by the next corner (also
// a closing repeat of the first); holes with fewer than 3 corners are left out.
void TTriangulator::BuildCorners() {
  pos_.clear();
  id_.clear();
  cycleStart_.assign(1, 0);
  for (std::size_t c = 0; c + 1 < inStart_.size(); ++c) {
    const std::size_t begin = pos_.size();
    for (std::uint32_t k = inStart_[c]; k < inStart_[c + 1]; ++k) {
      if (id_.size() > begin && id_.back() == inIds_[k]) continue;
      pos_.push_back(ToDouble(inPoints_[k]));
      id_.push_back(inIds_[k]);
    }
    while (id_.size() > begin + 1 && id_.back() == id_[begin]) {
      id_.pop_back();
      pos_.pop_back();
    }
    if (id_.size() - begin < 3) {
      id_.resize(begin);
      pos_.resize(begin);
      if (c == 0) return;  // no outline, no triangles
      continue;
    }
    cycleStart_.push_back(static_cast<std::uint32_t>(id_.size()));
  }
}

// Every later occurrence of an id, or of a position, is moved half the tolerance towards its
// following corner (at most half way), so that all working corners are distinct points.
void TTriangulator::MakeSubstitutes() {
  const std::uint32_t n = static_cast<std::uint32_t>(id_.size());
  std::vector<std::uint32_t>& following = following_;
  following.resize(n);
  for (std::size_t c = 0; c + 1 < cycleStart_.size(); ++c) {
    for (std::uint32_t k = cycleStart_[c]; k < cycleStart_[c + 1]; ++k) {
      following[k] = k + 1 < cycleStart_[c + 1] ? k + 1 : cycleStart_[c];
    }
  }
  // Open-addressed tables of the corners met so far, by id and by position.
  std::size_t size = 16;
  while (size < 2 * std::size_t(n)) size *= 2;
  const std::size_t mask = size - 1;
  constexpr std::uint32_t kEmpty = 0xffffffffu;
  std::vector<std::uint32_t>& byId = table_;
  byId.assign(2 * size, kEmpty);
  std::uint32_t* byPos = byId.data() + size;
  auto bits = [](double v) {
    std::uint64_t b;
    v += 0.0;  // -0 and +0 are the same place
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  auto mix = [](std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
  };
  std::vector<bool>& move = move_;
  move.assign(n, false);
  for (std::uint32_t c = 0; c < n; ++c) {
    for (std::size_t h = mix(id_[c]) & mask;; h = (h + 1) & mask) {
      if (byId[h] == kEmpty) {
        byId[h] = c;
        break;
      }
      if (id_[byId[h]] == id_[c]) {
        move[c] = true;
        break;
      }
    }
    const TV3d& p = pos_[c];
    const std::uint64_t key = mix(bits(p.x) ^ mix(bits(p.y) ^ mix(bits(p.z))));
    for (std::size_t h = key & mask;; h = (h + 1) & mask) {
      if (byPos[h] == kEmpty) {
        byPos[h] = c;
        break;
      }
      if (pos_[byPos[h]] == p) {
        move[c] = true;
        break;
      }
    }
  }
  const double step = 0.5 * double(tolerance_);
  for (std::uint32_t c = 0; c < n; ++c) {
    if (!move[c]) continue;
    const TV3d d = pos_[following[c]] - pos_[c];
    const double len = Length(d);
    if (len > 0) pos_[c] = pos_[c] + d * (std::min(step, 0.5 * len) / len);
  }
}

bool TTriangulator::Triangulate() {
  const std::size_t n0 = OutlineSize();
  const bool holes = cycleStart_.size() > 2;
  // Best plane of the outline (Newell's normal through the centroid).
  TV3d normal, centre;
  for (const TV3d& p : pos_) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
      Fan();  // no geometry to speak of
      return true;
    }
  }
  const TV3d origin = pos_[0];
  for (std::size_t k = 0; k < n0; ++k) {
    const TV3d p = pos_[k] - origin, q = pos_[(k + 1) % n0] - origin;
    normal.x += (p.y - q.y) * (p.z + q.z);
    normal.y += (p.z - q.z) * (p.x + q.x);
    normal.z += (p.x - q.x) * (p.y + q.y);
    centre = centre + p;
  }
  if (Length(normal) == 0) {
    Fan();  // all on a line: nothing sensible to split
    return true;
  }
  normal = Normalize(normal);
  centre = origin + centre * (1.0 / double(n0));
  double warp = 0;
  for (const TV3d& p : pos_) warp = std::max(warp, std::fabs(Dot(normal, p - centre)));
  const double ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
  int u = 0, v = 1;  // z dominates (ties go to the later axis)
  if (az < ax || az < ay) {
    if (ay >= ax) {
      u = 2, v = 0;
    } else {
      u = 1, v = 2;
    }
  }
  if (warp <= 20.0 * double(tolerance_)) {
    if (TriangulateProjected(u, v)) return true;
    if (!holes && n0 <= kSmallOutline && SplitByDiagonals(u, v, true)) return true;
    Fan();
    return true;
  }
  if (!holes && n0 <= kSmallOutline) {
    // Warped and small: shortest diagonals, checked in the first coordinate plane where the
    // outline does not cross itself, or by edge directions when there is none.
    const int pairs[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    for (const auto& pair : pairs) {
      if (SplitByDiagonals(pair[0], pair[1], true)) return true;
    }
    return SplitByDiagonals(u, v, false);
  }
  const int pairs[3][2] = {{u, v}, {1, 2}, {2, 0}};
  for (const auto& pair : pairs) {
    if (TriangulateProjected(pair[0], pair[1])) return true;
  }
  if (u != 0 || v != 1) {
    if (TriangulateProjected(0, 1)) return true;
  }
  Fan();
  return true;
}

// Projects the outline's corners on the plane of two axes, turned counter-clockwise. Fails when
// the projection has no area (0), else gives the factor applied to the second axis (1 or -1).
double TTriangulator::ProjectOutline(int axisU, int axisV, std::vector<TPoint2d>& out) const {
  const std::size_t n0 = OutlineSize();
  out.resize(n0);
  for (std::size_t k = 0; k < n0; ++k) out[k] = {pos_[k][axisU], pos_[k][axisV]};
  std::vector<std::uint32_t> ring(n0);
  std::iota(ring.begin(), ring.end(), 0u);
  const double area = DoubledArea(out, ring);
  if (area == 0 || !std::isfinite(area)) return 0;
  if (area < 0) {
    for (TPoint2d& p : out) p.y = -p.y;
  }
  return area < 0 ? -1.0 : 1.0;
}

bool TTriangulator::TriangulateProjected(int axisU, int axisV) {
  const std::size_t n0 = OutlineSize();
  std::vector<TPoint2d>& plane = plane_;
  const double flip = ProjectOutline(axisU, axisV, plane);
  if (flip == 0) return false;
  const bool holes = cycleStart_.size() > 2;

  // A strictly convex outline without holes or split lines is fanned from its first corner.
  if (!holes && splitIds_.empty()) {
    bool convex = true;
    int turnsX = 0;
    for (std::size_t k = 0; k < n0 && convex; ++k) {
      const TPoint2d& a = plane[(k + n0 - 1) % n0];
      const TPoint2d& b = plane[k];
      const TPoint2d& c = plane[(k + 1) % n0];
      convex = Orient2d(a, b, c) > 0;
      if ((b.x - a.x > 0) != (c.x - b.x > 0)) ++turnsX;
    }
    if (convex && turnsX <= 2) {
      Fan();
      return true;
    }
  }

  cornerOf_.resize(n0);
  std::iota(cornerOf_.begin(), cornerOf_.end(), 0u);
  next_.resize(n0);
  for (std::uint32_t k = 0; k < n0; ++k) next_[k] = k + 1 < n0 ? k + 1 : 0;
  std::vector<std::uint32_t> ring;
  for (std::size_t c = 1; c + 1 < cycleStart_.size(); ++c) {
    const std::uint32_t begin = cycleStart_[c], end = cycleStart_[c + 1];
    const std::uint32_t base = static_cast<std::uint32_t>(plane.size());
    ring.resize(end - begin);
    for (std::uint32_t k = begin; k < end; ++k) {
      plane.push_back({pos_[k][axisU], flip * pos_[k][axisV]});
      cornerOf_.push_back(k);
      ring[k - begin] = base + (k - begin);
    }
    const double area = DoubledArea(plane, ring);
    if (area == 0 || !std::isfinite(area)) {  // an empty hole
      plane.resize(base);
      cornerOf_.resize(base);
      continue;
    }
    const std::uint32_t m = end - begin;
    for (std::uint32_t k = 0; k < m; ++k) {
      // A hole runs clockwise, with the region on its left.
      next_.push_back(area < 0 ? base + (k + 1) % m : base + (k + m - 1) % m);
    }
  }
  AcceptSplitLines(plane, next_, cornerOf_, inner_);
  if (!sweep_.Run(plane, next_, inner_, pieceTriangles_)) {
    splitUsed_.assign(splitUsed_.size(), false);
    return false;
  }
  result_.resize(pieceTriangles_.size());
  for (std::size_t k = 0; k < pieceTriangles_.size(); ++k) {
    result_[k] = cornerOf_[pieceTriangles_[k]];
  }
  return true;
}

// Keeps the split lines that join two corners through the inside of the region without meeting
// any edge or an earlier split line; a split line along an edge of the region counts as used.
void TTriangulator::AcceptSplitLines(const std::vector<TPoint2d>& plane,
                                     const std::vector<std::uint32_t>& next,
                                     const std::vector<std::uint32_t>& cornerOf,
                                     std::vector<std::uint32_t>& inner) {
  inner.clear();
  if (splitIds_.empty()) return;
  const std::uint32_t n = static_cast<std::uint32_t>(plane.size());
  std::vector<std::uint32_t> prev(n);
  for (std::uint32_t k = 0; k < n; ++k) prev[next[k]] = k;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> byId(n);  // (id, corner), sorted
  for (std::uint32_t k = 0; k < n; ++k) byId[k] = {id_[cornerOf[k]], k};
  std::sort(byId.begin(), byId.end());
  auto occurrences = [&](std::uint32_t id) {
    const auto first = std::lower_bound(byId.begin(), byId.end(), std::make_pair(id, 0u));
    auto last = first;
    while (last != byId.end() && last->first == id) ++last;
    return std::make_pair(first, last);
  };
  auto admissible = [&](std::uint32_t a, std::uint32_t b) {
    if (!InsideCorner(plane[prev[a]], plane[a], plane[next[a]], plane[b]) ||
        !InsideCorner(plane[prev[b]], plane[b], plane[next[b]], plane[a])) {
      return false;
    }
    for (std::uint32_t c = 0; c < n; ++c) {
      const std::uint32_t d = next[c];
      if (c == a || c == b || d == a || d == b) {
        const std::uint32_t other = (c == a || c == b) ? d : c;
        if (OnOpenSegment(plane[a], plane[b], plane[other])) return false;
        continue;
      }
      if (SegmentsMeet(plane[a], plane[b], plane[c], plane[d])) return false;
    }
    for (std::size_t k = 0; k < inner.size(); k += 2) {
      const std::uint32_t c = inner[k], d = inner[k + 1];
      if (c == a || c == b || d == a || d == b) {
        const std::uint32_t other = (c == a || c == b) ? d : c;
        if (OnOpenSegment(plane[a], plane[b], plane[other])) return false;
        continue;
      }
      if (SegmentsMeet(plane[a], plane[b], plane[c], plane[d])) return false;
    }
    return true;
  };
  for (std::size_t s = 0; s < splitUsed_.size(); ++s) {
    const auto [fa, la] = occurrences(splitIds_[2 * s]);
    const auto [fb, lb] = occurrences(splitIds_[2 * s + 1]);
    bool done = false;
    for (auto ia = fa; ia != la && !done; ++ia) {
      for (auto ib = fb; ib != lb && !done; ++ib) {
        const std::uint32_t a = ia->second, b = ib->second;
        if (a == b) continue;
        bool known = next[a] == b || next[b] == a;
        for (std::size_t k = 0; k < inner.size() && !known; k += 2) {
          known = (inner[k] == a && inner[k + 1] == b) || (inner[k] == b && inner[k + 1] == a);
        }
        if (known || admissible(a, b)) {
          if (!known) inner.insert(inner.end(), {a, b});
          splitUsed_[s] = true;
          done = true;
        }
      }
    }
  }
}

// Splits the outline (holes are not taken into account) along shortest diagonals. With
// `projected`, diagonals are checked in the plane of the two axes, which fails when the outline
// has no area there or crosses itself in it.
bool TTriangulator::SplitByDiagonals(int axisU, int axisV, bool projected) {
  const std::size_t n0 = OutlineSize();
  std::vector<TPoint2d>& plane = plane_;
  if (projected) {
    if (!ProjectOutline(axisU, axisV, plane)) return false;
    for (std::size_t i = 0; i < n0; ++i) {
      for (std::size_t j = i + 1; j < n0; ++j) {
        const TPoint2d &a = plane[i], &b = plane[(i + 1) % n0];
        const TPoint2d &c = plane[j], &d = plane[(j + 1) % n0];
        if (j == i + 1 || (i == 0 && j == n0 - 1)) {
          if (OnOpenSegment(a, b, j == i + 1 ? d : c) || OnOpenSegment(c, d, j == i + 1 ? a : b)) {
            return false;
          }
          continue;
        }
        if (SegmentsMeet(a, b, c, d)) return false;
      }
    }
  } else {
    plane.assign(n0, TPoint2d{});
  }
  std::vector<TV3d> points(pos_.begin(), pos_.begin() + static_cast<std::ptrdiff_t>(n0));
  // Split lines as outline corners: the first occurrence of each id.
  std::vector<std::uint32_t> fixed;
  std::vector<std::size_t> fixedOf;
  for (std::size_t s = 0; s < splitUsed_.size(); ++s) {
    const auto begin = id_.begin(), end = id_.begin() + static_cast<std::ptrdiff_t>(n0);
    const auto a = std::find(begin, end, splitIds_[2 * s]);
    const auto b = std::find(begin, end, splitIds_[2 * s + 1]);
    if (a == end || b == end || a == b) continue;
    fixed.push_back(static_cast<std::uint32_t>(a - begin));
    fixed.push_back(static_cast<std::uint32_t>(b - begin));
    fixedOf.push_back(s);
  }
  std::vector<bool> used;
  result_.clear();
  splitter_.Run(points, plane, projected, fixed, used, result_);
  for (std::size_t f = 0; f < fixedOf.size(); ++f) splitUsed_[fixedOf[f]] = used[f];
  return true;
}

// Fans the outline from its first corner.
void TTriangulator::Fan() {
  const std::uint32_t n0 = static_cast<std::uint32_t>(OutlineSize());
  result_.clear();
  splitUsed_.assign(splitUsed_.size(), false);
  for (std::uint32_t k = 1; k + 1 < n0; ++k) result_.insert(result_.end(), {0u, k, k + 1});
}

}  // namespace tessane
