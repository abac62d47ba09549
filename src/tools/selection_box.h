// The selection's bounding box with its handles: eight corners, twelve edges and six faces, the
// handle under a pick ray, the line or plane a dragged handle follows, and the matrices a drag
// produces (a move along an edge or in a face, a turn about a face's axis, a scale from a
// corner about the box centre). Pure geometry: the selection tool feeds it rays and points.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "geometry/vector_types.h"

namespace tessane {

enum class THandleKind : std::uint8_t { None = 0, Corner = 1, Edge = 2, Face = 3 };

struct THandle {
  THandleKind Kind = THandleKind::None;
  std::uint8_t Index = 0;  // corner 0..7, edge 0..11, face 0..5
  friend bool operator==(const THandle&, const THandle&) = default;
};

// What a drag does with the selection.
enum class TDragKind : std::uint8_t { Move = 0, Rotate = 1, Scale = 2 };

// A matrix of a drag and the value shown for it (a distance in metres, an angle in degrees in
// [0, 360), a factor).
struct TDragResult {
  TM44f Matrix = TM44f::Identity();
  float Value = 0.0f;
};

class TSelectionBox {
 public:
  // Empty bounds hold +2^31 as minimum and -2^31 as maximum.
  static constexpr float kEmptyBound = 2147483648.0f;

  TV3f Min{kEmptyBound, kEmptyBound, kEmptyBound};
  TV3f Max{-kEmptyBound, -kEmptyBound, -kEmptyBound};

  bool Empty() const { return Min.x > Max.x || Min.y > Max.y || Min.z > Max.z; }
  void Clear() { *this = TSelectionBox(); }
  // Whether some face has an area (two axes with extent): only then can a handle be grabbed.
  bool HasFace() const;
  void Add(const TV3f& p);
  TV3f Corner(int corner) const;
  // The midpoint of corners 0 and 6.
  TV3f Centre() const;

  // ---- the box's topology ----
  static std::array<int, 2> EdgeCorners(int edge);
  static std::array<int, 4> FaceCorners(int face);
  // The edge joining two corners of one face.
  static int EdgeOfCorners(int a, int b);
  // 0 x, 1 y, 2 z: the axis an edge runs along, the axis a face moves across.
  static int EdgeAxis(int edge);
  static int FaceAxis(int face);
  // The turning axis of a face and the direction its angle is measured from.
  static TV3f FaceRotationAxis(int face);
  static TV3f FaceReference(int face);
  // The corner whose line to the dragged corner spans the axes that corner scales.
  static int CornerPartner(int corner);
  static TV3f AxisVector(int axis);

  // The handle the ray points at: the nearest face hit, then one of its corners within `pixels`
  // of the pointer on the screen, else one of its edges, else the face. `toScreen` projects a
  // world point to window pixels (y downwards) and fails when it cannot.
  using TToScreen = std::function<bool(const TV3f&, float&, float&)>;
  THandle HandleAt(const TV3f& origin, const TV3f& direction, float x, float y,
                   const TToScreen& toScreen, float pixels = 5.0f) const;

  // The point of the dragged handle's line or plane nearest the ray: a corner follows the line
  // from its partner corner through it, an edge its axis through `pivot`, a face its plane
  // through `pivot`. None when the ray runs along the line or the plane.
  std::optional<TV3f> ConstraintPoint(const THandle& handle, const TV3f& pivot, const TV3f& origin,
                                      const TV3f& direction) const;

  // ---- the matrices of a drag ----
  static TDragResult Move(const TV3f& pivot, const TV3f& dragPoint);
  // The turn that takes the face's reference direction to the direction of the drag point seen
  // from the pivot; none while the two coincide.
  static std::optional<TDragResult> Rotate(int face, const TV3f& pivot, const TV3f& dragPoint);
  static TDragResult RotateBy(int face, const TV3f& pivot, float degrees);
  // The factor of a corner drag from the corner table; none when it would be 0, not finite, or
  // the axes it measures have no extent (a flat selection).
  std::optional<float> CornerFactor(int corner, const TV3f& pivot, const TV3f& dragPoint) const;
  // The corner's scale about the pivot: along the axes it spans, axes without extent left
  // alone. None for a factor of 0 or one that is not finite.
  std::optional<TDragResult> CornerScale(int corner, const TV3f& pivot, float factor) const;
  // The axes (bits 1 x, 2 y, 4 z) a corner scales.
  static int CornerAxes(int corner);
};

}  // namespace tessane
