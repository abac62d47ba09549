// Planes: construction, evaluation, projection and the intersections of lines and planes.
//
// A plane a*x + b*y + c*z + d = 0 built here always has a unit normal (a, b, c), so PlaneEval is
// the signed distance from the plane.
#pragma once

#include "geometry/vector_types.h"

namespace tessane {

// Plane through A, B and C with normal normalize((B - A) x (C - A)) and d = -(A . n). Fails and
// leaves `plane` untouched when the cross product is exactly zero (coincident or collinear points).
bool PlaneFrom3Points(const TV3f& a, const TV3f& b, const TV3f& c, TPlane4f& plane);

// Plane through P with normal n (taken as given, not normalized), moved by `offset` along n.
TPlane4f PlaneFromPointNormal(const TV3f& p, const TV3f& n, float offset = 0.0f);

// The plane moved by +s along its normal (d - s); copying and in-place forms.
TPlane4f PlaneShift(const TPlane4f& plane, float s);
void PlaneShiftInPlace(TPlane4f& plane, float s);

// a*x + b*y + c*z + d: the signed distance of P when the normal is of unit length.
float PlaneEval(const TPlane4f& plane, const TV3f& p);

// A point of the plane on a coordinate axis: on Z when c != 0, else on Y when b != 0, else on X.
// A plane with a zero normal gives non-finite coordinates.
TV3f PointOnPlane(const TPlane4f& plane);
TV3d PointOnPlaneD(const TPlane4f& plane);

// Foot of P on the plane: P - n * (n . P + d).
TV3f ProjectPointToPlane(const TV3f& p, const TPlane4f& plane);
void ProjectPointToPlaneInPlace(TV3f& p, const TPlane4f& plane);
// Foot of P on the plane through Q with unit normal n: P - n * ((P - Q) . n).
TV3f ProjectPointToPlane(const TV3f& p, const TV3f& q, const TV3f& n);

// Meets the line P + t * dir with the plane through Q with normal n. Fails (hit and inFront
// untouched) when dir . n is within 1e-30 of zero, i.e. the line runs along the plane. inFront is
// true when the hit lies ahead of P along dir (t > 0).
bool IntersectLinePlane(const TV3f& p, const TV3f& dir, const TV3f& q, const TV3f& n, TV3f& hit,
                        bool& inFront);
bool IntersectLinePlane(const TV3f& p, const TV3f& dir, const TV3f& q, const TV3f& n, TV3f& hit);

// As IntersectLinePlane, with the plane given by its equation.
bool IntersectLinePlaneEq(const TV3f& p, const TV3f& dir, const TPlane4f& plane, TV3f& hit,
                          bool& inFront);
bool IntersectLinePlaneEq(const TV3f& p, const TV3f& dir, const TPlane4f& plane, TV3f& hit);

// The common point of three planes (n_i . X = -d_i, solved in extended precision). Fails, point
// untouched, when the determinant of the three normals is exactly zero.
bool Intersect3Planes(const TPlane4f& p1, const TPlane4f& p2, const TPlane4f& p3, TV3f& point);

// The horizontal axis of a plane with unit normal n: (1, 0, 0) for a normal pointing up,
// (-1, 0, 0) for one pointing down, otherwise normalize(-n.y, n.x, 0).
TV3f PlaneAxisX(const TV3f& n);

// The up vector for a view along v. When v is clearly not horizontal (|v.z| at least the pick
// tolerance) it is (0, 1, 0) for v pointing straight up and (0, -1, 0) otherwise; for a nearly
// horizontal v it is a unit vector perpendicular to v with a positive z, in the YZ plane (or in the
// XZ plane when v.y is 0).
TV3f ViewUpFor(const TV3f& v);

// Some vector perpendicular to n (not normalized); n itself when n is exactly zero.
TV3f AnyPerpendicular(const TV3f& n);

// Plane through the triangle of largest area among the points, taken in list order (the first
// triple of maximal area wins). Fails, plane untouched, with fewer than three points or when all
// of them lie on one line.
bool FitPlaneLargestTriangle(const TV3fPArray& points, TPlane4f& plane);
bool FitPlaneLargestTriangle(const TV3fArray& points, TPlane4f& plane);

}  // namespace tessane
