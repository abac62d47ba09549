#include "view/camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "geometry/planes.h"
#include "geometry/tolerance.h"
#include "view/view_axes.h"
#include "view/view_gl.h"

namespace tessane {

std::int32_t ViewportWidth = 0;
std::int32_t ViewportHeight = 0;

namespace {

// Scales that the fits (area zoom, zoom extents, align) and the drag zoom may reach without the
// clamp of SetScale, kept inside a range where the projection stays finite.
constexpr double kHardMinScale = kLeastScale;
constexpr double kHardMaxScale = kGreatestScale;
// The smallest factor one step of the drag zoom applies.
constexpr double kMinZoomStep = 0.1;
// Lift of a surface point above the drawn face, so that what is placed there does not fight it.
constexpr double kSurfaceLift = 0.007;
// Distance to the far point of the horizon, along the ground straight ahead.
constexpr double kHorizonReach = 65535.0;

TV3d D(const TV3f& v) { return ToDouble(v); }

double PlaneEvalD(const TPlane4f& plane, const TV3d& p) {
  return double(plane.a) * p.x + double(plane.b) * p.y + double(plane.c) * p.z + double(plane.d);
}

// v rotated about the unit axis by `degrees` (right-hand rule).
// The smallest extent of a point set near p that counts as an extent: a few float steps at p's
// distance from the origin, so rounding never passes for size.
double LeastExtent(const TV3d& p) {
  return 1e-6 + 4e-6 * std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
}

TV3d RotateAbout(const TV3d& v, const TV3d& axis, double degrees) {
  const double a = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  return v * c + Cross(axis, v) * s + axis * (Dot(axis, v) * (1.0 - c));
}

// A depth range a fit asks for, kept within what the projection can use.
float DepthRangeFor(double range) {
  return static_cast<float>(std::clamp(range, 1e-3, double(kGreatestDepthRange)));
}

// Points the eye and centre may take: finite and inside the world's range.
bool InWorld(const TV3f& p) {
  return IsFinite(p) && std::fabs(p.x) <= kGreatestCoordinate &&
         std::fabs(p.y) <= kGreatestCoordinate && std::fabs(p.z) <= kGreatestCoordinate;
}

float ClampScale(double s) {
  return static_cast<float>(
      std::clamp(s, double(TCameraGL::kMinScale), double(TCameraGL::kMaxScale)));
}

}  // namespace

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
  const std::int32_t w = ViewportWidth, h = ViewportHeight;
  if (w <= 0 || h <= 0) return false;
  if (!(dpi > 0.0) || !std::isfinite(dpi)) dpi = kDefaultDpi;
  lastDpi_ = dpi;
  const double m = std::max(w, h);
  const double factor = view_.ViewFactor;
  // The visible extent of the larger viewport side on the near plane.
  const double c = Parallel() ? 100.0 * factor / (double(view_.LensLength) * view_.Scale)
                              : factor / double(view_.Scale);
  const double viewWidth = c * w / m;
  const double viewHeight = c * h / m;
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
  PickTolerance = tolerance;
  frustum_ = {-viewWidth_ / 2, viewWidth_ / 2, -viewHeight_ / 2, viewHeight_ / 2,
              nearDist,        farDist,        Parallel()};
  return true;
}

void TCameraGL::ApplyProjection(double dpi) {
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
  TV3d dir;
  if (!UnitOf(D(view_.Centre) - D(view_.Eye), dir)) dir = D(view_.Dir);
  view_.Dir = ToFloat(dir);
  const TV3d d = D(view_.Dir);
  view_.Up = ToFloat(PerpendicularUp(d, D(view_.Up), D(view_.Right)));
  TV3d right;
  if (UnitOf(Cross(d, D(view_.Up)), right)) view_.Right = ToFloat(right);
}

void TCameraGL::SetEye(const TV3f& p) {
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

void TCameraGL::SetUp(const TV3f& v) {
  TV3d unit;
  if (!IsFinite(v) || !UnitOf(D(v), unit)) return;
  const TV3f up = ToFloat(unit);
  if (up == view_.Up) return;
  // An up along the line of sight keeps the roll: the axes may come out as they were.
  const TV3f oldUp = view_.Up, oldRight = view_.Right;
  view_.Up = up;
  UpdateAxes();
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
  if (std::isnan(s)) return;
  const float clamped = ClampScale(s);
  if (clamped == view_.Scale) return;
  view_.Scale = clamped;
  CameraChanged();
}

void TCameraGL::StoreScaleUnclamped(double s) {
  if (!(s > 0.0) || !std::isfinite(s)) return;
  view_.Scale = static_cast<float>(std::clamp(s, kHardMinScale, kHardMaxScale));
}

void TCameraGL::SetProjection(bool parallel) {
  if (parallel == Parallel()) return;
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
  if (w == ViewportWidth) return;
  ViewportWidth = w;
  CameraChanged();
}

void TCameraGL::SetViewportHeight(std::int32_t h) {
  if (h == ViewportHeight) return;
  ViewportHeight = h;
  CameraChanged();
}

void TCameraGL::SetViewBlock(std::span<const std::uint8_t, kViewBlockSize> block,
                             TProjectionReport report) {
  SetViewState(DecodeViewBlock(block), report);
}

void TCameraGL::SetViewState(const TViewState& state, TProjectionReport report) {
  TViewState repaired = state;
  RepairViewState(repaired);
  const bool projectionChanged = (repaired.Parallel != 0) != Parallel();
  view_ = repaired;
  if ((projectionChanged || report == TProjectionReport::Always) && listener_ != nullptr) {
    listener_->CameraProjectionReported(Parallel());
  }
  CameraChanged();
}

void TCameraGL::CameraChanged() {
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
  const double w = ViewportWidth, h = ViewportHeight;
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
  const int row = ViewportHeight - 1 - y;
  if (x < 0 || y < 0 || x >= ViewportWidth || row < 0 || depthReader_ == nullptr) return 1.0f;
  return depthReader_(x, row);
}

double TCameraGL::EyeDistanceForDepth(float z) const {
  const double n = view_.NearDist, range = view_.DepthRange, f = n + range;
  if (z != 1.0f) return Parallel() ? n + z * range : n * f / (f - z * range);
  // Background: the plane through the world origin across the view.
  return -Dot(D(view_.Eye), D(view_.Dir));
}

double TCameraGL::EyeDistanceAt(int x, int y) const { return EyeDistanceForDepth(DepthAt(x, y)); }

TV3f TCameraGL::PointAtDistance(int x, int y, double distance) const {
  // The plane across Dir at `distance` from the eye, met by the line of the pixel.
  const TV3d dir = D(view_.Dir);
  const TV3d ray = D(NearRay(x, y));
  const TV3d start = Parallel() ? D(view_.Eye) + ray : D(view_.Eye);
  const TV3d along = Parallel() ? dir : ray;
  const double den = Dot(along, dir);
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
  const double depth = vx * dx + vy * dy + vz * dz;
  double qx, qy, qz;
  if (Parallel()) {
    // Along Dir onto the near plane.
    const double den = dx * dx + dy * dy + dz * dz;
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
  const double w = ViewportWidth, h = ViewportHeight;
  const double r = qx * view_.Right.x + qy * view_.Right.y + qz * view_.Right.z;
  const double u = qx * view_.Up.x + qy * view_.Up.y + qz * view_.Up.z;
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
  ClipToViewport(pa, pb, static_cast<float>(ViewportWidth), static_cast<float>(ViewportHeight));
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
  const TV3d g{view_.Eye.x, view_.Eye.y, 0.0};
  const TV3d h{view_.Dir.x, view_.Dir.y, 0.0};
  if (h.x == 0.0 && h.y == 0.0) return false;
  float sx = 0, sy = 0;
  if (!WorldToScreen(ToFloat(g + h * kHorizonReach), sx, sy)) return false;
  if (!(sy >= 0.0f && sy <= static_cast<float>(ViewportHeight))) return false;
  const double row = std::round(double(sy));
  p0 = FarNearPoint(0.0, row);
  p1 = FarNearPoint(ViewportWidth, row);
  return true;
}

// ---------------------------------------------------------------------------------------------
// View operations

void TCameraGL::ResetDefaults() {
  const float nearDist = view_.NearDist;
  view_ = TViewState{};
  view_.NearDist = nearDist;  // derived: stays until the next projection set-up
  changeKind_ = TCameraChange::None;
  skipNextProperty_ = false;
  bottomView_ = false;
}

void TCameraGL::ResetView() {
  const std::uint8_t parallel = view_.Parallel;
  ResetDefaults();
  view_.Parallel = parallel;
  CameraChanged();
}

void TCameraGL::StandardView(const TV3f& d, const TV3f& u, bool bottom) {
  const double dist = Length(D(view_.Eye) - D(view_.Centre));
  SetEye(ToFloat(D(view_.Centre) - D(d) * dist));
  SetUp(u);
  bottomView_ = bottom;
}

void TCameraGL::ViewTop() { StandardView({0, 0, -1}, {0, 1, 0}, false); }
void TCameraGL::ViewBottom() { StandardView({0, 0, 1}, {0, -1, 0}, true); }
void TCameraGL::ViewFront() { StandardView({0, 1, 0}, {0, 0, 1}, false); }
void TCameraGL::ViewBack() { StandardView({0, -1, 0}, {0, 0, 1}, false); }
void TCameraGL::ViewLeft() { StandardView({1, 0, 0}, {0, 0, 1}, false); }
void TCameraGL::ViewRight() { StandardView({-1, 0, 0}, {0, 0, 1}, false); }

TV3f TCameraGL::RightFor(const TV3f& d) const {
  const TV3d ref = bottomView_ ? TV3d{0, 0, -1} : TV3d{0, 0, 1};
  const TV3d dd = D(d);
  const double len = Length(dd);
  const double k = len > 0.0 ? std::fabs(Dot(ref, dd) / len) : 1.0;
  if (k > 0.87) return view_.Right;
  const TV3d side = Cross(dd, ref);
  if (k >= 0.71) return ToFloat(Normalize(side) + D(view_.Right) * 3.0);
  return ToFloat(side);
}

// Up := normalize(RightFor(d) x d), then the axes follow the centre. An up that cannot be formed
// is left for UpdateAxes to repair.
void TCameraGL::OrientTowards(const TV3d& d) {
  TV3d up;
  if (UnitOf(Cross(D(RightFor(ToFloat(d))), d), up)) view_.Up = ToFloat(up);
  UpdateAxes();
}

void TCameraGL::StoreMouse(int x, int y) {
  lastX_ = x;
  lastY_ = y;
}

void TCameraGL::OrbitStart(int x, int y) {
  StoreMouse(x, y);
  // Turn about the depth of what lies under the cursor, on the screen's centre line. A distance
  // that is not ahead of the eye would put the centre behind it and turn the view round.
  const double distance = EyeDistanceAt(x, y);
  if (distance > 0.0 && std::isfinite(distance)) {
    SetCentre(ToFloat(D(view_.Eye) + D(view_.Dir) * distance));
  }
}

void TCameraGL::OrbitDrag(int x, int y) {
  const TV3d centre = D(view_.Centre);
  TV3d v = D(view_.Eye) - centre;
  const double dx = x - lastX_, dy = y - lastY_;
  const TV3d right = D(view_.Right), up = D(view_.Up);
  v = RotateAbout(v, right, -dy);
  v = RotateAbout(v, up, -dx);
  const TV3f eye = ToFloat(centre + v);
  if (eye != view_.Centre && IsFinite(eye)) {
    view_.Eye = eye;
    OrientTowards(-v);
  }
  StoreMouse(x, y);
  CameraChanged();
}

void TCameraGL::LookStart(int x, int y) {
  StoreMouse(x, y);
  if (Parallel()) pivot_ = PointAt(x, y);
}

void TCameraGL::LookDrag(int x, int y) {
  const double length = Length(D(view_.Centre) - D(view_.Eye));
  TV3d d;
  if (Parallel()) {
    const TV3f p = NearPoint(x, y);
    if (p == pivot_) return;
    if (!UnitOf(D(pivot_) - D(p), d)) return;
  } else {
    const TV3d dir = D(view_.Dir);
    const TV3d r1 = D(NearRay(x, y));
    TV3d r0, m;
    if (!UnitOf(D(NearRay(lastX_, lastY_)), r0) || !UnitOf(r0 + dir, m)) return;
    // The line through the eye along r1 meets the plane through the point Dir with normal m.
    const double den = Dot(r1, m);
    if (den >= -1e-30 && den <= 1e-30) return;
    const TV3d h = r1 * (Dot(dir, m) / den);
    if (!UnitOf(dir + (r0 - h), d)) return;
    StoreMouse(x, y);
  }
  const TV3f centre = ToFloat(D(view_.Eye) + d * length);
  if (centre == view_.Eye || !IsFinite(centre)) return;
  view_.Centre = centre;
  OrientTowards(d);
  CameraChanged();
}

void TCameraGL::DollyDrag(int x, int y, bool shift) {
  const double dx = x - lastX_, dy = y - lastY_;
  double s = std::sqrt(dx * dx + dy * dy) / 50.0;
  if (!(y < lastY_)) s = -s;  // moving the mouse up moves forward
  if (shift) s *= 10.0;
  Translate(0.0, 0.0, s);
  StoreMouse(x, y);
  CameraChanged();
}

void TCameraGL::ZoomDrag(int y, bool shift) {
  double k = (lastY_ - y) / 150.0;
  if (shift) k *= 5.0;
  // One step shrinks at most tenfold, so the scale stays positive.
  StoreScaleUnclamped(view_.Scale * std::max(1.0 + k, kMinZoomStep));
  lastY_ = y;
  changeKind_ = TCameraChange::Extents;
  CameraChanged();
}

void TCameraGL::PanStart(int x, int y) {
  StoreMouse(x, y);
  if (!Parallel()) pivot_ = PointAt(x, y);
}

bool TCameraGL::PanBetween(double x0, double y0, double x1, double y1) {
  const TV3d v = D(NearPoint(x0, y0));
  const TV3d p = D(NearPoint(x1, y1));
  TV3d o = v;
  if (!Parallel()) {
    // The point at the pivot's depth under the previous position, carried back to the near plane
    // along the new pixel's line of sight.
    const TV3d dir = D(view_.Dir), eye = D(view_.Eye);
    const TV3d toV = v - eye;
    const double den1 = Dot(toV, dir);
    if (den1 >= -1e-30 && den1 <= 1e-30) return false;
    const TV3d atPivot = eye + toV * (Dot(D(pivot_) - eye, dir) / den1);
    const TV3d back = eye - p;
    const double den2 = Dot(back, dir);
    if (den2 >= -1e-30 && den2 <= 1e-30) return false;
    o = atPivot + back * (Dot(v - atPivot, dir) / den2);
  }
  const TV3d shift = o - p;
  Translate(Dot(shift, D(view_.Up)), Dot(shift, D(view_.Right)), 0.0);
  return true;
}

void TCameraGL::PanDrag(int x, int y) {
  // Without a plane to carry the pivot across, nothing happens.
  if (!PanBetween(lastX_, lastY_, x, y)) return;
  StoreMouse(x, y);
  changeKind_ = TCameraChange::Extents;
  CameraChanged();
}

void TCameraGL::WheelZoom(int x, int y, int w) {
  const double scale = view_.Scale;
  const float target = ClampScale(scale * (1.0 + w / 1000.0));
  if (target == view_.Scale) return;
  // Pan so that the point under the cursor stays there once the scale has changed by f. The share
  // of the way to the centre is 1 - 1/f = w / (w + 1000) when the clamp does not act.
  const double share = 1.0 - scale / target;
  const double g = y - (y - ViewportHeight / 2) * share;
  const double h = x - (x - ViewportWidth / 2.0) * share;
  if (!Parallel()) pivot_ = PointAt(x, y);
  PanBetween(x, y, h, g);
  StoreMouse(static_cast<int>(std::lround(h)), static_cast<int>(std::lround(g)));
  changeKind_ = TCameraChange::Extents;
  CameraChanged();
  SetScale(target);
}

void TCameraGL::AreaZoom(int x1, int y1, int x2, int y2) {
  if ((x1 == x2 && y1 == y2) || !(viewWidth_ > 0.0) || !(viewHeight_ > 0.0)) return;
  TV3d a = D(NearRay(x1, y1)), b = D(NearRay(x2, y2));
  if (!Parallel()) {
    TV3d dir;
    if (!UnitOf((a + b) * 0.5, dir)) return;
    const double length = Length(D(view_.Centre) - D(view_.Eye));
    // Far out, a short line of sight may round onto the eye when it turns: then nothing happens.
    const TV3f centre = ToFloat(D(view_.Eye) + dir * length);
    if (centre == view_.Eye || !IsFinite(centre)) return;
    view_.Dir = ToFloat(dir);
    TV3d up;
    if (UnitOf(Cross(D(view_.Right), dir), up)) view_.Up = ToFloat(up);
    view_.Centre = centre;
    UpdateAxes();
    // Both corners onto the new near plane along their own lines of sight.
    const double n = view_.NearDist;
    const double da = Dot(a, D(view_.Dir)), db = Dot(b, D(view_.Dir));
    if (da > 0.0) a = a * (n / da);
    if (db > 0.0) b = b * (n / db);
  }
  const TV3d ab = a - b;
  const double hgt = std::fabs(Dot(ab, D(view_.Up)));
  const double wid = std::fabs(Dot(ab, D(view_.Right)));
  const double scale = view_.Scale;
  if (hgt > 0.0 && viewWidth_ / viewHeight_ >= wid / hgt) {
    StoreScaleUnclamped(viewHeight_ * scale / hgt);
  } else if (wid > 0.0) {
    StoreScaleUnclamped(viewWidth_ * scale / wid);
  }
  if (Parallel()) {
    const TV3d m = (a + b) * 0.5;
    Translate(Dot(m, D(view_.Up)), Dot(m, D(view_.Right)), 0.0);
    changeKind_ = TCameraChange::Extents;
  }
  CameraChanged();
}

void TCameraGL::Translate(double u, double r, double d) {
  TV3d shift{};
  if (u != 0.0) shift = shift + D(view_.Up) * u;
  if (r != 0.0) shift = shift + D(view_.Right) * r;
  if (d != 0.0) shift = shift + D(view_.Dir) * d;
  // A step that would carry the view out of the float range, or so far that eye and centre round
  // onto one point, is not taken.
  const TV3f eye = ToFloat(D(view_.Eye) + shift);
  const TV3f centre = ToFloat(D(view_.Centre) + shift);
  if (!IsFinite(eye) || !IsFinite(centre) || eye == centre) return;
  view_.Eye = eye;
  view_.Centre = centre;
}

// ---------------------------------------------------------------------------------------------
// Fitting a point set

bool TCameraGL::ViewExtentsReady() {
  if (viewWidth_ > 0.0 && viewHeight_ > 0.0 && view_.NearDist > 0.0f) return true;
  // No frame was set up yet: compute the extents the next one will have, leaving the tolerance.
  const float tolerance = PickTolerance;
  const bool ok = SetupProjection(lastDpi_);
  PickTolerance = tolerance;
  return ok;
}

void TCameraGL::FitPlanes(const TV3f& p0, const TV3f& dir, const TV3f& right, const TV3f& up,
                          TPlane4f planes[6]) const {
  if (Parallel()) {
    planes[0] = PlaneFromPointNormal(p0, right);
    planes[1] = PlaneFromPointNormal(p0, -right);
    planes[2] = PlaneFromPointNormal(p0, -up);
    planes[3] = PlaneFromPointNormal(p0, up);
  } else {
    // The side planes of the current frustum with its apex at p0.
    const TPlane4f pr = PlaneFromPointNormal(p0, right);
    const TPlane4f pu = PlaneFromPointNormal(p0, up);
    const TPlane4f pn = PlaneFromPointNormal(p0, dir, view_.NearDist);
    const float hw = static_cast<float>(viewWidth_ / 2), hh = static_cast<float>(viewHeight_ / 2);
    TV3f c1 = p0, c2 = p0, c3 = p0, c4 = p0;
    Intersect3Planes(PlaneShift(pr, -hw), PlaneShift(pu, hh), pn, c1);
    Intersect3Planes(PlaneShift(pr, hw), PlaneShift(pu, hh), pn, c2);
    Intersect3Planes(PlaneShift(pr, -hw), PlaneShift(pu, -hh), pn, c3);
    Intersect3Planes(PlaneShift(pr, hw), PlaneShift(pu, -hh), pn, c4);
    PlaneFrom3Points(p0, c3, c1, planes[0]);
    PlaneFrom3Points(p0, c2, c4, planes[1]);
    PlaneFrom3Points(p0, c1, c2, planes[2]);
    PlaneFrom3Points(p0, c4, c3, planes[3]);
  }
  planes[4] = PlaneFromPointNormal(p0, dir);
  planes[5] = PlaneFromPointNormal(p0, -dir);
}

bool TCameraGL::PlaceToFit(const TPlane4f planes[6], bool adjustDepth) {
  const TV3d n4 = D(planes[4].Normal());
  const double dn = double(planes[4].d) + planes[5].d;  // depth of the point set
  TV3d e;
  if (Parallel()) {
    TV3f o1, o2;
    if (!Intersect3Planes(planes[0], planes[2], planes[4], o1) ||
        !Intersect3Planes(planes[1], planes[3], planes[4], o2)) {
      return false;
    }
    e = (D(o1) + D(o2)) * 0.5;  // centre of the near face
    double step = 1.0;
    if (adjustDepth) {
      view_.DepthRange = DepthRangeFor(dn + 50.0);
      step = double(view_.NearDist) + 25.0;
    }
    e = e - n4 * step;
    const double w = double(planes[0].d) + planes[1].d;
    const double h = double(planes[2].d) + planes[3].d;
    const double scale = view_.Scale;
    // A point set without extent across the view (one point, or points on one line of sight)
    // keeps the scale.
    const double least = LeastExtent(e);
    if (h > least && viewWidth_ / viewHeight_ >= w / h) {
      StoreScaleUnclamped(viewHeight_ * scale / h);
    } else if (w > least) {
      StoreScaleUnclamped(viewWidth_ * scale / w);
    }
  } else {
    TV3f o1, o2;
    if (!Intersect3Planes(planes[0], planes[1], planes[2], o1) ||
        !Intersect3Planes(planes[2], planes[3], planes[0], o2)) {
      return false;
    }
    if (PlaneEvalD(planes[4], D(o1)) >= PlaneEvalD(planes[4], D(o2))) {
      if (!Intersect3Planes(planes[2], planes[3], planes[1], o1)) return false;
    } else {
      if (!Intersect3Planes(planes[0], planes[1], planes[3], o2)) return false;
    }
    e = (D(o1) + D(o2)) * 0.5;
    double k, a;
    if (adjustDepth) {
      const double t = std::max(dn, 12.0);
      view_.DepthRange = DepthRangeFor(dn + 4.0 * t);
      k = 2.0 * t + view_.NearDist + dn / 2.0;
      a = dn / 2.0 - PlaneEvalD(planes[4], e);
    } else {
      k = 1.0;
      a = -PlaneEvalD(planes[4], e);
    }
    // A point set without extent across the view keeps the scale; the eye still steps back to k.
    // (a is the distance at which the current frustum just holds the points across.)
    const double across = a * std::max(viewWidth_, viewHeight_) / view_.NearDist;
    if (a > 0.0 && across > LeastExtent(e)) StoreScaleUnclamped(view_.Scale * k / a);
    e = e + n4 * (a - k);
  }
  const TV3f eye = ToFloat(e);
  const TV3f centre = ToFloat(e + n4 * (PlaneEvalD(planes[5], e) - dn / 2.0));
  if (!IsFinite(eye) || !IsFinite(centre) || eye == centre) return false;
  view_.Eye = eye;
  view_.Centre = centre;
  TV3d up;
  if (UnitOf(Cross(D(planes[0].Normal()), n4), up)) view_.Up = ToFloat(up);
  return true;
}

void TCameraGL::FitToPoints(std::span<const TV3f> points, const TViewBasis& basis,
                            bool adjustDepth) {
  TPlane4f planes[6];
  FitPlanes(points[0], basis.Dir, basis.Right, basis.Up, planes);
  // Every plane moves outwards until all points lie on its inner side.
  for (std::size_t i = 1; i < points.size(); ++i) {
    for (TPlane4f& plane : planes) {
      const float e = PlaneEval(plane, points[i]);
      if (e < 0.0f) PlaneShiftInPlace(plane, e);
    }
  }
  // A fit that cannot be placed (no common point of the planes, a point or basis that is not
  // finite) leaves the view as it was, scale and depth range included.
  const TViewState saved = view_;
  if (!PlaceToFit(planes, adjustDepth)) {
    view_ = saved;
    return;
  }
  UpdateAxes();
  if (adjustDepth) changeKind_ = TCameraChange::ZoomExtents;
  CameraChanged();
}

void TCameraGL::ZoomExtents() {
  TV3fArray points;
  if (listener_ == nullptr || !listener_->CameraVisiblePoints(points) || points.size() < 2) return;
  if (!ViewExtentsReady()) return;
  FitToPoints(points, {view_.Dir, view_.Right, view_.Up}, true);
}

void TCameraGL::AlignTo(std::span<const TV3f> points, const TViewBasis& basis) {
  if (points.size() < 2 || !ViewExtentsReady()) return;
  FitToPoints(points, basis, false);
}

// ---------------------------------------------------------------------------------------------
// Properties

namespace {

enum : int {
  kOptionProjection = 1,
  kOptionEye = 2,
  kOptionCentre = 3,
  kOptionUp = 4,
  kOptionDepthRange = 5,
  kOptionScale = 6,
};

TOptionKind KindOfOption(int index) {
  switch (index) {
    case kOptionProjection:
      return TOptionKind::List;
    case kOptionEye:
      return TOptionKind::Point;
    case kOptionCentre:
      return TOptionKind::Point;
    case kOptionUp:
      return TOptionKind::Direction;
    case kOptionDepthRange:
      return TOptionKind::Length;
    case kOptionScale:
      return TOptionKind::Length;
    default:
      return TOptionKind::None;
  }
}

template <typename T>
const T* ValueOf(const TOptionItem& item) {
  const auto* p = std::get_if<T*>(&item.Value);
  return p != nullptr ? *p : nullptr;
}

}  // namespace

void TCameraGL::GetOption(int index, TOptionItem& item) {
  item = TOptionItem();
  if (skipNextProperty_) {
    skipNextProperty_ = false;
    return;
  }
  switch (index) {
    case kOptionProjection:
      item = TOptionItem(TOptionKind::List, "投影", TListIndex{view_.Parallel + 1});
      break;
    case kOptionEye:
      item = TOptionItem(TOptionKind::Point, "视点", &view_.Eye);
      break;
    case kOptionCentre:
      item = TOptionItem(TOptionKind::Point, "视心", &view_.Centre);
      break;
    case kOptionUp:
      item = TOptionItem(TOptionKind::Direction, "上方", &view_.Up);
      break;
    case kOptionDepthRange:
      item = TOptionItem(TOptionKind::Length, "景深", &view_.DepthRange);
      break;
    case kOptionScale:
      // Shown as a length, so the field reads Scale x 100.
      scaleShown_ = view_.Scale / 10.0f;
      item = TOptionItem(TOptionKind::Length, "比例", &scaleShown_);
      break;
    default:
      break;
  }
}

void TCameraGL::SetOption(int index, const TOptionItem& item) {
  const TOptionKind kind = KindOfOption(index);
  if (kind == TOptionKind::None || item.Kind != kind) return;
  switch (index) {
    case kOptionProjection: {
      const auto* choice = std::get_if<TListIndex>(&item.Value);
      if (choice == nullptr || (choice->Number != 1 && choice->Number != 2)) return;
      const bool parallel = choice->Number == 2;
      if (parallel != Parallel()) skipNextProperty_ = true;
      SetProjection(parallel);
      break;
    }
    case kOptionEye:
      if (const TV3f* p = ValueOf<TV3f>(item)) SetEye(*p);
      break;
    case kOptionCentre:
      if (const TV3f* p = ValueOf<TV3f>(item)) SetCentre(*p);
      break;
    case kOptionUp:
      if (const TV3f* p = ValueOf<TV3f>(item)) SetUp(*p);
      break;
    case kOptionDepthRange:
      if (const float* p = ValueOf<float>(item)) SetDepthRange(*p);
      break;
    case kOptionScale:
      if (const float* p = ValueOf<float>(item)) SetScale(*p * 10.0f);
      break;
    default:
      break;
  }
}

std::string TCameraGL::GetOptionItems(int index) const {
  if (index != kOptionProjection) return {};
  static const std::string kItems = std::string("透视") + '\0' + "平行";
  return kItems;
}

}  // namespace tessane
