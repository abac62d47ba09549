// Utilities on ordered node lists (a line's nodes, a legend outline, a plan-to-3D contour).
// "Coincide" means the half-tolerance test of the geometry kernel unless a function says exact.
#pragma once

#include <cstddef>

#include "scene/nodes.h"

namespace tessane {

// The node at k becomes the first, the cyclic order stays; nothing unless 0 < k < count.
void RotateStart(TVertexList& list, std::ptrdiff_t k);

// Reverses the order; with keepFirst the first node stays first and the rest is reversed (a
// closed polygon keeps its start).
void ReverseNodes(TVertexList& list, bool keepFirst);

// Deletes every node for which an earlier node has exactly equal values in all the selected
// coordinates (0.0 and -0.0 count as equal; a NaN never equals anything).
void RemoveCoincident(TVertexList& list, bool useX, bool useY, bool useZ);

// Orientation of the polygon through the nodes, seen in the plane of two axes (0 = x, 1 = y,
// 2 = z) with axisA to the right and axisB up. Degenerate input (fewer than three distinct
// positions, all on one line) counts as counter-clockwise.
bool IsCounterClockwise(const TVertexList& list, int axisA, int axisB);
// Reverses the whole list when it is clockwise.
void MakeCounterClockwise(TVertexList& list, int axisA, int axisB);

// Walking from i (wrapping at both ends), the index of the first node whose position does not
// coincide with node i; -1 when i is outside the list or every node coincides with it.
std::ptrdiff_t NextDistinct(const TVertexList& list, std::ptrdiff_t i, bool backwards);

// Whether the segment a-b crosses or overlaps the open polyline through the nodes, in the XY
// plane. A segment that only shares an end with a polyline segment does not hit it unless the
// two overlap along a line.
bool SegmentHitsPolyline(const TVertexList& list, const TV3f& a, const TV3f& b);

// Reorders the nodes, keeping the first, into a polygon whose XY projection does not cross
// itself (closing edge included). Searches exhaustively, so it takes at most
// kMaxSimplePolygonNodes nodes; false and the list unchanged when none is found or the list is
// longer.
inline constexpr std::size_t kMaxSimplePolygonNodes = 10;
bool OrderAsSimplePolygon(TVertexList& list);

}  // namespace tessane
