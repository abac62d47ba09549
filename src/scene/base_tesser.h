// Triangulation of a region's outline: closed lines (the main contour first, then holes) and
// split lines become triangles whose corners are the lines' nodes.
#pragma once

#include <cstdint>
#include <vector>

#include "scene/lines.h"

namespace tessane {

class TBaseTesser {
 public:
  // The closed lines: the main contour first, the others holes (the caller owns the list).
  TLineList Contours;
  // Split lines as node pairs (0-1, 2-3, ...); pairs with a node outside the document are skipped.
  void AddSplitLines(const TVertexList& nodes);
  // Computes Result: three nodes per triangle, wound like the main contour. Nothing for an empty
  // contour list. False when the triangulation failed (Result is then empty).
  bool Run();
  TVertexList Result;
  // The split pairs that became edges of the result (two nodes per pair).
  TVertexList UsedSplitLines;

  // Tests make every run fail as an internal fault of the triangulator would.
  static bool FailForTests;

 private:
  TVertexList split_;
};

}  // namespace tessane
