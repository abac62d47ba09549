// Closest points, segment and triangle intersections, and the small vector constructions used by
// snapping, the tracker and the offset and bevel tools.
//
// The segment tests compare with the full pick tolerance: |difference| < PickTolerance for every
// coordinate separately.
#pragma once

#include "geometry/vector_types.h"

namespace tessane {

// Closest points of the infinite lines P + s*u and Q + t*v: C1 on the first, C2 on the second.
// Fails, outputs untouched, when the lines are exactly parallel (zero determinant).
bool ClosestPointsOfLines(const TV3f& p, const TV3f& u, const TV3f& q, const TV3f& v, TV3f& c1,
                          TV3f& c2);
bool ClosestPointsOfLines(const TV3f& p, const TV3f& u, const TV3f& q, const TV3f& v, TV3f& c1);

// Whether segments P0-P1 and Q0-Q1 meet: their closest points (computed in double) agree within
// the pick tolerance on every axis. The hit is the closest point on the first segment. With
// includeEnds false a meeting at an end of either segment does not count. Nearly parallel
// segments (the determinant below 1e-9 of its scale) are judged at the first segment's start.
// All thresholds are relative to the segment lengths, so millimetre segments behave as metre ones.
bool IntersectSegments3D(bool includeEnds, const TV3f& p0, const TV3f& p1, const TV3f& q0,
                         const TV3f& q1, TV3f& hit);

// Whether X lies on segment A-B: strictly between A and B on the segment's dominant axis (the
// first of x, y, z with the largest extent) and within the pick tolerance of the segment's line
// on every axis. The end points themselves are not on the segment.
bool PointOnSegment(const TV3f& x, const TV3f& a, const TV3f& b);
// The same test in the plane of the axes i and j (0 = x, 1 = y, 2 = z; the third coordinate is
// ignored). On equal extents j is the dominant axis. i == j or an index outside 0..2 gives false.
bool PointOnSegment(const TV3f& x, const TV3f& a, const TV3f& b, int i, int j);

// a := the component of a along b, b * (a . b) / (b . b); a is left alone when b is exactly zero.
void ProjectVector(TV3f& a, const TV3f& b);

// (C - A) x (B - A), not normalized: the front-face normal of the triangle tests below.
TV3f TriangleNormalRaw(const TV3f& a, const TV3f& b, const TV3f& c);

// Ray O + t*D (t > 0) against triangle V0 V1 V2. Only a ray travelling against the face normal
// (V2 - V0) x (V1 - V0) hits. On a hit returns the point and that face normal (not normalized);
// outputs untouched otherwise.
bool RayTriangle(const TV3f& o, const TV3f& d, const TV3f& v0, const TV3f& v1, const TV3f& v2,
                 TV3f& hit, TV3f& faceNormal);
// The same test, hitting the triangle from either side.
bool RayTriangle2Sided(const TV3f& o, const TV3f& d, const TV3f& v0, const TV3f& v1, const TV3f& v2,
                       TV3f& hit, TV3f& faceNormal);

// Segment P0-P1 through triangle V0 V1 V2: both ends must lie clearly (more than the pick
// tolerance) on opposite sides of the triangle's plane. On a hit returns the point and the unit
// normal of the plane, normalize((V2 - V0) x (V1 - V0)).
bool SegmentTriangle(const TV3f& p0, const TV3f& p1, const TV3f& v0, const TV3f& v1, const TV3f& v2,
                     TV3f& hit, TV3f& normal);

// Whether X lies over triangle A B C (edges included) and less than 0.01 m from its plane. On
// success X is moved onto the plane and the unit normal normalize((C - A) x (B - A)) is
// returned; on failure X and normal are untouched. A degenerate triangle holds nothing.
bool PointInTriangleSnap(TV3f& x, const TV3f& a, const TV3f& b, const TV3f& c, TV3f& normal);

// Direction of a line at a node. `prev` and `next` are the neighbouring nodes, either of them may
// be absent (null). At an end the tangent is the unit direction of the only segment and incoming
// equals it. Between two segments incoming is node - prev (not normalized) and the tangent is the
// unit bisector of the two unit directions. Fails, outputs untouched, on a zero-length segment,
// a reversal, or with no neighbour at all.
bool NodeTangent(const TV3f* prev, const TV3f& node, const TV3f* next, TV3f& incoming,
                 TV3f& tangent);

// The offset of a corner between unit directions a and b: along m = normalize(a + b) with length
// |s / sin(theta)|, theta the angle between m and b; the corner angle 2*theta is returned in
// `angle`. Callers keep a and b apart and not opposite (the result is not finite otherwise).
TV3f BisectorOffset(const TV3f& a, const TV3f& b, float s, float& angle);
TV3f BisectorOffset(const TV3f& a, const TV3f& b, float s);

}  // namespace tessane
