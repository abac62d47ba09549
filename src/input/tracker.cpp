/*
 * Turns the pointer position and the current snap result into a drawing tool's current point,
 * measured from an optional base point on a working plane, with locks on plane, direction (or
 * angle) and distance. On each pointer move a tool calls ApplySnap or ApplyFaceSnap; these set the
 * snapped and valid flags and the current point, may turn a free plane to a snapped face, and then
 * Track chooses the snapped, no-base, locked-direction, ortho or free computation. Resting on a
 * point-like snap starts a single-shot dwell timer; when it fires, the plane passes through that
 * point and, if the tracking switch is on, the point becomes the base. Changes go out through
 * OnNotify and OnRedraw, and OnQuery asks the tool for its last point and for a plane to meet the
 * locked direction. GetOption and SetOption expose the three locked records as property items.
 */
#include "input/tracker.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/intersections.h"
#include "geometry/matrices.h"
#include "geometry/planes.h"
#include "geometry/screen_segments.h"
#include "platform/key_state.h"
#include "scene/app_options.h"
#include "scene/scene_drawing.h"
#include "view/camera.h"
#include "view/gl_state.h"

namespace tessane {

namespace {

// Index of the tracking switch among the snap switches of the option block.
constexpr std::size_t kTrackingSwitch = 7;

// Used to reject NaN or infinite results from intersections, queries and typed values before they
// are stored.
bool Finite(const TV3f& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The subtraction is done in double and only the final length is rounded to float.
float DistanceBetween(const TV3f& a, const TV3f& b) {
  return static_cast<float>(Length(ToDouble(a) - ToDouble(b)));
}

// normalize(a - b), or zero when the points coincide.
TV3f UnitFromTo(const TV3f& from, const TV3f& to) {
  // The zero test is exact, so points that differ only by a tiny amount still give a unit vector;
  // for example from (1,0,0) to (1,0,2) gives (0,0,1).
  const TV3d v = ToDouble(to) - ToDouble(from);
  if (v.x == 0.0 && v.y == 0.0 && v.z == 0.0) return {};
  return ToFloat(Normalize(v));
}

// Computes b + d·t in double; t is a distance only when d has unit length.
TV3f Along(const TV3f& b, const TV3f& d, float t) {
  return ToFloat(ToDouble(b) + ToDouble(d) * static_cast<double>(t));
}

void SetColour(const TColourRGB& c) { glColor3ub(c.r, c.g, c.b); }

}  // namespace

// The timer is single-shot, so each started rest fires Dwell once; every align point starts unset,
// so PickAlignPoint ignores them until ComputeAlignPoints fills them.
TBaseTracer::TBaseTracer(TCameraGL& camera, const TAppOptions& options)
    : camera_(camera), options_(options), dwellTimer_(MakeTimer()) {
  dwellTimer_->SetSingleShot(true);
  dwellTimer_->SetCallback([this] { Dwell(); });
  for (TV2f& p : alignPoints_) p = {kAlignUnset, kAlignUnset};
}

// Both the timer and its callback, which captures this, are cleared before the tracker goes.
TBaseTracer::~TBaseTracer() {
  dwellTimer_->Stop();
  dwellTimer_->SetCallback(nullptr);
}

// ---- helpers ----

void TBaseTracer::Notify(TTrackerNotify what) {
  if (OnNotify) OnNotify(what);
}

void TBaseTracer::Redraw() {
  if (OnRedraw) OnRedraw();
}

// False when no handler is set or the handler declines; the answer is only meaningful on true.
bool TBaseTracer::Query(TTrackerQuery what, TTrackerAnswer& answer) {
  return OnQuery && OnQuery(what, answer);
}

// The answer is primed with the point alternative; the result is empty when the query fails, the
// handler leaves another alternative, or the point is not finite.
std::optional<TV3f> TBaseTracer::LastPoint() {
  TTrackerAnswer answer = TV3f{};
  if (!Query(TTrackerQuery::LastPoint, answer)) return std::nullopt;
  const TV3f* p = std::get_if<TV3f>(&answer);
  if (p == nullptr || !Finite(*p)) return std::nullopt;
  return *p;
}

// Only a real change notifies, so PickAxis can call this on every move without flooding listeners.
void TBaseTracer::SetAxisKind(TAxisKind kind) {
  if (kind == axisKind_) return;
  axisKind_ = kind;
  Notify(TTrackerNotify::AxisKindChanged);
}

// A plane through the camera centre with its normal facing the camera; the fallback when the pick
// ray misses the working plane.
TPlane4f TBaseTracer::CameraFacingPlane() const {
  return PlaneFromPointNormal(camera_.Centre(), -camera_.Dir());
}

// Only hits that IntersectLinePlaneEq reports in front of the origin and that are finite count;
// hit is left untouched on failure.
bool TBaseTracer::HitPlane(const TV3f& origin, const TV3f& dir, TV3f& hit) const {
  bool inFront = false;
  TV3f p;
  if (!IntersectLinePlaneEq(origin, dir, plane_.Value, p, inFront) || !inFront || !Finite(p)) {
    return false;
  }
  hit = p;
  return true;
}

// ---- setters ----

void TBaseTracer::SetPlane(const TPlane4f& p) {
  // Inputs that repeat the plane or have a zero or non-finite normal or offset are ignored;
  // otherwise the in-plane axes are rebuilt, planeY_ being the normal crossed with planeX_.
  const TV3f n = p.Normal();
  if (p == plane_.Value || IsExactZero(n) || !Finite(n) || !std::isfinite(p.d)) return;
  plane_.Value = p;
  planeX_ = PlaneAxisX(n);
  planeY_ = Cross(n, planeX_);
  // With direction and plane both locked the stored angle rules, so the direction is rebuilt from
  // it in the new axes.
  if (direction_.Lock && plane_.Lock) direction_.Value = DirectionOf(angle_.Value);
  // The screen guides follow the new axes; a locked direction does not use them.
  if (ortho_ && hasBase_ && !direction_.Lock) ComputeGuides();
  Notify(TTrackerNotify::PlaneChanged);
}

void TBaseTracer::SetPlaneLock(bool lock) {
  if (lock == plane_.Lock) return;
  plane_.Lock = lock;
  Notify(TTrackerNotify::PropertyChanged);
}

// SetDirection and SetAngle keep each other in step; syncing_ stops the round trip, so the inner
// call updates its value and notifies but does not call back.
void TBaseTracer::SetDirection(const TV3f& v) {
  if (v == direction_.Value) return;
  direction_.Value = v;
  if (!syncing_) {
    syncing_ = true;
    SetAngle(AngleOf(v));
    syncing_ = false;
  }
  Notify(TTrackerNotify::PropertyChanged);
}

void TBaseTracer::SetAngle(std::int32_t degrees) {
  if (degrees == angle_.Value) return;
  angle_.Value = degrees;
  // The angle drives the direction only with the plane locked, since DirectionOf measures it from
  // the plane's axes.
  if (plane_.Lock && !syncing_) {
    syncing_ = true;
    SetDirection(DirectionOf(degrees));
    syncing_ = false;
  }
  Notify(TTrackerNotify::PropertyChanged);
}

// Direction and angle lock together; on every toggle the direction is normalized, a zero or
// non-finite one becoming +X.
void TBaseTracer::SetDirLock(bool lock) {
  if (lock == direction_.Lock) return;
  direction_.Lock = lock;
  angle_.Lock = lock;
  const TV3f& d = direction_.Value;
  direction_.Value = IsExactZero(d) || !Finite(d) ? TV3f{1.0f, 0.0f, 0.0f} : Normalize(d);
  Notify(TTrackerNotify::PropertyChanged);
}

void TBaseTracer::SetDistance(float d) {
  if (d == distance_.Value) return;
  distance_.Value = d;
  Notify(TTrackerNotify::PropertyChanged);
}

void TBaseTracer::SetDistLock(bool lock) {
  if (lock == distance_.Lock) return;
  distance_.Lock = lock;
  if (lock) {
    // A locked distance is kept as it is: it is what the user typed or saw last.
    if (!(distance_.Value > 0.0f)) distance_.Value = kSmallestLockedDistance;
  } else if (!hasBase_) {
    // Without a base there is nothing to measure from, so an unlocked distance goes back to zero.
    distance_.Value = 0.0f;
  }
  Notify(TTrackerNotify::PropertyChanged);
}

void TBaseTracer::SetOrtho(bool on) {
  if (on == ortho_) return;
  ortho_ = on;
  SetAxisKind(TAxisKind::Free);
  // Turning ortho on with a free direction needs guides through the existing base.
  if (on && hasBase_ && !direction_.Lock) ComputeGuides();
  Notify(TTrackerNotify::OrthoSwitched);
}

void TBaseTracer::SetHasBase(bool has) {
  if (has == hasBase_) return;
  Redraw();
  hasBase_ = has;
  // A base that reappears where it was has no SetBase to lay the guides through it.
  if (has && ortho_ && !direction_.Lock) ComputeGuides();
  Notify(TTrackerNotify::BaseShown);
  // The axis kind is reset only after listeners hear that the base is hidden.
  if (!has) SetAxisKind(TAxisKind::Free);
}

// Unlike SetHasBase, the guides are recomputed here even when the direction is locked.
void TBaseTracer::SetBase(const TV3f& p) {
  if (p == base_) return;
  Redraw();
  base_ = p;
  if (ortho_) ComputeGuides();
  Notify(TTrackerNotify::BaseMoved);
}

void TBaseTracer::SetValid(bool valid) {
  if (valid == valid_) return;
  valid_ = valid;
  Notify(TTrackerNotify::CurrentChanged);
}

void TBaseTracer::SetCurrent(const TV3f& p) {
  if (p == current_) return;
  // The track line from base to current is drawn only with a base, so only then does moving the
  // current point need a repaint.
  if (hasBase_) Redraw();
  current_ = p;
  Notify(TTrackerNotify::CurrentChanged);
}

// Only a change between no candidate and a pending one acts: a second point while one is pending
// returns at once and the timer keeps running for the first.
void TBaseTracer::SetCandidate(const std::optional<TV3f>& p) {
  if (p.has_value() == candidatePending_) return;
  dwellTimer_->Stop();
  if (!p) {
    candidatePending_ = false;
    return;
  }
  candidatePending_ = true;
  if (hasBase_ && *p == base_) {
    // Resting on the base point returns it to the tool's last point.
    dwellBase_ = false;
    const std::optional<TV3f> last = LastPoint();
    if (last) candidate_ = *last;
    SetHasBase(last.has_value());
    if (hasBase_) SetBase(candidate_);
    return;
  }
  candidate_ = *p;
  dwellTimer_->Start(kDwellMs);
}

// Changes the fields without notifying or repainting; marking a candidate pending makes the next
// SetCandidate with a point return at once, so only a cleared candidate starts a new rest.
void TBaseTracer::ClearBase() {
  dwellTimer_->Stop();
  hasBase_ = false;
  candidatePending_ = true;
}

// ---- the tools' default mouse move ----

void TBaseTracer::ApplySnap(const TSnapResult* snap, int x, int y) {
  // Clearing valid before Track makes ProjectToPlane use the pick ray instead of re-projecting the
  // old current point.
  if (snap == nullptr) {
    SetSnapped(false);
    SetCandidate(std::nullopt);
    SetValid(false);
    Track(x, y);
    return;
  }
  SetSnapped(true);
  SetValid(true);
  SetCurrent(snap->Point);
  // An on-face snap turns a free plane to the face: through the snapped point with the face's
  // normal.
  if (!plane_.Lock && snap->Kind == TSnapResult::kOnFace && !IsExactZero(snap->Normal)) {
    SetPlane(PlaneFromPointNormal(snap->Point, Normalize(snap->Normal)));
  }
  Track(x, y);
  // Only node, midpoint, intersection and centre snaps can become a base by resting; any other
  // kind clears the candidate.
  const bool dwellable = snap->Kind == TSnapResult::kNode || snap->Kind == TSnapResult::kMidpoint ||
                         snap->Kind == TSnapResult::kIntersection ||
                         snap->Kind == TSnapResult::kCentre;
  if (valid_ && dwellable) {
    // The candidate is current_ after Track, so a point moved onto a locked direction's plane is
    // what a rest would make the base.
    SetCandidate(current_);
  } else {
    SetCandidate(std::nullopt);
  }
}

void TBaseTracer::ApplyFaceSnap(const TSnapResult* snap, int x, int y) {
  // Anything but an on-face snap just projects the pointer onto the plane; this path never touches
  // the dwell candidate.
  if (snap == nullptr || snap->Kind != TSnapResult::kOnFace) {
    SetSnapped(false);
    SetValid(false);
    ProjectToPlane(x, y);
    return;
  }
  SetSnapped(true);
  SetValid(true);
  SetCurrent(snap->Point);
  if (!plane_.Lock) {
    if (!IsExactZero(snap->Normal)) {
      SetPlane(PlaneFromPointNormal(snap->Point, Normalize(snap->Normal)));
    }
  } else {
    // With the plane locked, valid_ is true, so the snapped point is carried along the view onto
    // the locked plane.
    ProjectToPlane(x, y);
  }
}

// ---- point computation ----

void TBaseTracer::ProjectToPlane(int x, int y) {
  TV3f origin, dir;
  bool fromCurrent = false;
  if (valid_) {
    // The current point seen along the view, from where it shows on the near plane.
    dir = camera_.ViewDirAt(current_);
    fromCurrent = IntersectLinePlaneEq(current_, dir, camera_.NearPlane(), origin);
  }
  // The pick ray is used when there is no valid current point or its view line misses the near
  // plane.
  if (!fromCurrent) {
    const TRay ray = camera_.PickRay(x, y);
    origin = ray.Origin;
    dir = ray.Direction;
  }
  TV3f hit;
  // On a miss a free plane becomes the camera-facing plane and the hit is tried once more; a
  // locked plane leaves valid and current as they were.
  if (!HitPlane(origin, dir, hit)) {
    if (plane_.Lock) return;
    SetPlane(CameraFacingPlane());
    if (!HitPlane(origin, dir, hit)) return;
  }
  SetValid(true);
  SetCurrent(hit);
}

// The same fallback as ProjectToPlane, but always from the pick ray and without setting valid; the
// ray is returned for the callers' closest-point tests.
bool TBaseTracer::RayToPlane(int x, int y, TRay& ray) {
  ray = camera_.PickRay(x, y);
  TV3f hit;
  if (!HitPlane(ray.Origin, ray.Direction, hit)) {
    if (plane_.Lock) return false;
    SetPlane(CameraFacingPlane());
    if (!HitPlane(ray.Origin, ray.Direction, hit)) return false;
  }
  SetCurrent(hit);
  return true;
}

// The order matters: a snap wins over every lock, and without a base the unlocked direction, angle
// and distance are reset to zero.
void TBaseTracer::Track(int x, int y) {
  if (snapped_) {
    TrackSnapped(x, y);
  } else if (!hasBase_) {
    ProjectToPlane(x, y);
    if (!direction_.Lock) SetDirection({0.0f, 0.0f, 0.0f});
    if (!angle_.Lock) SetAngle(0);
    if (!distance_.Lock) SetDistance(0.0f);
  } else if (direction_.Lock) {
    TrackAlongDirection(x, y);
  } else if (ortho_) {
    TrackOrtho(x, y);
  } else {
    TrackFree(x, y);
  }
}

void TBaseTracer::TrackSnapped(int x, int y) {
  TTrackerAnswer answer = TPlane4f{};
  TV3f hit;
  const TPlane4f* target = nullptr;
  // The tool may supply a plane; the locked direction line from the base meets it to give the
  // current point.
  if (direction_.Lock && hasBase_ && Query(TTrackerQuery::DirectionPlane, answer)) {
    target = std::get_if<TPlane4f>(&answer);
  }
  if (target != nullptr && IntersectLinePlaneEq(base_, direction_.Value, *target, hit) &&
      Finite(hit)) {
    SetValid(true);
    SetCurrent(hit);
  } else if (plane_.Lock) {
    // The snapped point, seen along the view, on the locked plane.
    ProjectToPlane(x, y);
  }
  // Unlocked direction and distance are then measured from the base to wherever current ended up.
  if (valid_ && hasBase_) {
    if (!direction_.Lock) SetDirection(UnitFromTo(base_, current_));
    if (!distance_.Lock) SetDistance(DistanceBetween(current_, base_));
  }
}

void TBaseTracer::TrackAlongDirection(int x, int y) {
  const TV3f& d = direction_.Value;
  const TRay ray = camera_.PickRay(x, y);
  TV3f c;
  TV3f point;
  // Takes the point of the line base + t·d nearest the pick ray.
  if (ClosestPointsOfLines(base_, d, ray.Origin, ray.Direction, c) && Finite(c)) {
    SetValid(true);
    if (!distance_.Lock) {
      SetCurrent(c);
      SetDistance(DistanceBetween(c, base_));
      return;
    }
    // The locked distance is measured towards the side of the base the pointer is on.
    const double side = Dot(ToDouble(c) - ToDouble(base_), ToDouble(d));
    point = Along(base_, d, side < 0.0 ? -distance_.Value : distance_.Value);
  } else {
    // When the pick ray is parallel to the line, an unlocked distance leaves the point invalid,
    // while a locked one measures towards +d.
    if (!distance_.Lock) {
      SetValid(false);
      return;
    }
    point = Along(base_, d, distance_.Value);
  }
  SetCurrent(point);
  SetValid(true);
}

void TBaseTracer::TrackOrtho(int x, int y) {
  // The axis is the guide nearest the pointer on screen: plane X, plane Y or the normal.
  const TAxisKind kind = PickAxis(x, y);
  const TV3f axis = kind == TAxisKind::Horizontal
                        ? planeX_
                        : (kind == TAxisKind::Vertical ? planeY_ : plane_.Value.Normal());
  TRay ray;
  // If neither plane gives a hit, nothing changes on this move.
  if (!RayToPlane(x, y, ray)) return;
  TV3f c;
  if (ClosestPointsOfLines(base_, axis, ray.Origin, ray.Direction, c) && Finite(c)) {
    SetCurrent(c);
  }
  // When current equals the base v is zero: the direction becomes zero and the distance is left as
  // it was.
  TV3f v = UnitFromTo(base_, current_);
  if (!IsExactZero(v)) {
    if (distance_.Lock) {
      SetCurrent(Along(base_, v, distance_.Value));
    } else {
      SetDistance(DistanceBetween(current_, base_));
    }
  }
  SetDirection(v);
  SetValid(true);
}

void TBaseTracer::TrackFree(int x, int y) {
  // After a rest made the base, a pointer near an align point takes its mix of base and last-point
  // coordinates instead of the plane hit.
  if (dwellBase_) {
    if (const std::optional<int> i = PickAlignPoint(x, y)) {
      if (const std::optional<TV3f> last = LastPoint()) {
        SetCurrent(AlignPoint(base_, *last, *i));
        SetValid(true);
        return;
      }
    }
  }
  TRay ray;
  if (!RayToPlane(x, y, ray)) return;
  const TV3f v = UnitFromTo(base_, current_);
  // A locked distance pulls the plane hit along the base-to-hit direction to that length; with a
  // zero direction the plane hit stays and valid is not set.
  if (distance_.Lock) {
    if (IsExactZero(v)) return;
    SetCurrent(Along(base_, v, distance_.Value));
    SetValid(true);
  } else {
    SetValid(true);
    SetDistance(DistanceBetween(current_, base_));
    if (IsExactZero(v)) return;
  }
  SetDirection(v);
}

// False without a base or when the last point already is the base; true without touching anything
// when the tool has no last point.
bool TBaseTracer::StepBack() {
  if (!hasBase_) return false;
  const std::optional<TV3f> last = LastPoint();
  if (!last) return true;
  if (*last == base_) return false;
  dwellBase_ = false;
  SetBase(*last);
  return true;
}

void TBaseTracer::FacePlane() {
  if (!plane_.Lock) SetPlane(CameraFacingPlane());
}

// Guides and align points are cached in pixels, so they go stale when the camera moves.
void TBaseTracer::RefreshScreen() {
  if (ortho_ && hasBase_) ComputeGuides();
  if (dwellBase_) ComputeAlignPoints();
}

void TBaseTracer::DrawTrackLine(const TSceneDrawSettings& colours) const {
  if (!hasBase_) return;
  EnterWorldOverlay();
  // Stipple is off for a solid line and switched on again afterwards, whatever its state was
  // before.
  glDisable(GL_LINE_STIPPLE);
  switch (axisKind_) {
    case TAxisKind::Horizontal:
      SetColour(colours.AxisX);
      break;
    case TAxisKind::Vertical:
      SetColour(colours.AxisY);
      break;
    case TAxisKind::Normal:
      SetColour(colours.AxisN);
      break;
    case TAxisKind::Free:
    case TAxisKind::AlignPoint:
    default:
      SetColour(colours.Assist);
      break;
  }
  glBegin(GL_LINES);
  glVertex3f(base_.x, base_.y, base_.z);
  glVertex3f(current_.x, current_.y, current_.z);
  glEnd();
  glEnable(GL_LINE_STIPPLE);
}

// ---- parts of the point computation ----

TAxisKind TBaseTracer::PickAxis(int x, int y) {
  // Ties fall to the later guide: a = 5, b = 5, c = 9 take the first branch, then b < c gives
  // Vertical.
  const TV2f p{static_cast<float>(x), static_cast<float>(y)};
  const float a = ScreenPointSegmentDistance(guideX_[0], guideX_[1], p);
  const float b = ScreenPointSegmentDistance(guideY_[0], guideY_[1], p);
  const float c = ScreenPointSegmentDistance(guideN_[0], guideN_[1], p);
  TAxisKind kind;
  if (a >= b) {
    kind = b >= c ? TAxisKind::Normal : TAxisKind::Vertical;
  } else {
    kind = a >= c ? TAxisKind::Normal : TAxisKind::Horizontal;
  }
  SetAxisKind(kind);
  return kind;
}

void TBaseTracer::ComputeGuides() {
  // Each guide is a segment of length 2·kGuideHalfLength centred on the base; one that cannot be
  // projected becomes an empty segment.
  const TV3f axes[3] = {planeX_, planeY_, plane_.Value.Normal()};
  TScreenSegment* guides[3] = {&guideX_, &guideY_, &guideN_};
  for (int i = 0; i < 3; ++i) {
    TScreenSegment& g = *guides[i];
    const TV3f a = Along(base_, axes[i], -kGuideHalfLength);
    const TV3f b = Along(base_, axes[i], kGuideHalfLength);
    if (!camera_.SegmentToScreen(a, b, g[0], g[1])) g = {};
  }
}

// The six mixes of base and last-point coordinates; any other index gives the base. For example b
// = (1,2,3), l = (4,5,6), i = 2 gives (4,2,6).
TV3f TBaseTracer::AlignPoint(const TV3f& b, const TV3f& l, int i) {
  switch (i) {
    case 0:
      return {b.x, l.y, l.z};
    case 1:
      return {b.x, b.y, l.z};
    case 2:
      return {l.x, b.y, l.z};
    case 3:
      return {b.x, l.y, b.z};
    case 4:
      return {l.x, b.y, b.z};
    case 5:
      return {l.x, l.y, b.z};
    default:
      return b;
  }
}

// Points that cannot be projected or land on non-finite pixels stay unset; without a last point
// all stay unset.
void TBaseTracer::ComputeAlignPoints() {
  for (TV2f& p : alignPoints_) p = {kAlignUnset, kAlignUnset};
  const std::optional<TV3f> last = LastPoint();
  if (!last) return;
  for (int i = 0; i < 6; ++i) {
    float sx = 0.0f, sy = 0.0f;
    if (camera_.WorldToScreen(AlignPoint(base_, *last, i), sx, sy) && std::isfinite(sx) &&
        std::isfinite(sy)) {
      alignPoints_[i] = {sx, sy};
    }
  }
}

// The first point in index order strictly within kAlignPickPixels wins; x alone marks unset since
// both coordinates are set together.
std::optional<int> TBaseTracer::PickAlignPoint(int x, int y) {
  const double limit = double(kAlignPickPixels) * kAlignPickPixels;
  for (int i = 0; i < 6; ++i) {
    const TV2f& p = alignPoints_[i];
    if (p.x == kAlignUnset) continue;
    const double dx = double(p.x) - x, dy = double(p.y) - y;
    if (dx * dx + dy * dy < limit) {
      SetAxisKind(TAxisKind::AlignPoint);
      return i;
    }
  }
  SetAxisKind(TAxisKind::Free);
  return std::nullopt;
}

// The timer callback. candidatePending_ stays true afterwards, so no new rest starts until the
// candidate is cleared.
void TBaseTracer::Dwell() {
  if (candidatePending_) {
    PlaneFromDwell(candidate_);
    if (options_.Snap[kTrackingSwitch] != 0) {
      SetHasBase(true);
      SetBase(candidate_);
      ComputeAlignPoints();
      dwellBase_ = true;
    } else {
      dwellBase_ = false;
    }
  }
  dwellTimer_->Stop();
}

void TBaseTracer::PlaneFromDwell(const TV3f& p) {
  // A locked plane returns before the history shifts, so rests made while it is locked are not
  // remembered.
  if (plane_.Lock) return;
  TPlane4f plane = PlaneFromPointNormal(p, plane_.Value.Normal());
  // Normally the plane keeps its normal and moves through p; with Ctrl held it passes through the
  // last two rested points and p, unless the three are on one line.
  if (CtrlHeld()) {
    const TV3d d1 = ToDouble(dwelt1_);
    const TV3d n = Cross(ToDouble(dwelt2_) - d1, ToDouble(p) - d1);
    if (n.x != 0.0 || n.y != 0.0 || n.z != 0.0) {
      plane = PlaneFromPointNormal(dwelt1_, ToFloat(Normalize(n)));
    }
  }
  SetPlane(plane);
  dwelt1_ = dwelt2_;
  dwelt2_ = p;
}

// Degrees from planeX_, rounded: u = planeX_ gives 0, u = −planeX_ gives 180, and directions with
// a positive part along planeX_ × normal take the second half, so u along that cross gives 270.
std::int32_t TBaseTracer::AngleOf(const TV3f& d) const {
  if (IsExactZero(d) || !Finite(d)) return 0;
  const TV3d u = Normalize(ToDouble(d));
  const TV3d a = ToDouble(planeX_);
  const TV3d n = ToDouble(plane_.Value.Normal());
  // Rounding can carry the cosine just past 1 for directions along the axis.
  double theta = std::acos(std::clamp(Dot(u, a), -1.0, 1.0)) * 180.0 / std::numbers::pi;
  // The side comes from the direction itself, never from a stale current point.
  if (Dot(u, Cross(a, n)) > 0.0) theta = 360.0 - theta;
  return static_cast<std::int32_t>(std::nearbyint(theta));
}

TV3f TBaseTracer::DirectionOf(std::int32_t degrees) const {
  TV3f d = planeX_;
  const float radians = static_cast<float>(double(degrees) * std::numbers::pi / 180.0);
  // The negated normal sets the sense of turning.
  RotatePointAboutAxis(d, -plane_.Value.Normal(), radians);
  return d;
}

// The new normal is planeX_ crossed with the direction, so both lie in the new plane; a direction
// parallel to planeX_ leaves the plane alone.
void TBaseTracer::TiltPlaneToDirection() {
  if (!direction_.Lock || plane_.Lock) return;
  const TV3f c = Cross(planeX_, direction_.Value);
  if (IsExactZero(c)) return;
  SetPlane(PlaneFromPointNormal(PointOnPlane(plane_.Value), Normalize(c)));
}

// ---- properties ----

void TBaseTracer::GetOption(int index, TOptionItem& item) {
  item = TOptionItem{};
  // After a SetOption that toggled the plane lock, the next request gets one empty item.
  if (skipNextProperty_) {
    skipNextProperty_ = false;
    return;
  }
  switch (index) {
    case kOptionPlane:
      item = TOptionItem(TOptionKind::LockedPlane, "平面", &plane_);
      break;
    case kOptionDirection:
      // With a locked plane the direction row shows the angle, which is measured in that plane's
      // axes.
      if (plane_.Lock) {
        item = TOptionItem(TOptionKind::LockedInt, "角度", &angle_);
      } else {
        item = TOptionItem(TOptionKind::LockedDirection, "方向", &direction_);
      }
      break;
    case kOptionDistance:
      item = TOptionItem(TOptionKind::LockedLength, "距离", &distance_);
      break;
    default:
      break;
  }
}

namespace {
// The record behind an item, or null for an item without value (the empty text).
template <typename T>
const T* RecordOf(const TOptionItem& item) {
  if (const auto* p = std::get_if<T*>(&item.Value)) return *p;
  return nullptr;
}
}  // namespace

// An item carrying a record sets and locks that value; an item without one toggles the lock; items
// of the wrong kind are ignored.
void TBaseTracer::SetOption(int index, const TOptionItem& item) {
  switch (index) {
    case kOptionPlane: {
      if (item.Kind != TOptionKind::LockedPlane) return;
      if (const TLockedPlane* r = RecordOf<TLockedPlane>(item)) {
        const bool wasFree = !plane_.Lock;
        SetPlaneLock(true);
        SetPlane(r->Value);
        // Only locking a free plane by value skips the next property request.
        if (wasFree) skipNextProperty_ = true;
      } else {
        SetPlaneLock(!plane_.Lock);
        skipNextProperty_ = true;
      }
      break;
    }
    case kOptionDirection:
      if (plane_.Lock) {
        if (item.Kind != TOptionKind::LockedInt) return;
        if (const TLockedInt* r = RecordOf<TLockedInt>(item)) {
          SetDirLock(true);
          SetAngle(r->Value);
        } else {
          SetDirLock(!direction_.Lock);
        }
      } else {
        if (item.Kind != TOptionKind::LockedDirection) return;
        if (const TLockedV3f* r = RecordOf<TLockedV3f>(item)) {
          const TV3f& v = r->Value;
          SetDirLock(true);
          // A zero or non-finite typed direction becomes +X, as in SetDirLock.
          SetDirection(IsExactZero(v) || !Finite(v) ? TV3f{1.0f, 0.0f, 0.0f} : Normalize(v));
          TiltPlaneToDirection();
        } else {
          SetDirLock(!direction_.Lock);
        }
      }
      break;
    case kOptionDistance:
      if (item.Kind != TOptionKind::LockedLength) return;
      if (const TLockedFloat* r = RecordOf<TLockedFloat>(item)) {
        // A non-finite typed distance is dropped without locking.
        if (!std::isfinite(r->Value)) return;
        SetDistLock(true);
        SetDistance(r->Value);
      } else {
        SetDistLock(!distance_.Lock);
      }
      break;
    default:
      break;
  }
}

}  // namespace tessane
