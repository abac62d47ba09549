#include "geometry/intersections.h"

#include <algorithm>
#include <cmath>

#include "geometry/planes.h"
#include "geometry/tolerance.h"

namespace tessane {

namespace {

// Relative threshold of the segment intersection: the parallel test compares the determinant
// with its scale a*c, the parameter snapping compares each numerator with its denominator.
constexpr double kSegmentEpsilon = 1e-9;
// An absolute threshold, used both for the determinant and for the ray parameter t.
constexpr double kTriangleEpsilon = 1e-30;
constexpr double kTriangleSnapDistance = 0.01;

bool IsZero(const TV3d& v) { return v.x == 0.0 && v.y == 0.0 && v.z == 0.0; }

bool RayTriangleD(const TV3f& o, const TV3f& d, const TV3f& v0, const TV3f& v1, const TV3f& v2,
                  bool twoSided, TV3f& hit, TV3f& faceNormal) {
  // With e1 = v2 - v0 and e2 = v1 - v0, det > 0 means the ray runs against (v2 - v0) x (v1 - v0);
  // the one-sided test rejects everything else.
  const TV3d base = ToDouble(v0);
  const TV3d e1 = ToDouble(v2) - base;
  const TV3d e2 = ToDouble(v1) - base;
  const TV3d dd = ToDouble(d);
  const TV3d p = Cross(dd, e2);
  const double det = Dot(e1, p);
  if (twoSided) {
    if (det > -kTriangleEpsilon && det < kTriangleEpsilon) return false;
  } else if (det < kTriangleEpsilon) {
    return false;
  }
  const TV3d t0 = ToDouble(o) - base;
  // u weighs v2 and v weighs v1; edges count, since equality with 0 or 1 passes.
  const double u = Dot(t0, p) / det;
  if (u < 0.0 || u > 1.0) return false;
  const TV3d q = Cross(t0, e1);
  const double v = Dot(dd, q) / det;
  if (v < 0.0 || u + v > 1.0) return false;
  const double t = Dot(e2, q) / det;
  // The negated form also rejects NaN; hits at or behind the origin are dropped.
  if (!(t > kTriangleEpsilon)) return false;
  hit = ToFloat(ToDouble(o) + dd * t);
  faceNormal = ToFloat(Cross(e1, e2));
  return true;
}

}  // namespace

bool ClosestPointsOfLines(const TV3f& p, const TV3f& u, const TV3f& q, const TV3f& v, TV3f& c1,
                          TV3f& c2) {
  const TV3d pd = ToDouble(p), ud = ToDouble(u), qd = ToDouble(q), vd = ToDouble(v);
  const TV3d w = pd - qd;
  const double a = Dot(ud, ud), b = Dot(ud, vd), c = Dot(vd, vd);
  const double d = Dot(vd, w), e = Dot(ud, w);
  // Example: p = 0, u = x axis, q = (0,1,1), v = z axis give den 1, s = 0 and t = -1. So c1 =
  // (0,0,0) and c2 = (0,1,0).
  const double den = a * c - b * b;
  if (den == 0.0) return false;
  c1 = ToFloat(pd + ud * ((b * d - c * e) / den));
  c2 = ToFloat(qd + vd * ((a * d - b * e) / den));
  return true;
}

bool ClosestPointsOfLines(const TV3f& p, const TV3f& u, const TV3f& q, const TV3f& v, TV3f& c1) {
  TV3f c2;
  return ClosestPointsOfLines(p, u, q, v, c1, c2);
}

bool IntersectSegments3D(bool includeEnds, const TV3f& p0, const TV3f& p1, const TV3f& q0,
                         const TV3f& q1, TV3f& hit) {
  const TV3d P0 = ToDouble(p0), Q0 = ToDouble(q0);
  const TV3d u = ToDouble(p1) - P0;
  const TV3d v = ToDouble(q1) - Q0;
  const TV3d w = P0 - Q0;
  const double a = Dot(u, u), b = Dot(u, v), c = Dot(v, v);
  const double d = Dot(u, w), e = Dot(v, w);
  const double D = a * c - b * b;

  double sN, sD, tN, tD;
  // D = a*c*sin^2 of the angle between the segments; "<=" also takes a zero-length segment here.
  if (D <= kSegmentEpsilon * a * c) {
    sN = 0.0, sD = 1.0, tN = e, tD = c;
  } else {
    sN = b * e - c * d;
    tN = a * e - b * d;
    sD = tD = D;
    // An s outside 0..1 moves to the nearer end, and t is recomputed for that end.
    if (sN < 0.0) {
      sN = 0.0, tN = e, tD = c;
    } else if (sN > sD) {
      sN = sD, tN = e + b, tD = c;
    }
  }
  // A t outside 0..1 moves to the nearer end of the second segment; s is then recomputed for that
  // end and clamped into 0..1.
  if (tN < 0.0) {
    tN = 0.0;
    if (-d < 0.0) {
      sN = 0.0;
    } else if (-d > a) {
      sN = sD;
    } else {
      sN = -d, sD = a;
    }
  } else if (tN > tD) {
    tN = tD;
    if (b - d < 0.0) {
      sN = 0.0;
    } else if (b - d > a) {
      sN = sD;
    } else {
      sN = b - d, sD = a;
    }
  }
  // "<=" keeps 0/0 (a zero-length segment) at 0.
  const double s = std::fabs(sN) <= kSegmentEpsilon * std::fabs(sD) ? 0.0 : sN / sD;
  const double t = std::fabs(tN) <= kSegmentEpsilon * std::fabs(tD) ? 0.0 : tN / tD;

  // Exact comparison works because the clamps above set numerator and denominator equal, or the
  // snap sets s or t to 0, whenever a closest point lands on an end.
  if (!includeEnds && (s == 0.0 || s == 1.0 || t == 0.0 || t == 1.0)) return false;

  const TV3f pc = ToFloat(P0 + u * s);
  const TV3f qc = ToFloat(Q0 + v * t);
  // Agreement is judged per axis on the float results.
  if (!WithinTol(pc.x, qc.x) || !WithinTol(pc.y, qc.y) || !WithinTol(pc.z, qc.z)) return false;
  hit = pc;
  return true;
}

bool PointOnSegment(const TV3f& x, const TV3f& a, const TV3f& b) {
  const float ex = std::fabs(b.x - a.x), ey = std::fabs(b.y - a.y), ez = std::fabs(b.z - a.z);
  int k = 0;
  float best = ex;
  // Strict comparisons let an earlier axis win a tie.
  if (ey > best) k = 1, best = ey;
  if (ez > best) k = 2;
  const float lo = std::min(a[k], b[k]), hi = std::max(a[k], b[k]);
  // Strict bounds exclude both ends and reject a zero-length segment, where lo equals hi.
  if (!(lo < x[k] && x[k] < hi)) return false;
  const TV3d ad = ToDouble(a), xd = ToDouble(x);
  const TV3d ab = ToDouble(b) - ad;
  // F is the foot of X on line AB; Dot(ab, ab) is nonzero because the extent test above passed.
  const TV3d f = ad + ab * (Dot(xd - ad, ab) / Dot(ab, ab));
  return WithinTol(f.x, xd.x) && WithinTol(f.y, xd.y) && WithinTol(f.z, xd.z);
}

bool PointOnSegment(const TV3f& x, const TV3f& a, const TV3f& b, int i, int j) {
  if (i < 0 || i > 2 || j < 0 || j > 2 || i == j) return false;
  const float ei = std::fabs(b[i] - a[i]), ej = std::fabs(b[j] - a[j]);
  // On equal extents the strict test picks j.
  const int k = ei > ej ? i : j;
  const float lo = std::min(a[k], b[k]), hi = std::max(a[k], b[k]);
  if (!(lo < x[k] && x[k] < hi)) return false;
  const double abi = double(b[i]) - a[i], abj = double(b[j]) - a[j];
  const double xi = double(x[i]) - a[i], xj = double(x[j]) - a[j];
  const double tau = (xi * abi + xj * abj) / (abi * abi + abj * abj);
  return WithinTol(a[i] + abi * tau, x[i]) && WithinTol(a[j] + abj * tau, x[j]);
}

void ProjectVector(TV3f& a, const TV3f& b) {
  const double bb = Dot(b, b);
  if (bb == 0.0) return;
  a = ToFloat(ToDouble(b) * (Dot(a, b) / bb));
}

TV3f TriangleNormalRaw(const TV3f& a, const TV3f& b, const TV3f& c) {
  const TV3d ad = ToDouble(a);
  return ToFloat(Cross(ToDouble(c) - ad, ToDouble(b) - ad));
}

bool RayTriangle(const TV3f& o, const TV3f& d, const TV3f& v0, const TV3f& v1, const TV3f& v2,
                 TV3f& hit, TV3f& faceNormal) {
  return RayTriangleD(o, d, v0, v1, v2, false, hit, faceNormal);
}

bool RayTriangle2Sided(const TV3f& o, const TV3f& d, const TV3f& v0, const TV3f& v1, const TV3f& v2,
                       TV3f& hit, TV3f& faceNormal) {
  return RayTriangleD(o, d, v0, v1, v2, true, hit, faceNormal);
}

bool SegmentTriangle(const TV3f& p0, const TV3f& p1, const TV3f& v0, const TV3f& v1, const TV3f& v2,
                     TV3f& hit, TV3f& normal) {
  const TV3d base = ToDouble(v0);
  const TV3d n = Normalize(Cross(ToDouble(v2) - base, ToDouble(v1) - base));
  const double d = -Dot(base, n);
  const double da = Dot(n, ToDouble(p0)) + d;
  const double db = Dot(n, ToDouble(p1)) + d;
  // Both ends must be more than the tolerance from the plane; the negated form also rejects NaN
  // distances.
  if (!(std::fabs(da) > PickTolerance) || !(std::fabs(db) > PickTolerance)) return false;
  // True when both ends are on the same side; with both away from zero, > and >= agree.
  if ((da > 0.0) == (db >= 0.0)) return false;
  TV3f faceNormal;
  // With opposite sides the plane crossing lies between p0 and p1, so the ray hit is inside the
  // segment. The ray's face normal is replaced by the unit one.
  if (!RayTriangle2Sided(p0, p1 - p0, v0, v1, v2, hit, faceNormal)) return false;
  normal = ToFloat(n);
  return true;
}

bool PointInTriangleSnap(TV3f& x, const TV3f& a, const TV3f& b, const TV3f& c, TV3f& normal) {
  const TV3d ad = ToDouble(a), bd = ToDouble(b), cd = ToDouble(c), xd = ToDouble(x);
  const TV3d n0 = Cross(bd - ad, cd - ad);
  // Every point passes the edge tests of a triangle without area: such a triangle holds nothing.
  if (IsZero(n0)) return false;
  // Each cross product measures X against one edge. It points along n0 when X is on the inner side
  // and vanishes on the edge line.
  const TV3d ns[3] = {Cross(xd - ad, cd - ad), Cross(xd - cd, bd - cd), Cross(xd - bd, ad - bd)};
  const double l0 = Dot(n0, n0);
  for (const TV3d& ni : ns) {
    const TV3d sum = n0 + ni;
    const double ls = Dot(sum, sum);
    // An edge rejects X only when 2 * n0 . ni is below minus the smaller squared length; points on
    // the edge (ni zero) and on its inner side pass.
    if (ls < l0 || ls < Dot(ni, ni)) return false;
  }
  // The snapping normal is the reverse of n0's direction, matching TriangleNormalRaw.
  const TV3d n = Normalize(Cross(cd - ad, bd - ad));
  const double dist = Dot(xd - ad, n);
  if (!(std::fabs(dist) < kTriangleSnapDistance)) return false;
  // A point exactly on the plane keeps its float coordinates bit for bit.
  if (dist != 0.0) x = ToFloat(xd - n * dist);
  normal = ToFloat(n);
  return true;
}

bool NodeTangent(const TV3f* prev, const TV3f& node, const TV3f* next, TV3f& incoming,
                 TV3f& tangent) {
  if (!prev && !next) return false;
  const TV3d nd = ToDouble(node);
  if (!prev || !next) {
    const TV3d dir = prev ? nd - ToDouble(*prev) : ToDouble(*next) - nd;
    if (IsZero(dir)) return false;
    tangent = ToFloat(Normalize(dir));
    incoming = tangent;
    return true;
  }
  const TV3d in = nd - ToDouble(*prev);
  const TV3d out = ToDouble(*next) - nd;
  if (IsZero(in) || IsZero(out)) return false;
  // The sum of unit directions is their bisector; a zero sum means an exact reversal. Example: in
  // (1,0,0) and out (0,1,0) give tangent (0.707, 0.707, 0).
  const TV3d sum = Normalize(in) + Normalize(out);
  if (IsZero(sum)) return false;
  incoming = ToFloat(in);
  tangent = ToFloat(Normalize(sum));
  return true;
}

TV3f BisectorOffset(const TV3f& a, const TV3f& b, float s, float& angle) {
  const TV3d bd = ToDouble(b);
  const TV3d m = Normalize(ToDouble(a) + bd);
  // Example: a = (1,0,0), b = (0,1,0) give theta 45 degrees, angle 90 degrees and offset length
  // |s| * 1.414. The sign of s is dropped.
  const double cosine = std::clamp(Dot(m, bd) / (Length(m) * Length(bd)), -1.0, 1.0);
  const double theta = std::acos(cosine);
  angle = static_cast<float>(2.0 * theta);
  return ToFloat(m * std::fabs(s / std::sin(theta)));
}

TV3f BisectorOffset(const TV3f& a, const TV3f& b, float s) {
  float angle = 0.0f;
  return BisectorOffset(a, b, s, angle);
}

}  // namespace tessane
