/*
 * Keeps the view state (eye, centre, axes, lens, depth range, scale, projection) together with the
 * values derived from it for the current viewport: view size, near distance, frustum and pick
 * tolerance. SetupProjection must run for the viewport before the screen and world conversions
 * give meaningful results, because they read viewWidth_, viewHeight_ and NearDist. Setters check
 * their input, rebuild Dir, Up and Right through UpdateAxes and end in CameraChanged.
 * CameraChanged marks the change kind, tells the listener and re-arms the single-shot timer whose
 * expiry reports which standard view is shown. Depth reads go through depthReader_, so the same
 * arithmetic runs with or without an OpenGL context.
 */
#include "view/camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "geometry/planes.h"
#include "geometry/tolerance.h"
#include "view/camera_detail.h"
#include "view/view_axes.h"
#include "view/view_gl.h"

namespace tessane {

using namespace camera_detail;

namespace {

bool FiniteVector(const TV3f& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Every float of the state must be finite for a taken record to be kept in taken_.
bool AllFinite(const TViewState& s) {
  return FiniteVector(s.Eye) && FiniteVector(s.Centre) && FiniteVector(s.Up) &&
         FiniteVector(s.Right) && FiniteVector(s.Dir) && std::isfinite(s.LensLength) &&
         std::isfinite(s.DepthRange) && std::isfinite(s.NearDist) && std::isfinite(s.ViewFactor) &&
         std::isfinite(s.Scale);
}

// Exact equality on every field, Parallel included; used to tell whether the shown view is still
// the one taken from a record.
bool SameView(const TViewState& a, const TViewState& b) {
  return a.Eye == b.Eye && a.Centre == b.Centre && a.Up == b.Up && a.Right == b.Right &&
         a.Dir == b.Dir && a.LensLength == b.LensLength && a.DepthRange == b.DepthRange &&
         a.NearDist == b.NearDist && a.ViewFactor == b.ViewFactor && a.Scale == b.Scale &&
         a.Parallel == b.Parallel;
}

}  // namespace

// The timer callback captures this; the destructor clears it before the timer is destroyed with
// the camera, so a late expiry cannot reach a dead camera.
TCameraGL::TCameraGL(std::unique_ptr<TTimer> nameTimer, TCameraListener* listener)
    : nameTimer_(std::move(nameTimer)), listener_(listener), depthReader_(&ReadDepthPixel) {
  if (!nameTimer_) nameTimer_ = MakeTimer();
  nameTimer_->Stop();
  nameTimer_->SetSingleShot(true);
  nameTimer_->SetCallback([this] { NameTimerExpired(); });
  ResetDefaults();
}

TCameraGL::~TCameraGL() {
  nameTimer_->Stop();
  nameTimer_->SetCallback(nullptr);
}

// ---------------------------------------------------------------------------------------------
// OpenGL set-up

bool TCameraGL::SetupProjection(double dpi) {
  // Nothing is stored until every derived value has passed the check below, so a failed call
  // leaves the previous projection in force.
  const std::int32_t w = viewportWidth_, h = viewportHeight_;
  if (w <= 0 || h <= 0) return false;
  if (!(dpi > 0.0) || !std::isfinite(dpi)) dpi = kDefaultDpi;
  lastDpi_ = dpi;
  // The larger side sets the scale of both; with w = 800, h = 600 and c = 2 the view is 2 wide and
  // 1.5 high.
  const double m = std::max(w, h);
  const double factor = view_.ViewFactor;
  // The visible extent of the larger viewport side on the near plane.
  const double c = Parallel() ? 100.0 * factor / (double(view_.LensLength) * view_.Scale)
                              : factor / double(view_.Scale);
  const double viewWidth = c * w / m;
  const double viewHeight = c * h / m;
  // For LensLength 35, dpi 96, m 800 and factor 1: 35 * 2 * 96 / (25.4 * 800) ≈ 0.3307. It is
  // rounded to float first and the frustum uses that rounded value, so the stored NearDist and the
  // frustum agree exactly.
  const float nearStored =
      static_cast<float>(double(view_.LensLength) * 2.0 * dpi / (25.4 * m) * factor);
  const double nearDist = nearStored;
  const double farDist = nearDist + view_.DepthRange;
  const double extent = viewWidth > viewHeight ? viewWidth : viewHeight;
  // In perspective the tolerance is the one at the middle of the depth range.
  const float tolerance =
      Parallel()
          ? static_cast<float>(extent / 40000.0)
          : static_cast<float>(extent * (view_.DepthRange / 2.0 + nearDist) / nearDist / 40000.0);
  // A projection that cannot be computed (an absurd dpi, or values set past the ranges a view
  // record is repaired to) keeps the previous one rather than spreading zeros and infinities.
  auto usable = [](double v) { return v > 0.0 && std::isfinite(v); };
  if (!usable(viewWidth) || !usable(viewHeight) || !usable(nearDist) || !usable(farDist) ||
      !usable(tolerance)) {
    return false;
  }
  viewWidth_ = viewWidth;
  viewHeight_ = viewHeight;
  view_.NearDist = nearStored;
  // PickTolerance is global, so the last camera set up decides it for every picking routine.
  PickTolerance = tolerance;
  frustum_ = {-viewWidth_ / 2, viewWidth_ / 2, -viewHeight_ / 2, viewHeight_ / 2,
              nearDist,        farDist,        Parallel()};
  return true;
}

void TCameraGL::ApplyProjection(double dpi) {
  // No OpenGL call is made when the set-up fails.
  if (!SetupProjection(dpi)) return;
  const TFrustum& f = frustum_;
  if (f.Parallel) {
    GlOrtho(f.Left, f.Right, f.Bottom, f.Top, f.Near, f.Far);
  } else {
    GlFrustum(f.Left, f.Right, f.Bottom, f.Top, f.Near, f.Far);
  }
}

void TCameraGL::ApplyView() const { GluLookAt(view_.Eye, view_.Centre, view_.Up); }

// ---------------------------------------------------------------------------------------------
// Setters

void TCameraGL::UpdateAxes() {
  // A zero line of sight (eye on centre) keeps the old Dir; Right is kept as well when Dir × Up
  // cannot be normalised.
  TV3d dir;
  if (!UnitOf(D(view_.Centre) - D(view_.Eye), dir)) dir = D(view_.Dir);
  view_.Dir = ToFloat(dir);
  const TV3d d = D(view_.Dir);
  view_.Up = ToFloat(PerpendicularUp(d, D(view_.Up), D(view_.Right)));
  TV3d right;
  if (UnitOf(Cross(d, D(view_.Up)), right)) view_.Right = ToFloat(right);
}

void TCameraGL::SetEye(const TV3f& p) {
  // Rejecting p == Centre keeps the line of sight non-zero, so UpdateAxes always finds a direction
  // from a new eye.
  if (p == view_.Eye || p == view_.Centre || !InWorld(p)) return;
  view_.Eye = p;
  UpdateAxes();
  CameraChanged();
}

void TCameraGL::SetCentre(const TV3f& p) {
  if (p == view_.Centre || p == view_.Eye || !InWorld(p)) return;
  view_.Centre = p;
  UpdateAxes();
  CameraChanged();
}

// The normalised value is what gets compared, so a longer vector pointing the same way as the
// current Up changes nothing.
void TCameraGL::SetUp(const TV3f& v) {
  TV3d unit;
  if (!IsFinite(v) || !UnitOf(D(v), unit)) return;
  const TV3f up = ToFloat(unit);
  if (up == view_.Up) return;
  // An up along the line of sight keeps the roll: the axes may come out as they were.
  const TV3f oldUp = view_.Up, oldRight = view_.Right;
  view_.Up = up;
  UpdateAxes();
  // When UpdateAxes gives back the axes as they were, no change is reported.
  if (view_.Up == oldUp && view_.Right == oldRight) return;
  CameraChanged();
}

void TCameraGL::SetDepthRange(float r) {
  if (!(r > 0.0f) || std::isnan(r)) return;
  r = std::min(r, kGreatestDepthRange);
  if (r == view_.DepthRange) return;
  view_.DepthRange = r;
  CameraChanged();
}

void TCameraGL::SetScale(float s) {
  // The NaN test comes first because comparisons with NaN are false and ClampScale would then
  // return an unreliable value.
  if (std::isnan(s)) return;
  const float clamped = ClampScale(s);
  if (clamped == view_.Scale) return;
  view_.Scale = clamped;
  CameraChanged();
}

// Bypasses SetScale's narrower range and reports no change; a non-positive or infinite value is
// ignored.
void TCameraGL::StoreScaleUnclamped(double s) {
  if (!(s > 0.0) || !std::isfinite(s)) return;
  view_.Scale = static_cast<float>(std::clamp(s, kHardMinScale, kHardMaxScale));
}

void TCameraGL::SetProjection(bool parallel) {
  if (parallel == Parallel()) return;
  // Parallel is stored before ConvertScale, so the conversion and any ViewExtentsReady call use
  // the new projection. changeKind_ is set to Extents first, because CameraChanged only raises a
  // kind from None.
  view_.Parallel = parallel ? 1 : 0;
  changeKind_ = TCameraChange::Extents;
  ConvertScale();
  if (listener_ != nullptr) listener_->CameraProjectionReported(parallel);
  CameraChanged();
}

void TCameraGL::ConvertScale() {
  TV3fArray points;
  if (listener_ == nullptr || !listener_->CameraVisiblePoints(points)) return;
  const TV3d eye = D(view_.Eye), dir = D(view_.Dir);
  double sum = 0.0;
  int count = 0;
  for (const TV3f& p : points) {
    const double depth = Dot(D(p) - eye, dir);
    if (depth > 0.0) {
      sum += depth;
      ++count;
    }
  }
  const double avg = count > 0 ? sum / count : 0.0;
  // Before the first frame the near distance is not known yet: compute the one it will have.
  if (avg != 0.0 && !(view_.NearDist > 0.0f)) ViewExtentsReady();
  const double nearDist = view_.NearDist;
  if (avg == 0.0 || !(nearDist > 0.0)) return;
  const double scale = view_.Scale;
  SetScale(static_cast<float>(Parallel() ? scale * 2.0 * nearDist / avg
                                         : scale * avg / (2.0 * nearDist)));
}

void TCameraGL::SetViewportWidth(std::int32_t w) {
  if (w == viewportWidth_) return;
  // The projection is not recomputed here; the new size takes effect at the next SetupProjection.
  viewportWidth_ = w;
  CameraChanged();
}

void TCameraGL::SetViewportHeight(std::int32_t h) {
  if (h == viewportHeight_) return;
  viewportHeight_ = h;
  CameraChanged();
}

void TCameraGL::SetViewBlock(std::span<const std::uint8_t, kViewBlockSize> block,
                             TProjectionReport report) {
  SetViewState(DecodeViewBlock(block), report);
}

void TCameraGL::SetViewState(const TViewState& state, TProjectionReport report) {
  // The repaired copy is what the camera shows; the record as given is kept only when all its
  // numbers are finite, so RecordState can hand it back unchanged.
  TViewState repaired = state;
  RepairViewState(repaired);
  taken_.reset();
  if (AllFinite(state)) taken_ = state;
  // Compared against the projection still shown, so this must come before view_ is replaced.
  const bool projectionChanged = (repaired.Parallel != 0) != Parallel();
  view_ = repaired;
  if ((projectionChanged || report == TProjectionReport::Always) && listener_ != nullptr) {
    listener_->CameraProjectionReported(Parallel());
  }
  CameraChanged();
}

// The taken record is repaired again and given the current derived NearDist; any change since,
// such as an orbit, makes the comparison fail and the current view is returned.
TViewState TCameraGL::RecordState() const {
  if (!taken_) return view_;
  TViewState repaired = *taken_;
  RepairViewState(repaired);
  repaired.NearDist = view_.NearDist;
  return SameView(repaired, view_) ? *taken_ : view_;
}

void TCameraGL::CameraChanged() {
  // A stronger kind set just before (Extents, ZoomExtents) is kept.
  if (changeKind_ == TCameraChange::None) changeKind_ = TCameraChange::Changed;
  if (listener_ != nullptr) listener_->CameraOptionsChanged();
  nameTimer_->Start(kNameTimerMs);
  if (listener_ != nullptr) listener_->CameraRedrawRequested();
}

void TCameraGL::NameTimerExpired() {
  nameTimer_->Stop();
  const TV3f& up = view_.Up;
  const TV3f& dir = view_.Dir;
  TViewName name = TViewName::None;
  // Tests are exact float comparisons: Front, Top and Bottom also require a particular Up, while
  // Back, Left and Right test Dir alone. Any other view reports None.
  if (up == TV3f{0, 0, 1} && dir == TV3f{0, 1, 0}) {
    name = TViewName::Front;
  } else if (dir == TV3f{0, -1, 0}) {
    name = TViewName::Back;
  } else if (dir == TV3f{1, 0, 0}) {
    name = TViewName::Left;
  } else if (dir == TV3f{-1, 0, 0}) {
    name = TViewName::Right;
  } else if (dir == TV3f{0, 0, -1} && up == TV3f{0, 1, 0}) {
    name = TViewName::Top;
  } else if (dir == TV3f{0, 0, 1} && up == TV3f{0, -1, 0}) {
    name = TViewName::Bottom;
  }
  if (listener_ != nullptr) listener_->CameraViewNameReported(name);
}

// ---------------------------------------------------------------------------------------------
// Screen and world

TV3f TCameraGL::NearRay(double x, double y) const {
  // With w = 800, viewWidth 2 and x = 600, right = 200 / 800 * 2 = 0.5; with h = 600, viewHeight
  // 1.5 and y = 0, up = 300 / 600 * 1.5 = 0.75. An empty viewport gives Dir * NearDist.
  const double w = viewportWidth_, h = viewportHeight_;
  const double up = h > 0 ? (h / 2.0 - y) / h * viewHeight_ : 0.0;
  const double right = w > 0 ? (x - w / 2.0) / w * viewWidth_ : 0.0;
  const double n = view_.NearDist;
  return ToFloat(TV3d{
      view_.Up.x * up + view_.Right.x * right + view_.Dir.x * n,
      view_.Up.y * up + view_.Right.y * right + view_.Dir.y * n,
      view_.Up.z * up + view_.Right.z * right + view_.Dir.z * n,
  });
}

TV3f TCameraGL::NearPoint(double x, double y) const { return view_.Eye + NearRay(x, y); }

TV3f TCameraGL::FarNearPoint(double x, double y) const {
  return ToFloat(D(view_.Eye) + D(NearRay(x, y)) * 10.0);
}

TRay TCameraGL::PickRay(double x, double y) const {
  const TV3f ray = NearRay(x, y);
  return {view_.Eye + ray, Parallel() ? view_.Dir : ray};
}

void TCameraGL::FarPlanePoint(double x, double y, TV3f& nearPoint, TV3f& farPoint) const {
  const TRay ray = PickRay(x, y);
  nearPoint = ray.Origin;
  // The far plane lies DepthRange beyond the near plane, across Dir.
  const double along = Dot(D(ray.Direction), D(view_.Dir));
  if (along == 0.0) {
    farPoint = ray.Origin;
    return;
  }
  farPoint = ToFloat(D(ray.Origin) + D(ray.Direction) * (double(view_.DepthRange) / along));
}

TPlane4f TCameraGL::NearPlane() const {
  return PlaneFromPointNormal(view_.Eye, view_.Dir, view_.NearDist);
}

TV3f TCameraGL::ViewDirAt(const TV3f& p) const { return Parallel() ? view_.Dir : p - view_.Eye; }

float TCameraGL::DepthAt(int x, int y) const {
  // OpenGL counts rows from the bottom: pixel row y (from the top) is row H - 1 - y.
  const int row = viewportHeight_ - 1 - y;
  if (x < 0 || y < 0 || x >= viewportWidth_ || row < 0 || depthReader_ == nullptr) return 1.0f;
  return depthReader_(x, row);
}

double TCameraGL::EyeDistanceForDepth(float z) const {
  const double n = view_.NearDist, range = view_.DepthRange, f = n + range;
  // Inverts the depth buffer mapping: it is linear in parallel, while in perspective n * f / (f -
  // z * range) applies. With n = 0.33, range = 100 and z = 0.5 that gives 33.11 / 50.33 ≈ 0.658.
  if (z != 1.0f) return Parallel() ? n + z * range : n * f / (f - z * range);
  // Background: the plane through the world origin across the view.
  return -Dot(D(view_.Eye), D(view_.Dir));
}

double TCameraGL::EyeDistanceAt(int x, int y) const { return EyeDistanceForDepth(DepthAt(x, y)); }

TV3f TCameraGL::PointAtDistance(int x, int y, double distance) const {
  // The plane across Dir at `distance` from the eye, met by the line of the pixel.
  const TV3d dir = D(view_.Dir);
  const TV3d ray = D(NearRay(x, y));
  // The line starts at the near point along Dir in parallel, or at the eye along NearRay in
  // perspective, and t solves Dot(start + along * t - Eye, Dir) = distance.
  const TV3d start = Parallel() ? D(view_.Eye) + ray : D(view_.Eye);
  const TV3d along = Parallel() ? dir : ray;
  const double den = Dot(along, dir);
  // A line almost across Dir never reaches the plane, so its start is returned.
  if (den >= -1e-30 && den <= 1e-30) return ToFloat(start);
  const double t = (distance - Dot(start - D(view_.Eye), dir)) / den;
  return ToFloat(start + along * t);
}

TV3f TCameraGL::PointAt(int x, int y) const { return PointAtDistance(x, y, EyeDistanceAt(x, y)); }

TV3f TCameraGL::SurfacePointAt(int x, int y) const {
  const float z = DepthAt(x, y);
  if (z != 1.0f) {
    TV3f p = PointAtDistance(x, y, EyeDistanceForDepth(z));
    p.z = static_cast<float>(p.z + kSurfaceLift);
    return p;
  }
  // Nothing drawn: the ground plane z = 0 under the pixel. In perspective the ray starts on the
  // near plane, one NearRay in front of the eye; the ground met at t <= -1 lies behind the eye
  // (a pixel above the horizon) and is not under the pixel at all.
  const TRay ray = PickRay(x, y);
  if (ray.Direction.z != 0.0f) {
    // An origin at z = 5 with direction z = -1 gives t = 5. Parallel accepts a negative t because
    // its line runs on both sides of the near plane.
    const double t = -double(ray.Origin.z) / ray.Direction.z;
    if (Parallel() || t > -1.0) {
      TV3f p = ToFloat(D(ray.Origin) + D(ray.Direction) * t);
      p.z = 0.0f;
      return p;
    }
  }
  // A ray that never meets the ground in view: the plane through the origin across the view.
  return PointAtDistance(x, y, EyeDistanceForDepth(1.0f));
}

bool TCameraGL::WorldToScreen(const TV3f& p, float& sx, float& sy) const {
  if (!(viewWidth_ > 0.0) || !(viewHeight_ > 0.0)) return false;
  const double vx = double(p.x) - view_.Eye.x, vy = double(p.y) - view_.Eye.y,
               vz = double(p.z) - view_.Eye.z;
  const double dx = view_.Dir.x, dy = view_.Dir.y, dz = view_.Dir.z;
  // Distance in front of the eye along Dir; in perspective zero or less means the point cannot be
  // projected.
  const double depth = vx * dx + vy * dy + vz * dz;
  double qx, qy, qz;
  if (Parallel()) {
    // Along Dir onto the near plane.
    const double den = dx * dx + dy * dy + dz * dz;
    // den is |Dir|², so t moves the point along Dir onto the near plane.
    if (den >= -1e-30 && den <= 1e-30) return false;
    const double t = (view_.NearDist - depth) / den;
    qx = vx + dx * t;
    qy = vy + dy * t;
    qz = vz + dz * t;
  } else {
    // Along the line from the eye, which must meet the near plane in front of the eye.
    if (depth >= -1e-30 && depth <= 1e-30) return false;
    const double t = view_.NearDist / depth;
    if (!(t > 0.0)) return false;
    qx = vx * t;
    qy = vy * t;
    qz = vz * t;
  }
  const double w = viewportWidth_, h = viewportHeight_;
  const double r = qx * view_.Right.x + qy * view_.Right.y + qz * view_.Right.z;
  const double u = qx * view_.Up.x + qy * view_.Up.y + qz * view_.Up.z;
  // Inverse of NearRay's mapping: r = 0.5 with viewWidth 2 and w = 800 gives sx = 600.
  sx = static_cast<float>(r / viewWidth_ * w + w / 2.0);
  sy = static_cast<float>(h / 2.0 - u / viewHeight_ * h);
  return true;
}

bool TCameraGL::SegmentToScreen(const TV3f& a, const TV3f& b, TV2f& sa, TV2f& sb) const {
  TV2f pa, pb;
  if (Parallel()) {
    if (!WorldToScreen(a, pa.x, pa.y) || !WorldToScreen(b, pb.x, pb.y)) return false;
  } else {
    const TPlane4f nearPlane = NearPlane();
    // The end where the near plane evaluates positive is kept, and the other end is moved to the
    // crossing at t = ea / (ea - eb); both ends non-positive means nothing can be drawn.
    const double ea = PlaneEvalD(nearPlane, D(a)), eb = PlaneEvalD(nearPlane, D(b));
    auto crossing = [&] { return ToFloat(D(a) + (D(b) - D(a)) * (ea / (ea - eb))); };
    if (ea > 0.0) {
      if (!WorldToScreen(a, pa.x, pa.y)) return false;
      const TV3f endB = eb > 0.0 ? b : crossing();
      if (!WorldToScreen(endB, pb.x, pb.y)) return false;
    } else if (eb > 0.0) {
      if (!WorldToScreen(b, pb.x, pb.y) || !WorldToScreen(crossing(), pa.x, pa.y)) return false;
    } else {
      return false;
    }
  }
  // The result may still lie outside the viewport, since ClipToViewport does not check again after
  // its four steps.
  ClipToViewport(pa, pb, static_cast<float>(viewportWidth_), static_cast<float>(viewportHeight_));
  sa = pa;
  sb = pb;
  return true;
}

void ClipToViewport(TV2f& p, TV2f& q, float width, float height) {
  struct Step {
    TV2f* point;
    TV2f* other;
    bool alongX;
    float limit;
  };
  const Step steps[4] = {{&p, &q, true, width},
                         {&p, &q, false, height},
                         {&q, &p, true, width},
                         {&q, &p, false, height}};
  for (const Step& s : steps) {
    // c is the coordinate tested against the border and o is the one interpolated along the
    // segment. For p = (-100, 50) and q = (100, 150): t = 100 / 200 = 0.5, so p becomes (0, 100).
    float& c = s.alongX ? s.point->x : s.point->y;
    float& o = s.alongX ? s.point->y : s.point->x;
    const float oc = s.alongX ? s.other->x : s.other->y;
    const float oo = s.alongX ? s.other->y : s.other->x;
    float border;
    if (c < 0.0f) {
      border = 0.0f;
    } else if (c > s.limit) {
      border = s.limit;
    } else {
      continue;
    }
    // Both ends lie on the same side beyond this border, so no part of the segment crosses into
    // the viewport.
    if (oc == c) {
      p = {};
      q = {};
      return;
    }
    const double t = (double(border) - c) / (double(oc) - c);
    o = static_cast<float>(o + (double(oo) - o) * t);
    c = border;
  }
}

bool TCameraGL::HorizonLine(TV3f& p0, TV3f& p1) const {
  if (Parallel()) return false;
  // The horizon direction is Dir flattened onto the ground, reached from the point on the ground
  // under the eye; looking straight up or down has no horizon.
  const TV3d g{view_.Eye.x, view_.Eye.y, 0.0};
  const TV3d h{view_.Dir.x, view_.Dir.y, 0.0};
  if (h.x == 0.0 && h.y == 0.0) return false;
  float sx = 0, sy = 0;
  if (!WorldToScreen(ToFloat(g + h * kHorizonReach), sx, sy)) return false;
  // A horizon above or below the viewport gives no line.
  if (!(sy >= 0.0f && sy <= static_cast<float>(viewportHeight_))) return false;
  // Rounded to a whole pixel row, so both ends lie on the same row.
  const double row = std::round(double(sy));
  p0 = FarNearPoint(0.0, row);
  p1 = FarNearPoint(viewportWidth_, row);
  return true;
}

}  // namespace tessane
