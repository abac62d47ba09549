// Shape builders: circumcentres, regular polygons, and the small array reshapers used for
// texture coordinates and triangle winding.
#pragma once

#include <vector>

#include "geometry/vector_types.h"

namespace tessane {

// Centre of the circle through A, B and C in the plane through them, or in the given plane.
// Fails, centre untouched, when two of the points are equal or the three lie on one line.
bool Circumcentre(const TV3f& a, const TV3f& b, const TV3f& c, TV3f& centre);
bool Circumcentre(const TV3f& a, const TV3f& b, const TV3f& c, const TPlane4f& plane, TV3f& centre);

// The n corners (w = 1) of a regular polygon about the axis N through centre O, radius r. The
// first corner lies in the direction of `start` - O, or of AnyPerpendicular(N) without a start
// point; each next corner is turned by 2*pi/n counter-clockwise about N (right-hand rule). Fails,
// `points` untouched, when n is outside 3..255 or the axis or the start direction is zero.
bool RegularPolygon(int n, const TV3f& centre, const TV3f& axis, const TV3f* start, float radius,
                    TV4farray& points);

// Moves the points so that their bounding box starts at (0, 0) and returns the larger of its
// width and height (0 for no points).
float NormalizeToOrigin2(TV2fArray& points);
// The same over several arrays together (one common box).
float NormalizeToOrigin2(std::vector<TV2fArray>& arrays);

// Reverses the winding of every triangle (stride 3: swaps the 2nd and 3rd index) or quad
// (stride 4: swaps the 2nd and 4th). An incomplete last group and any other stride are left alone.
void FlipWinding(TIntegerArray& indices, int stride);

}  // namespace tessane
