// Triangulation by recursive splitting along the shortest admissible diagonal: fixed edges first,
// then the corner pairs by increasing length. Meant for small outlines, above all warped ones,
// where taking the shortest diagonal first keeps the triangles compact.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/tessellation_sweep.h"
#include "geometry/vector_types.h"

namespace tessane {

class TDiagonalSplitter {
 public:
  // Corners of one outline in order: their positions in space and, when `projected` is true,
  // their positions in a plane where the outline runs counter-clockwise without crossing itself
  // (diagonals are then checked there; otherwise by the directions of the edges at both ends).
  // `fixedEdges` are corner pairs tried before all others; `fixedUsed` tells which became edges.
  // Triangles come out as corner indices in the outline's turning sense; a piece that cannot be
  // split is fanned from its first corner, so the result always covers every corner.
  void Run(const std::vector<TV3d>& points, const std::vector<TPoint2d>& plane, bool projected,
           const std::vector<std::uint32_t>& fixedEdges, std::vector<bool>& fixedUsed,
           std::vector<std::uint32_t>& triangles);

 private:
  struct Candidate {
    double length2;
    std::uint32_t a, b;
  };
  bool Admissible(const std::vector<std::uint32_t>& piece, std::size_t i, std::size_t j) const;

  const std::vector<TV3d>* points_ = nullptr;
  const std::vector<TPoint2d>* plane_ = nullptr;
  bool projected_ = false;
  std::vector<Candidate> candidates_;
  std::vector<std::uint32_t> position_, stamp_;
};

}  // namespace tessane
