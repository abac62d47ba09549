/*
 * An axis-aligned box around a selection, with handles for editing it. Constant tables number its
 * corners, edges and faces. HandleAt finds the handle under a pointer ray. ConstraintPoint turns
 * the ray into a point on the line or plane that the handle allows. Move, Rotate, RotateBy,
 * CornerFactor and CornerScale turn a drag into a matrix together with a value for display.
 * Corners 0 to 3 form the max-z ring and 4 to 7 the min-z ring, in the same x,y order.
 */
#include "tools/selection_box.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/intersections.h"
#include "geometry/matrices.h"
#include "geometry/planes.h"

namespace tessane {

namespace {

// Which of min (false) or max (true) each corner takes in x, y and z.
constexpr std::array<std::array<bool, 3>, 8> kCornerMax{{
    {false, true, true},
    {false, false, true},
    {true, false, true},
    {true, true, true},
    {false, true, false},
    {false, false, false},
    {true, false, false},
    {true, true, false},
}};

// Edges 0 to 3 run round the max-z ring and 4 to 7 round the min-z ring. Edges 8 to 11 join each
// corner i to corner i+4.
constexpr std::array<std::array<int, 2>, 12> kEdges{{
    {0, 1},
    {1, 2},
    {2, 3},
    {0, 3},
    {4, 5},
    {5, 6},
    {6, 7},
    {4, 7},
    {0, 4},
    {1, 5},
    {2, 6},
    {3, 7},
}};

// Faces in order: max z, min x, min y, max x, max y, min z.
constexpr std::array<std::array<int, 4>, 6> kFaces{{
    {1, 2, 3, 0},
    {1, 0, 4, 5},
    {1, 5, 6, 2},
    {7, 3, 2, 6},
    {7, 4, 0, 3},
    {7, 6, 5, 4},
}};

// The axis each face is normal to: z for faces 0 and 5, x for faces 1 and 3, y for faces 2 and 4.
constexpr std::array<int, 6> kFaceAxis{2, 0, 1, 0, 1, 2};

// Each face's outward normal, used as its rotation axis.
const std::array<TV3f, 6> kRotationAxis{{
    {0, 0, 1},
    {-1, 0, 0},
    {0, -1, 0},
    {1, 0, 0},
    {0, 1, 0},
    {0, 0, -1},
}};
// For each face, the in-plane direction at right angles to its axis where the turn angle is 0.
const std::array<TV3f, 6> kReference{{
    {1, 0, 0},
    {0, -1, 0},
    {1, 0, 0},
    {0, 1, 0},
    {-1, 0, 0},
    {1, 0, 0},
}};

// A corner and its partner differ in exactly the axes that kCornerAxes names. For example, corner
// 1 and partner 4 differ in y and z (bits 6), and corner 0 and partner 3 differ only in x.
constexpr std::array<int, 8> kPartner{3, 4, 3, 5, 6, 3, 1, 3};
// Bits 1 x, 2 y, 4 z.
constexpr std::array<int, 8> kCornerAxes{1, 6, 2, 7, 3, 7, 5, 4};

float Coord(const TV3f& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Rejects any matrix holding an infinite value or NaN.
bool Finite(const TM44f& m) {
  for (const auto& row : m.m)
    for (float v : row)
      if (!std::isfinite(v)) return false;
  return true;
}

// The turn by `radians` about the face's axis through the pivot, the value in [0, 360).
TDragResult Turn(int face, const TV3f& pivot, double radians) {
  TDragResult r;
  r.Matrix = RotateAboutAxisMatrix(pivot, kRotationAxis[std::size_t(face)], float(radians));
  // Negative turns are moved into [0, 360): -pi/2 gives 270.
  double degrees = std::fmod(radians * 180.0 / std::numbers::pi, 360.0);
  if (degrees < 0.0) degrees += 360.0;
  r.Value = float(degrees);
  return r;
}

}  // namespace

void TSelectionBox::Add(const TV3f& p) {
  Min = {std::min(Min.x, p.x), std::min(Min.y, p.y), std::min(Min.z, p.z)};
  Max = {std::max(Max.x, p.x), std::max(Max.y, p.y), std::max(Max.z, p.z)};
}

bool TSelectionBox::HasFace() const {
  if (Empty()) return false;
  // Extent in at least two axes is needed. A flat box still has faces, while a segment or a point
  // has none.
  const int axes = int(Max.x > Min.x) + int(Max.y > Min.y) + int(Max.z > Min.z);
  return axes >= 2;
}

TV3f TSelectionBox::Corner(int corner) const {
  // Masking with 7 keeps any index inside the table.
  const auto& m = kCornerMax[std::size_t(corner & 7)];
  return {m[0] ? Max.x : Min.x, m[1] ? Max.y : Min.y, m[2] ? Max.z : Min.z};
}

// Corners 0 and 6 are opposite, (min,max,max) and (max,min,min), so their midpoint is the centre.
TV3f TSelectionBox::Centre() const { return (Corner(0) + Corner(6)) * 0.5f; }

std::array<int, 2> TSelectionBox::EdgeCorners(int edge) { return kEdges[std::size_t(edge)]; }
std::array<int, 4> TSelectionBox::FaceCorners(int face) { return kFaces[std::size_t(face)]; }

// Ring neighbours give the lower index, as (1,2) gives 1. The ring closers (0,3) and (4,7) give 3
// and 7. A vertical pair such as (1,5) gives 1+8 = 9.
int TSelectionBox::EdgeOfCorners(int a, int b) {
  const int lo = std::min(a, b), hi = std::max(a, b);
  if (hi - lo == 1) return lo;
  if (hi - lo == 3) return hi;
  return lo + 8;
}

// Vertical edges run along z. In a ring, odd edges run along x and even edges along y; for
// example, edge 1 joins corners 1 and 2, which differ only in x.
int TSelectionBox::EdgeAxis(int edge) {
  if (edge >= 8) return 2;
  return edge % 2 == 1 ? 0 : 1;
}

int TSelectionBox::FaceAxis(int face) { return kFaceAxis[std::size_t(face)]; }
TV3f TSelectionBox::FaceRotationAxis(int face) { return kRotationAxis[std::size_t(face)]; }
TV3f TSelectionBox::FaceReference(int face) { return kReference[std::size_t(face)]; }
int TSelectionBox::CornerPartner(int corner) { return kPartner[std::size_t(corner)]; }
int TSelectionBox::CornerAxes(int corner) { return kCornerAxes[std::size_t(corner)]; }

TV3f TSelectionBox::AxisVector(int axis) {
  return {axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f};
}

THandle TSelectionBox::HandleAt(const TV3f& origin, const TV3f& direction, float x, float y,
                                const TToScreen& toScreen, float pixels) const {
  // An empty box, or a ray with no direction, has no handle.
  if (Empty() || IsExactZero(direction)) return {};
  int face = -1;
  double nearest = 0.0;
  for (int f = 0; f < 6; ++f) {
    const auto& q = kFaces[std::size_t(f)];
    // Each quad is tested as two triangles, from either side, so a ray from inside the box also
    // hits.
    for (const auto& tri : {std::array<int, 3>{q[0], q[1], q[2]}, {q[0], q[2], q[3]}}) {
      TV3f hit, normal;
      if (!RayTriangle2Sided(origin, direction, Corner(tri[0]), Corner(tri[1]), Corner(tri[2]), hit,
                             normal))
        continue;
      // The face hit nearest along the ray wins.
      const double along = Dot(hit - origin, direction);
      if (face < 0 || along < nearest) {
        face = f;
        nearest = along;
      }
    }
  }
  if (face < 0) return {};
  auto near = [&](const TV3f& p) {
    float sx = 0, sy = 0;
    return toScreen(p, sx, sy) && std::fabs(sx - x) <= pixels && std::fabs(sy - y) <= pixels;
  };
  const auto& q = kFaces[std::size_t(face)];
  // Within the nearest face, corners win over edges and edges win over the face itself, each
  // within `pixels` on screen.
  for (int c : q)
    if (near(Corner(c))) return {THandleKind::Corner, std::uint8_t(c)};
  for (std::size_t k = 0; k < 4; ++k) {
    const int a = q[k], b = q[(k + 1) % 4];
    const TV3f pa = Corner(a), pb = Corner(b);
    const TV3f along = pb - pa;
    TV3f onEdge = pa;
    if (!IsExactZero(along)) {
      TV3f c1, c2;
      // Uses the edge point nearest the ray, clamped to the segment. When no closest points are
      // found, the edge's start corner is tested.
      if (ClosestPointsOfLines(pa, along, origin, direction, c1, c2)) {
        const double t = std::clamp(Dot(c1 - pa, along) / Dot(along, along), 0.0, 1.0);
        onEdge = pa + along * float(t);
      }
    }
    if (near(onEdge)) return {THandleKind::Edge, std::uint8_t(EdgeOfCorners(a, b))};
  }
  return {THandleKind::Face, std::uint8_t(face)};
}

std::optional<TV3f> TSelectionBox::ConstraintPoint(const THandle& handle, const TV3f& pivot,
                                                   const TV3f& origin,
                                                   const TV3f& direction) const {
  TV3f point;
  switch (handle.Kind) {
    case THandleKind::Corner: {
      const TV3f corner = Corner(handle.Index);
      // A corner moves along the line towards its partner; a zero-length line gives no point.
      const TV3f line = corner - Corner(CornerPartner(handle.Index));
      if (IsExactZero(line) || !ClosestPointsOfLines(corner, line, origin, direction, point))
        return std::nullopt;
      return point;
    }
    case THandleKind::Edge:
      // An edge handle moves along the line through the pivot in the edge's direction.
      if (!ClosestPointsOfLines(pivot, AxisVector(EdgeAxis(handle.Index)), origin, direction,
                                point))
        return std::nullopt;
      return point;
    case THandleKind::Face:
      // A face handle moves in the plane through the pivot that is normal to the face's axis.
      if (!IntersectLinePlane(origin, direction, pivot, AxisVector(FaceAxis(handle.Index)), point))
        return std::nullopt;
      return point;
    default:
      return std::nullopt;
  }
}

TDragResult TSelectionBox::Move(const TV3f& pivot, const TV3f& dragPoint) {
  TDragResult r;
  // The offset goes into the translation row, and Value is the distance moved.
  const TV3f d = dragPoint - pivot;
  r.Matrix.m[3][0] = d.x;
  r.Matrix.m[3][1] = d.y;
  r.Matrix.m[3][2] = d.z;
  r.Value = float(Length(d));
  return r;
}

std::optional<TDragResult> TSelectionBox::Rotate(int face, const TV3f& pivot,
                                                 const TV3f& dragPoint) {
  const TV3f axis = kRotationAxis[std::size_t(face)];
  const TV3f reference = kReference[std::size_t(face)];
  TV3f d = dragPoint - pivot;
  // A snapped point off the face's plane turns by its direction within the plane.
  d = d - axis * float(Dot(d, axis));
  const double length = Length(d);
  // A point on the axis through the pivot has no direction, so there is no turn.
  if (!(length > 0.0) || !std::isfinite(length)) return std::nullopt;
  d = d * float(1.0 / length);
  double angle = std::acos(std::clamp(Dot(reference, d), -1.0, 1.0));
  // The matrix turns clockwise about the axis: a pointer counter-clockwise from the reference
  // needs the negative angle, so that the selection follows the pointer.
  if (Dot(d, Cross(axis, reference)) >= 0.0) angle = -angle;
  return Turn(face, pivot, angle);
}

TDragResult TSelectionBox::RotateBy(int face, const TV3f& pivot, float degrees) {
  return Turn(face, pivot, double(degrees) * std::numbers::pi / 180.0);
}

std::optional<float> TSelectionBox::CornerFactor(int corner, const TV3f& pivot,
                                                 const TV3f& dragPoint) const {
  const int axes = CornerAxes(corner);
  const TV3f c = Corner(corner) - pivot;
  const TV3f p = dragPoint - pivot;
  double factor = 0.0;
  // A corner with one axis uses the ratio of signed coordinates, so dragging past the pivot
  // mirrors. For example, a corner 2 from the pivot dragged to -1 gives -0.5.
  if (axes == 1 || axes == 2 || axes == 4) {
    const int axis = axes == 1 ? 0 : axes == 2 ? 1 : 2;
    const double den = Coord(c, axis);
    if (den == 0.0) return std::nullopt;
    factor = double(Coord(p, axis)) / den;
  } else {
    // A corner with two or three axes uses the ratio of lengths in those axes, which is never
    // negative. For example, c = (3,4) and p = (6,8) give sqrt(100/25) = 2.
    double dc = 0.0, dp = 0.0;
    for (int axis = 0; axis < 3; ++axis) {
      if ((axes & (1 << axis)) == 0) continue;
      dc += double(Coord(c, axis)) * Coord(c, axis);
      dp += double(Coord(p, axis)) * Coord(p, axis);
    }
    if (!(dc > 0.0)) return std::nullopt;
    factor = std::sqrt(dp / dc);
  }
  // A factor that rounds to 0 in float is refused, because it would collapse the selection.
  if (!std::isfinite(factor) || float(factor) == 0.0f) return std::nullopt;
  return float(factor);
}

std::optional<TDragResult> TSelectionBox::CornerScale(int corner, const TV3f& pivot,
                                                      float factor) const {
  if (!std::isfinite(factor) || factor == 0.0f) return std::nullopt;
  const int axes = CornerAxes(corner);
  const TV3f extent = Max - Min;
  TDragResult r;
  bool any = false;
  for (int axis = 0; axis < 3; ++axis) {
    // An axis without extent keeps its size: nothing there to scale.
    if ((axes & (1 << axis)) == 0 || !(Coord(extent, axis) > 0.0f)) continue;
    const auto i = std::size_t(axis);
    r.Matrix.m[i][i] = factor;
    // The translation (1-f)·pivot keeps the pivot fixed on this axis.
    r.Matrix.m[3][i] = (1.0f - factor) * Coord(pivot, axis);
    any = true;
  }
  // When no axis had extent, or the matrix is not finite, there is no result.
  if (!any || !Finite(r.Matrix)) return std::nullopt;
  r.Value = factor;
  return r;
}

}  // namespace tessane
