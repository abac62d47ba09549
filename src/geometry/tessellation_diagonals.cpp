/*
 * Splits one outline into triangles by cutting pieces along diagonals. Run lists every
 * non-neighbouring corner pair by squared length. It then keeps taking a piece from a work stack,
 * tries its unused fixed edges and then those candidates through Admissible, and pushes the two
 * halves back. Pieces of three corners become triangles, and a piece with no admissible diagonal
 * is fanned. Admissible reads the inputs through pointers set by Run, so it is only meant to be
 * called from Run.
 */
#include "geometry/tessellation_diagonals.h"

#include <algorithm>
#include <cmath>

namespace tessane {

namespace {

TV3d UnitDirection(const TV3d& from, const TV3d& to) { return Normalize(to - from); }

}  // namespace

void TDiagonalSplitter::Run(const std::vector<TV3d>& points, const std::vector<TPoint2d>& plane,
                            bool projected, const std::vector<std::uint32_t>& fixedEdges,
                            std::vector<bool>& fixedUsed, std::vector<std::uint32_t>& triangles) {
  points_ = &points;
  plane_ = &plane;
  projected_ = projected;
  const std::uint32_t n = static_cast<std::uint32_t>(points.size());
  // One flag per fixed pair, so an odd trailing index is ignored. With fewer than 3 points the
  // flags stay false and no triangles are added.
  fixedUsed.assign(fixedEdges.size() / 2, false);
  if (n < 3) return;

  candidates_.clear();
  for (std::uint32_t a = 0; a < n; ++a) {
    for (std::uint32_t b = a + 2; b < n; ++b) {
      // Corners 0 and n-1 are neighbours round the outline, so they form no diagonal. For a square
      // 0..3 this leaves only (0,2) and (1,3).
      if (a == 0 && b == n - 1) continue;
      const TV3d d = points[b] - points[a];
      candidates_.push_back({Dot(d, d), a, b});
    }
  }
  // Equal lengths are ordered by their corners, so the choice among them does not depend on how
  // the sort breaks ties.
  std::sort(candidates_.begin(), candidates_.end(), [](const Candidate& x, const Candidate& y) {
    return x.length2 < y.length2 ||
           (x.length2 == y.length2 && (x.a < y.a || (x.a == y.a && x.b < y.b)));
  });
  position_.assign(n, 0);
  stamp_.assign(n, 0);

  std::vector<std::vector<std::uint32_t>> work;
  work.emplace_back(n);
  for (std::uint32_t k = 0; k < n; ++k) work.back()[k] = k;
  std::uint32_t serial = 0;
  while (!work.empty()) {
    std::vector<std::uint32_t> piece = std::move(work.back());
    work.pop_back();
    const std::size_t m = piece.size();
    if (m < 3) continue;
    if (m == 3) {
      triangles.insert(triangles.end(), piece.begin(), piece.end());
      continue;
    }
    // A fresh serial marks this piece's corners in stamp_ without clearing it, and position_ gives
    // each corner's index within the piece.
    ++serial;
    for (std::size_t k = 0; k < m; ++k) {
      stamp_[piece[k]] = serial;
      position_[piece[k]] = static_cast<std::uint32_t>(k);
    }
    auto inPiece = [&](std::uint32_t c) { return c < n && stamp_[c] == serial; };
    std::size_t i = 0, j = 0;
    bool found = false;
    for (std::size_t f = 0; !found && f < fixedUsed.size(); ++f) {
      const std::uint32_t a = fixedEdges[2 * f], b = fixedEdges[2 * f + 1];
      if (fixedUsed[f] || !inPiece(a) || !inPiece(b)) continue;
      i = std::min(position_[a], position_[b]);
      j = std::max(position_[a], position_[b]);
      // Ends that are neighbours in the piece are already an edge, so the fixed edge counts as
      // used without any split.
      if (j == i + 1 || (i == 0 && j == m - 1)) {
        fixedUsed[f] = true;  // already an edge of this piece
        continue;
      }
      found = Admissible(piece, i, j);
      if (found) fixedUsed[f] = true;
    }
    // Only when no fixed edge fits is the shortest admissible candidate with both ends in the
    // piece taken.
    for (std::size_t c = 0; !found && c < candidates_.size(); ++c) {
      const Candidate& cand = candidates_[c];
      if (!inPiece(cand.a) || !inPiece(cand.b)) continue;
      i = std::min(position_[cand.a], position_[cand.b]);
      j = std::max(position_[cand.a], position_[cand.b]);
      found = Admissible(piece, i, j);
    }
    if (!found) {
      for (std::size_t k = 1; k + 1 < m; ++k) {
        triangles.insert(triangles.end(), {piece[0], piece[k], piece[k + 1]});
      }
      continue;
    }
    // Both halves keep positions i and j, so the diagonal becomes an edge of each. For piece
    // 0,1,2,3 split at 0 and 2 this gives 0,1,2 and 2,3,0.
    std::vector<std::uint32_t> first(piece.begin() + static_cast<std::ptrdiff_t>(i),
                                     piece.begin() + static_cast<std::ptrdiff_t>(j) + 1);
    std::vector<std::uint32_t> second(piece.begin() + static_cast<std::ptrdiff_t>(j), piece.end());
    second.insert(second.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    work.push_back(std::move(first));
    work.push_back(std::move(second));
  }
}

// A diagonal between positions i < j of the piece: its ends are not neighbours, and in the plane
// both halves turn the piece's way and no edge is crossed or touched; without a plane the edge
// directions at both ends must allow it.
bool TDiagonalSplitter::Admissible(const std::vector<std::uint32_t>& piece, std::size_t i,
                                   std::size_t j) const {
  const std::size_t m = piece.size();
  // Neighbours, including the first and last positions, give no diagonal.
  if (j <= i + 1 || (i == 0 && j == m - 1)) return false;
  const std::uint32_t a = piece[i], b = piece[j];
  if (!projected_) {
    const std::vector<TV3d>& p = *points_;
    const TV3d u = p[piece[(i + 1) % m]] - p[a], v = p[piece[(i + m - 1) % m]] - p[a];
    const TV3d w = p[piece[(j + m - 1) % m]] - p[b], x = p[piece[(j + 1) % m]] - p[b];
    // A zero-length edge at either end has no direction, so the diagonal is refused.
    if (Dot(u, u) == 0 || Dot(v, v) == 0 || Dot(w, w) == 0 || Dot(x, x) == 0) return false;
    const TV3d da = UnitDirection(p[a], p[piece[(i + 1) % m]]);
    const TV3d db = UnitDirection(p[a], p[piece[(i + m - 1) % m]]);
    const TV3d dc = UnitDirection(p[b], p[piece[(j + m - 1) % m]]);
    const TV3d dd = UnitDirection(p[b], p[piece[(j + 1) % m]]);
    // Accepted when the two edges of one half at the diagonal's ends point most alike of the four
    // pairings. These are a forward with b backward, or a backward with b forward.
    const double pp = Dot(da, dc), q = Dot(da, dd), r = Dot(db, dc), s = Dot(db, dd);
    return (pp > q && pp > r && pp >= s) || (pp <= s && q < s && s > r);
  }
  const std::vector<TPoint2d>& p = *plane_;
  // Doubled areas of both halves closed by the diagonal, using the same shoelace sum as the
  // outline. Each must be positive (counter-clockwise), and a NaN fails too.
  double first = 0, second = 0;
  for (std::size_t k = i; k < j; ++k) {
    first += (p[piece[k]].x - p[piece[k + 1]].x) * (p[piece[k]].y + p[piece[k + 1]].y);
  }
  first += (p[b].x - p[a].x) * (p[b].y + p[a].y);
  for (std::size_t k = j; k != i; k = (k + 1) % m) {
    const std::uint32_t c = piece[k], d = piece[(k + 1) % m];
    second += (p[c].x - p[d].x) * (p[c].y + p[d].y);
  }
  second += (p[a].x - p[b].x) * (p[a].y + p[b].y);
  if (!(first > 0) || !(second > 0)) return false;
  // A corner strictly inside a-b, or an edge properly crossing it, refuses the diagonal. Edges
  // sharing an end with it are checked only for touching.
  for (std::size_t k = 0; k < m; ++k) {
    const std::uint32_t c = piece[k], d = piece[(k + 1) % m];
    if (c != a && c != b && OnOpenSegment(p[a], p[b], p[c])) return false;
    if (c == a || c == b || d == a || d == b) continue;
    if (ProperlyCross(p[a], p[b], p[c], p[d])) return false;
  }
  return true;
}

}  // namespace tessane
