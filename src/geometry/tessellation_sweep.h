// Planar triangulation by a sweep: the region is cut into monotone pieces along diagonals found in
// one pass over the corners in (y, x) order, and every piece is triangulated by walking its two
// chains. Holes and fixed inner edges take part in the sweep directly, so no bridges are needed.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <vector>

namespace tessane {

struct TPoint2d {
  double x = 0, y = 0;
};

// Signed doubled area of A B C, positive counter-clockwise; nearly collinear points are decided
// with products carried to full precision.
double Orient2d(const TPoint2d& a, const TPoint2d& b, const TPoint2d& c);

// Whether point c lies on the open segment a-b (collinear and strictly between its ends).
bool OnOpenSegment(const TPoint2d& a, const TPoint2d& b, const TPoint2d& c);

// Whether the open segments a-b and c-d cross at a point inside both.
bool ProperlyCross(const TPoint2d& a, const TPoint2d& b, const TPoint2d& c, const TPoint2d& d);

// Triangulates a region in the plane given as closed cycles of corners. Every cycle runs with
// the region on its left (the outline counter-clockwise, the holes clockwise); inner edges join
// two corners and have the region on both sides. The result keeps every cycle edge and every
// inner edge and uses no other points. Run fails, and its triangles are then not to be used, when
// the input is not a simple region (crossing edges, a hole outside) or the pieces come out
// inconsistent; callers then fall back to a cruder method.
class TSweepTriangulator {
 public:
  // Points of the corners, the following corner of each corner along its cycle, and inner edges
  // as corner pairs. Triangles come out as corner indices, three per triangle, counter-clockwise.
  bool Run(const std::vector<TPoint2d>& points, const std::vector<std::uint32_t>& next,
           const std::vector<std::uint32_t>& innerEdges, std::vector<std::uint32_t>& triangles);

 private:
  struct Edge {
    TPoint2d a, b;                 // lower and upper end
    std::uint32_t loRank = 0;      // sweep position of the lower end
    std::uint32_t lo = 0, hi = 0;  // ends in sweep order
    std::uint32_t helper = 0;      // the last corner met in the area right of the edge
    bool rightInside = false;      // the region lies right of the edge (seen upwards)
  };
  struct EdgeLess;

  void SortCorners();
  bool Sweep();
  bool LinkHalfEdges();
  bool TriangulatePieces(std::vector<std::uint32_t>& triangles);
  bool TriangulateMonotone(const std::vector<std::uint32_t>& piece,
                           std::vector<std::uint32_t>& triangles);
  void AddEdge(std::uint32_t a, std::uint32_t b, bool rightInsideWhenAUp);
  bool Before(std::uint32_t a, std::uint32_t b) const { return rank_[a] < rank_[b]; }

  const std::vector<TPoint2d>* points_ = nullptr;
  const std::vector<std::uint32_t>* next_ = nullptr;
  std::vector<std::uint32_t> order_;  // corners in sweep order
  std::vector<std::uint32_t> rank_;   // position of each corner in order_
  std::vector<Edge> edges_;
  std::vector<std::uint32_t> cornerEdgeHead_, edgeNextAtLo_, edgeNextAtHi_;  // edge lists
  std::vector<bool> mergeCorner_;
  std::vector<std::uint32_t> diagonals_;  // corner pairs added by the sweep
  // Half-edges of the pieces: origin, destination and the following half-edge of the piece.
  std::vector<std::uint32_t> heFrom_, heTo_, heNext_;
  std::vector<std::uint32_t> piece_, chain_, stack_;
  std::vector<std::uint8_t> side_;
  std::vector<std::byte> arena_;
  // A corner with its coordinates beside it, so sorting stays in the cache.
  struct SortKey {
    double y, x;
    std::uint32_t corner;
  };
  std::vector<SortKey> keys_;
  std::vector<std::uint32_t> prev_, extraCount_, start_, fill_, outOf_;
  std::vector<bool> seen_;
};

}  // namespace tessane
