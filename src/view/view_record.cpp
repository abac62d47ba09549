/*
 * Packs a TViewState into its fixed 81-byte record and back, field by field at constant offsets,
 * and repairs a decoded state so that it can drive the camera. Decoding checks nothing.
 * RepairViewState runs after it in a fixed order: first eye and centre, then the unit direction,
 * then an up perpendicular to that direction, then right as direction x up, and last the scalar
 * fields, so each step can rely on the ones before it.
 */
#include "view/view_record.h"

#include <bit>
#include <cmath>

#include "geometry/byte_fields.h"
#include "view/view_axes.h"

namespace tessane {

namespace {

// Record offsets.
constexpr std::size_t kEyeAt = 0;
constexpr std::size_t kCentreAt = 12;
constexpr std::size_t kUpAt = 24;
constexpr std::size_t kRightAt = 36;
constexpr std::size_t kDirAt = 48;
constexpr std::size_t kLensLengthAt = 60;
constexpr std::size_t kDepthRangeAt = 64;
constexpr std::size_t kNearDistAt = 68;
constexpr std::size_t kViewFactorAt = 72;
constexpr std::size_t kScaleAt = 76;
constexpr std::size_t kParallelAt = 80;
// The Parallel byte is the last one. This fails to compile if an offset moves without the record
// size changing with it.
static_assert(kParallelAt + 1 == kViewBlockSize);

// How far a stored unit vector may stray from the exact value before it is recomputed.
constexpr double kAxisSlack = 1e-5;

bool PositiveFinite(float v) { return v > 0.0f && std::isfinite(v); }

bool WithinWorld(const TV3f& p) {
  return std::fabs(p.x) <= kGreatestCoordinate && std::fabs(p.y) <= kGreatestCoordinate &&
         std::fabs(p.z) <= kGreatestCoordinate;
}

// A stored axis that passes this per-component check is kept exactly as stored, which lets a valid
// record come back bit for bit unchanged.
bool Near(const TV3d& a, const TV3d& b) {
  return std::fabs(a.x - b.x) <= kAxisSlack && std::fabs(a.y - b.y) <= kAxisSlack &&
         std::fabs(a.z - b.z) <= kAxisSlack;
}

}  // namespace

void EncodeViewBlock(const TViewState& state, std::span<std::uint8_t, kViewBlockSize> out) {
  std::uint8_t* p = out.data();
  PutV3(p + kEyeAt, state.Eye);
  PutV3(p + kCentreAt, state.Centre);
  PutV3(p + kUpAt, state.Up);
  PutV3(p + kRightAt, state.Right);
  PutV3(p + kDirAt, state.Dir);
  PutF32(p + kLensLengthAt, state.LensLength);
  PutF32(p + kDepthRangeAt, state.DepthRange);
  PutF32(p + kNearDistAt, state.NearDist);
  PutF32(p + kViewFactorAt, state.ViewFactor);
  PutF32(p + kScaleAt, state.Scale);
  p[kParallelAt] = state.Parallel;
}

TViewBlock EncodeViewBlock(const TViewState& state) {
  TViewBlock block{};
  EncodeViewBlock(state, block);
  return block;
}

TViewState DecodeViewBlock(std::span<const std::uint8_t, kViewBlockSize> bytes) {
  const std::uint8_t* p = bytes.data();
  TViewState s;
  s.Eye = GetV3(p + kEyeAt);
  s.Centre = GetV3(p + kCentreAt);
  s.Up = GetV3(p + kUpAt);
  s.Right = GetV3(p + kRightAt);
  s.Dir = GetV3(p + kDirAt);
  s.LensLength = GetF32(p + kLensLengthAt);
  s.DepthRange = GetF32(p + kDepthRangeAt);
  s.NearDist = GetF32(p + kNearDistAt);
  s.ViewFactor = GetF32(p + kViewFactorAt);
  s.Scale = GetF32(p + kScaleAt);
  s.Parallel = p[kParallelAt];
  return s;
}

bool RepairViewState(TViewState& s) {
  bool changed = false;
  if (!WithinWorld(s.Eye) || !WithinWorld(s.Centre)) {
    s.Eye = kDefaultEye;
    s.Centre = kDefaultCentre;
    s.Up = kDefaultUp;
    s.Right = kDefaultRight;
    s.Dir = kDefaultDir;
    changed = true;
  }

  // The line of sight: the centre must differ from the eye.
  TV3d dir;
  // UnitOf fails when the centre equals the eye. With both at (2,2,2) and a stored direction
  // (0,0,-1), the centre becomes (2,2,-13): 15 m on, the distance from the default eye to the
  // default centre.
  if (!UnitOf(ToDouble(s.Centre) - ToDouble(s.Eye), dir)) {
    TV3d stored;
    if (!IsFinite(s.Dir) || !UnitOf(ToDouble(s.Dir), stored)) stored = ToDouble(kDefaultDir);
    const double distance = Length(ToDouble(kDefaultCentre) - ToDouble(kDefaultEye));
    s.Centre = ToFloat(ToDouble(s.Eye) + stored * distance);
    changed = true;
    // A second failure means eye + 15 m rounds back to the eye in float. For example, at z = 1e9
    // the float spacing is 64, so 1e9 - 15 stays 1e9. Up and right are left for the steps below to
    // fix.
    if (!UnitOf(ToDouble(s.Centre) - ToDouble(s.Eye), dir)) {
      // The eye is so far out that 15 m vanish in its rounding: look from the default eye.
      s.Eye = kDefaultEye;
      s.Centre = kDefaultCentre;
      dir = ToDouble(kDefaultDir);
    }
  }
  if (!IsFinite(s.Dir) || !Near(ToDouble(s.Dir), dir)) {
    s.Dir = ToFloat(dir);
    changed = true;
  }

  const TV3d d = ToDouble(s.Dir);
  const TV3d up = ToDouble(s.Up);
  // Up is rebuilt only when it is not finite, not unit within kAxisSlack, or tilted toward the
  // direction. An up that passes keeps its exact bits.
  if (!IsFinite(s.Up) || std::fabs(Length(up) - 1.0) > kAxisSlack ||
      std::fabs(Dot(up, d)) > kAxisSlack) {
    const TV3d right = IsFinite(s.Right) ? ToDouble(s.Right) : TV3d{};
    s.Up = ToFloat(PerpendicularUp(d, IsFinite(s.Up) ? up : TV3d{}, right));
    changed = true;
  }
  TV3d right;
  // Right follows from the direction and the now-perpendicular up. The default right stands in
  // only when their cross product cannot be normalised.
  if (!UnitOf(Cross(d, ToDouble(s.Up)), right)) right = ToDouble(kDefaultRight);
  if (!IsFinite(s.Right) || !Near(ToDouble(s.Right), right)) {
    s.Right = ToFloat(right);
    changed = true;
  }

  auto repair = [&changed](float& value, bool ok, float fallback) {
    if (!ok) {
      value = fallback;
      changed = true;
    }
  };
  // The three scale repairs run in order. A NaN or negative value first becomes 0.5, so the range
  // checks after it only compare finite positives: 1e-7 becomes 1e-6, and 2e6 becomes 1e6.
  repair(s.Scale, PositiveFinite(s.Scale), kDefaultScale);
  repair(s.Scale, s.Scale >= kLeastScale, kLeastScale);
  repair(s.Scale, s.Scale <= kGreatestScale, kGreatestScale);
  repair(s.DepthRange, PositiveFinite(s.DepthRange), kDefaultDepthRange);
  repair(s.DepthRange, s.DepthRange <= kGreatestDepthRange, kGreatestDepthRange);
  // Any comparison with NaN is false, so a NaN lens length or view factor fails its range test and
  // takes the default.
  repair(s.LensLength, s.LensLength >= kLeastLensLength && s.LensLength <= kGreatestLensLength,
         kDefaultLensLength);
  repair(s.ViewFactor, s.ViewFactor >= kLeastViewFactor && s.ViewFactor <= kGreatestViewFactor,
         kDefaultViewFactor);
  repair(s.NearDist, s.NearDist >= 0.0f && s.NearDist <= kGreatestDepthRange, 0.0f);
  if (s.Parallel > 1) {
    s.Parallel = 1;
    changed = true;
  }
  return changed;
}

}  // namespace tessane
