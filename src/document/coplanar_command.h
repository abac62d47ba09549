// "共面": the selected nodes are moved onto one plane.
#pragma once

#include <cstddef>
#include <vector>

#include "geometry/vector_types.h"

namespace tessane {

class TRootGL;

// The three points (indices into `points`) whose triangle has the largest area: exactly, in list
// order with the first of equal triples winning, for small lists; for large ones by a search
// that improves one corner at a time from the widest pair, linear in the number of points per
// round, which finds the same triangle on ordinary drawings. None when all points lie on one
// line (or there are fewer than three).
struct TTriangleCorners {
  std::size_t a = 0, b = 0, c = 0;
};
bool LargestTriangle(const std::vector<TV3f>& points, TTriangleCorners& corners);

// Coplanar (last command 17, one undo step) over the nodes selected wholly or as part of a
// selected line. With `trackerPlane` (Ctrl held while a modify tool is current) every node but
// the first selected is projected onto that plane moved through the first; otherwise every node
// is projected onto the plane of the largest triangle among them, unless there is none. Needs
// more than 3 nodes. Answers whether the nodes were projected.
bool CoplanarSelection(TRootGL& root, const TPlane4f* trackerPlane = nullptr);

}  // namespace tessane
