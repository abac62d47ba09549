// The geometry of the offset tool: the normal of a line at one of its segments, the direction of
// a displacement given by an angle about a segment, and the points of a line's parallel copy.
#pragma once

#include <cstddef>
#include <vector>

#include "geometry/vector_types.h"

namespace tessane {

class TLineGL;

// An angle in whole degrees, rounded and brought into 0..359.
int NormalizeDegrees(double degrees);

// The unit normal of the line at its segment from node k - 1 to node k (k = 0 on a closed line:
// from the last node): from the turns of the neighbouring segments, else any perpendicular of
// the segment. False when the segment has no length.
bool SegmentNormal(const TLineGL& line, std::size_t k, TV3f& normal);

// The unit displacement for `degrees` about the unit direction d with the unit normal n: 0 gives
// d x n (beside the segment in the line's plane), 90 gives n, 180 gives n x d, 270 gives -n.
TV3f OffsetDirection(const TV3f& d, const TV3f& n, double degrees);
// The angle of a direction s across d (the inverse of OffsetDirection), in 0..359.
int OffsetAngleOf(const TV3f& d, const TV3f& n, const TV3f& s);

// The points of the line's copy displaced by `distance` in the direction `degrees` about its
// segment (k - 1, k), one per node: each corner of the copy lies on the plane that bisects the
// line's corner, the ends of an open copy on the planes across the end segments. Empty when the
// copy cannot be formed: a segment without length, a reversal, a distance of 0 or a point that is
// not finite.
std::vector<TV3f> OffsetPoints(const TLineGL& line, std::size_t k, int degrees, float distance);

}  // namespace tessane
