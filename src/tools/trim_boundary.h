// The boundary of the trim and extend tools and the crossings of lines with it.
//
// A line-type boundary is met where lines cross it in the window, so lines that only cross on
// screen count; the 3D point is taken on the plane through the boundary segment and the line of
// sight. A region or sweep is met where a line truly passes through its surface. Window positions
// are kept in double precision, so a view zoomed far in (points far outside the window) gives the
// same crossings as one zoomed out. The boundary's window segments sit in a grid, so a line is
// tested only against the segments near it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/vector_types.h"

namespace tessane {

class TCameraGL;
class TLineGL;
class TMeshGL;
class TPickAbleObject;

// A window position, y downwards, of any size.
struct TScreenPoint {
  double x = 0, y = 0;
};

// Where a line meets the boundary: its position along the line (segment index + the fraction of
// that segment in the window) and the 3D point on the line.
struct TLineCrossing {
  double Along = 0;
  TV3f Point;
};

class TTrimBoundary {
 public:
  // A line-type boundary seen by `camera`; false (and no boundary) when one of its nodes cannot
  // be projected into the window.
  bool SetLine(const TLineGL& line, const TCameraGL& camera);
  void SetMesh(const TMeshGL& mesh);
  void Clear();

  const TPickAbleObject* Object() const { return object_; }
  bool IsLine() const { return object_ != nullptr && !isMesh_; }
  bool IsMesh() const { return object_ != nullptr && isMesh_; }
  // The projected nodes of a line boundary (window pixels).
  const std::vector<TScreenPoint>& Screen() const { return screen_; }

  // Every crossing of the line with the boundary, ordered along the line; crossings at the same
  // place are given once.
  std::vector<TLineCrossing> Crossings(const TLineGL& line, const TCameraGL& camera) const;
  // The nearest crossing beyond `to` on the line from `from` through `to`. `infinite`: the
  // segments of a line boundary count as infinite lines. False when there is none.
  bool Extension(const TV3f& from, const TV3f& to, const TCameraGL& camera, bool infinite,
                 TV3f& point) const;

 private:
  struct TSegment2 {
    TScreenPoint a, b;
    std::size_t index;  // boundary segment: node index to index + 1 (wrapping)
  };
  void BuildGrid();
  // Calls `visit` once for each boundary segment in the grid cells the window segment passes.
  template <class F>
  void ForSegmentsNear(const TScreenPoint& a, const TScreenPoint& b, F&& visit) const;
  // The point of the line P-Q on the plane through boundary segment `index` and the line of sight;
  // `fallback` (a fraction of P-Q) when the line lies in that plane.
  TV3f PointOnSightPlane(std::size_t index, const TV3f& p, const TV3f& q, double fallback,
                         const TCameraGL& camera) const;
  void MeshCrossings(const TLineGL& line, const TCameraGL& camera,
                     std::vector<TLineCrossing>& out) const;

  const TPickAbleObject* object_ = nullptr;
  bool isMesh_ = false;
  std::vector<TV3f> nodes_;           // line boundary: node positions
  std::vector<TScreenPoint> screen_;  // and their window positions
  std::vector<TSegment2> segments_;   // window segments, the closing one included
  std::vector<TV3f> triangles_;       // mesh boundary: 3 corners per triangle
  // The grid: cells of cellSize_ pixels from (minX_, minY_), each listing segment indices.
  double minX_ = 0, minY_ = 0, cellSize_ = 1;
  int columns_ = 0, rows_ = 0;
  std::vector<std::vector<std::uint32_t>> cells_;
  mutable std::vector<std::uint32_t> stamps_;
  mutable std::uint32_t stamp_ = 0;
};

}  // namespace tessane
