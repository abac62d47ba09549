// The camera's navigation: standard views, orbit, look around, push/pull, zoom, pan, wheel and
// area zoom, and the fits (zoom extents, align). The projection math is in camera.cpp.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/planes.h"
#include "view/camera.h"
#include "view/camera_detail.h"
#include "view/view_axes.h"
#include "view/view_gl.h"

namespace tessane {

using namespace camera_detail;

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
  const double g = y - (y - viewportHeight_ / 2) * share;
  const double h = x - (x - viewportWidth_ / 2.0) * share;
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

void TCameraGL::FitToPoints(std::span<const TV3f> points, const TViewBasis& basis, bool adjustDepth,
                            float margin) {
  TPlane4f planes[6];
  FitPlanes(points[0], basis.Dir, basis.Right, basis.Up, planes);
  // Every plane moves outwards until all points lie on its inner side.
  for (std::size_t i = 1; i < points.size(); ++i) {
    for (TPlane4f& plane : planes) {
      const float e = PlaneEval(plane, points[i]);
      if (e < 0.0f) PlaneShiftInPlace(plane, e);
    }
  }
  // A margin moves the four side planes outwards by the same distance: the larger extent across
  // the view grows from W to W / (1 - 2 margin).
  if (margin > 0.0f) {
    margin = std::min(margin, 0.4f);
    double lowR = 0, highR = 0, lowU = 0, highU = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const double r = Dot(D(points[i]), D(basis.Right)), u = Dot(D(points[i]), D(basis.Up));
      lowR = i == 0 ? r : std::min(lowR, r);
      highR = i == 0 ? r : std::max(highR, r);
      lowU = i == 0 ? u : std::min(lowU, u);
      highU = i == 0 ? u : std::max(highU, u);
    }
    const double extent = std::max(highR - lowR, highU - lowU);
    const double shift = extent * margin / (1.0 - 2.0 * margin);
    if (std::isfinite(shift) && shift > 0.0)
      for (int k = 0; k < 4; ++k) PlaneShiftInPlace(planes[k], -static_cast<float>(shift));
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

void TCameraGL::ZoomExtents(float margin) {
  TV3fArray points;
  if (listener_ == nullptr || !listener_->CameraVisiblePoints(points) || points.size() < 2) return;
  if (!ViewExtentsReady()) return;
  FitToPoints(points, {view_.Dir, view_.Right, view_.Up}, true, std::isfinite(margin) ? margin : 0);
}

void TCameraGL::AlignTo(std::span<const TV3f> points, const TViewBasis& basis) {
  if (points.size() < 2 || !ViewExtentsReady()) return;
  FitToPoints(points, basis, false);
}

}  // namespace tessane
