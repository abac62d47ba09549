// The camera's persistent state and its 81-byte view record, as stored in project files and in the
// named view records of the main window.
//
// Layout (all floats 32-bit IEEE little-endian):
//   offset  0  Eye         3 floats
//   offset 12  Centre      3 floats
//   offset 24  Up          3 floats
//   offset 36  Right       3 floats
//   offset 48  Dir         3 floats
//   offset 60  LensLength  float
//   offset 64  DepthRange  float
//   offset 68  NearDist    float
//   offset 72  ViewFactor  float
//   offset 76  Scale       float
//   offset 80  Parallel    byte (1 parallel, 0 perspective)
#pragma once

#include <string>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "geometry/vector_types.h"

namespace tessane {

inline constexpr std::size_t kViewBlockSize = 81;
using TViewBlock = std::array<std::uint8_t, kViewBlockSize>;

// Defaults of a new camera: parallel top view from 15 m.
inline constexpr TV3f kDefaultEye{0.0f, 0.0f, 15.0f};
inline constexpr TV3f kDefaultCentre{0.0f, 0.0f, 0.0f};
inline constexpr TV3f kDefaultUp{0.0f, 1.0f, 0.0f};
inline constexpr TV3f kDefaultRight{1.0f, 0.0f, 0.0f};
inline constexpr TV3f kDefaultDir{0.0f, 0.0f, -1.0f};
inline constexpr float kDefaultLensLength = 50.0f;
inline constexpr float kDefaultDepthRange = 30.0f;
inline constexpr float kDefaultViewFactor = 1.0f;
inline constexpr float kDefaultScale = 0.5f;

// The ranges within which a view stays computable: the fits and the drag zoom keep the scale
// inside [kLeastScale, kGreatestScale]; the lens length and view factor are constants that only a
// damaged record changes; no scene is deeper than kGreatestDepthRange metres.
inline constexpr float kLeastScale = 1e-6f;
inline constexpr float kGreatestScale = 1e6f;
inline constexpr float kLeastLensLength = 1.0f;
inline constexpr float kGreatestLensLength = 1000.0f;
inline constexpr float kLeastViewFactor = 0.01f;
inline constexpr float kGreatestViewFactor = 100.0f;
inline constexpr float kGreatestDepthRange = 1e7f;
inline constexpr float kGreatestCoordinate = 1e9f;

// The fields of the view record, in record order.
struct TViewState {
  TV3f Eye = kDefaultEye;
  TV3f Centre = kDefaultCentre;
  TV3f Up = kDefaultUp;
  TV3f Right = kDefaultRight;
  TV3f Dir = kDefaultDir;
  float LensLength = kDefaultLensLength;
  float DepthRange = kDefaultDepthRange;
  float NearDist = 0.0f;  // derived; 0 until a projection has been set up
  float ViewFactor = kDefaultViewFactor;
  float Scale = kDefaultScale;
  std::uint8_t Parallel = 1;
};

// Writes the record field by field at its offsets.
TViewBlock EncodeViewBlock(const TViewState& state);
void EncodeViewBlock(const TViewState& state, std::span<std::uint8_t, kViewBlockSize> out);

// Reads the record as stored, without any check (see RepairViewState).
TViewState DecodeViewBlock(std::span<const std::uint8_t, kViewBlockSize> bytes);

// Turns a record read from outside into a usable view and reports whether anything had to change:
// - an eye or centre that is not finite or lies more than kGreatestCoordinate metres out on an
//   axis: the default top view from 15 m (eye, centre, up, right, direction);
// - a centre equal to the eye (no line of sight): the centre is put 15 m along the stored
//   direction, or straight below the eye when that direction is unusable;
// - a direction that is not the unit vector from eye to centre: recomputed from eye and centre;
// - an up that is not finite, zero, parallel to the direction or not perpendicular to it: made
//   perpendicular (the stored right vector, then a world axis, stands in for a parallel up);
// - a right vector that is not direction x up: recomputed;
// - a scale that is zero, negative or not finite: the default 0.5; one outside
//   [kLeastScale, kGreatestScale]: brought to the nearer limit;
// - a depth range that is zero, negative or not finite: the default 30 m; one beyond
//   kGreatestDepthRange: that limit;
// - a lens length or view factor that is not finite or outside its range: 50 and 1;
// - a near distance that is negative, not finite or beyond kGreatestDepthRange: 0 (recomputed at
//   the next projection set-up);
// - a projection byte other than 0 or 1: parallel.
// A valid record comes back bit for bit unchanged.
bool RepairViewState(TViewState& state);

// A view record of the document: a name the user typed (UTF-8) and the camera's view.
struct TNamedView {
  std::string Name;
  TViewState View;
};

}  // namespace tessane
