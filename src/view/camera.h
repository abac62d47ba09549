// The document's camera: the viewing parameters, the projection set-up for OpenGL, every
// conversion between the pixels of the view and the world, and the camera half of the view tools.
//
// Pixel coordinates have x growing to the right and y growing downwards, (0, 0) at the top-left
// corner of the viewport. The world is right-handed with Z up, in metres.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "geometry/vector_types.h"
#include "options/option_item.h"
#include "platform/timer.h"
#include "view/view_record.h"

namespace tessane {

// Which standard view is shown. The values are the main window's view message codes.
enum class TViewName : std::uint8_t {
  Top = 13,
  Bottom = 14,
  Left = 15,
  Right = 16,
  Front = 17,
  Back = 18,
  None = 19,
};

// What changed since the document last looked (it clears the value after each input event).
enum class TCameraChange : std::uint8_t {
  None = 0,
  Changed = 1,      // any change
  Extents = 2,      // zoom, pan, projection switch, parallel area zoom
  ZoomExtents = 3,  // zoom extents
};

// How the camera reaches the rest of the program. The document root implements it and forwards to
// the host contract; every function has a silent default, and a camera without a listener is
// silent.
class TCameraListener {
 public:
  virtual ~TCameraListener() = default;
  // The view changed and needs a redraw (host message 90).
  virtual void CameraRedrawRequested() {}
  // The camera's properties may show other values (the property bar refreshes).
  virtual void CameraOptionsChanged() {}
  // 100 ms after the last change: the standard view now shown (host messages 13 to 19).
  virtual void CameraViewNameReported(TViewName /*name*/) {}
  // The projection was switched: parallel (host message 12) or perspective (host message 11).
  virtual void CameraProjectionReported(bool /*parallel*/) {}
  // The positions of all visible points (host request 21); false when the host declines.
  virtual bool CameraVisiblePoints(TV3fArray& /*points*/) { return false; }
};

// A pick ray: origin on the near plane; the direction is not normalised.
struct TRay {
  TV3f Origin;
  TV3f Direction;
};

// The six values handed to glOrtho or glFrustum.
struct TFrustum {
  double Left = 0, Right = 0, Bottom = 0, Top = 0, Near = 0, Far = 0;
  bool Parallel = true;
};

// The view basis an alignment fits to.
struct TViewBasis {
  TV3f Dir;
  TV3f Right;
  TV3f Up;
};

class TCameraGL : public TOptionSource {
 public:
  // Scale limits of SetScale (property, wheel, projection switch).
  static constexpr float kMinScale = 0.01f;
  static constexpr float kMaxScale = 10000.0f;
  // The dots per inch assumed when the caller passes none.
  static constexpr double kDefaultDpi = 96.0;
  // Interval of the view-name report.
  static constexpr int kNameTimerMs = 100;

  // The camera owns its name timer; without one it makes a silent manual timer.
  explicit TCameraGL(std::unique_ptr<TTimer> nameTimer = nullptr,
                     TCameraListener* listener = nullptr);
  ~TCameraGL();
  TCameraGL(const TCameraGL&) = delete;
  TCameraGL& operator=(const TCameraGL&) = delete;

  void SetListener(TCameraListener* listener) { listener_ = listener; }
  TTimer& NameTimer() { return *nameTimer_; }

  // ---- state ----
  const TV3f& Eye() const { return view_.Eye; }
  const TV3f& Centre() const { return view_.Centre; }
  const TV3f& Up() const { return view_.Up; }
  const TV3f& Right() const { return view_.Right; }
  const TV3f& Dir() const { return view_.Dir; }
  float LensLength() const { return view_.LensLength; }
  float DepthRange() const { return view_.DepthRange; }
  float NearDist() const { return view_.NearDist; }
  float ViewFactor() const { return view_.ViewFactor; }
  float Scale() const { return view_.Scale; }
  bool Parallel() const { return view_.Parallel != 0; }
  double ViewWidth() const { return viewWidth_; }
  double ViewHeight() const { return viewHeight_; }
  const TViewState& ViewState() const { return view_; }
  // The view record that stands for the current view in a project file: the record last taken by
  // SetViewState, exactly as it was given, while the camera still shows the view repaired from
  // it (the derived near distance aside); otherwise the current view.
  TViewState RecordState() const;
  TCameraChange ChangeKind() const { return changeKind_; }
  void ClearChangeKind() { changeKind_ = TCameraChange::None; }
  bool SkipNextProperty() const { return skipNextProperty_; }
  bool BottomView() const { return bottomView_; }
  const TV3f& Pivot() const { return pivot_; }
  int LastX() const { return lastX_; }
  int LastY() const { return lastY_; }

  // ---- OpenGL set-up ----
  // Computes ViewWidth, ViewHeight, NearDist, the frustum and the global PickTolerance for the
  // current viewport. Returns false, changing nothing, while the viewport is empty or when the
  // values would not be finite and positive. A dpi that is not positive counts as kDefaultDpi.
  bool SetupProjection(double dpi);
  const TFrustum& Frustum() const { return frustum_; }
  // SetupProjection, then glOrtho or glFrustum on the current matrix (the caller has selected and
  // reset the projection matrix).
  void ApplyProjection(double dpi);
  // gluLookAt(Eye, Centre, Up) on the current matrix.
  void ApplyView() const;

  // ---- setters: each ignores a value equal to the current one and calls CameraChanged ----
  // Ignored also when p equals the centre (no line of sight), is not finite or lies beyond
  // kGreatestCoordinate.
  void SetEye(const TV3f& p);
  // Ignored also when p equals the eye, is not finite or lies beyond kGreatestCoordinate.
  void SetCentre(const TV3f& p);
  // Stored normalised and made perpendicular to Dir; ignored when zero or not finite.
  void SetUp(const TV3f& v);
  // Ignored when not positive or not a number; limited to kGreatestDepthRange.
  void SetDepthRange(float r);
  // Clamped to [kMinScale, kMaxScale]; a value that is not a number is ignored.
  void SetScale(float s);
  // Switches the projection, converting the scale so that the scene keeps its size on screen, and
  // reports the new projection.
  void SetProjection(bool parallel);
  // The size of the view in (device) pixels, which the view writes when it is resized; the
  // projection, picking and snapping read it.
  void SetViewportWidth(std::int32_t w);
  void SetViewportHeight(std::int32_t h);
  std::int32_t ViewportWidth() const { return viewportWidth_; }
  std::int32_t ViewportHeight() const { return viewportHeight_; }
  // When the camera reports its projection after taking a view record: only when it differs from
  // the current one (applying a named view record), or always (loading a project, so the main
  // window's projection switch shows the loaded camera whatever it showed before).
  enum class TProjectionReport : std::uint8_t { WhenChanged, Always };
  // Takes a view record, repaired where it holds no usable view (see RepairViewState). This and
  // the getters above are the camera's whole persistent state for the project file.
  void SetViewBlock(std::span<const std::uint8_t, kViewBlockSize> block,
                    TProjectionReport report = TProjectionReport::WhenChanged);
  void SetViewState(const TViewState& state,
                    TProjectionReport report = TProjectionReport::WhenChanged);
  TViewBlock GetViewBlock() const { return EncodeViewBlock(view_); }

  // Marks the change (ChangeKind, property bar), re-arms the view-name timer and asks for a redraw.
  void CameraChanged();

  // ---- screen and world ----
  // From the eye to the pixel's point on the near plane.
  TV3f NearRay(double x, double y) const;
  TV3f NearPoint(double x, double y) const;
  // Eye + 10 * NearRay.
  TV3f FarNearPoint(double x, double y) const;
  // The ray of every picking and snapping routine: from the pixel's near point along Dir
  // (parallel) or along NearRay (perspective).
  TRay PickRay(double x, double y) const;
  // The pick ray's origin and its point on the far plane.
  void FarPlanePoint(double x, double y, TV3f& nearPoint, TV3f& farPoint) const;
  TPlane4f NearPlane() const;
  // Dir (parallel) or p - Eye (perspective), not normalised.
  TV3f ViewDirAt(const TV3f& p) const;
  // The depth-buffer value of the pixel (1 where nothing is drawn or outside the viewport).
  float DepthAt(int x, int y) const;
  // Distance along Dir from the eye to what is drawn at the pixel; over the background, to the
  // plane through the world origin across the view.
  double EyeDistanceAt(int x, int y) const;
  // The world point drawn at the pixel (over the background: on the plane through the origin).
  TV3f PointAt(int x, int y) const;
  // The point on the drawn surface under the pixel lifted 0.007 m in z, or the pick ray's point
  // on the ground z = 0 where nothing is drawn.
  TV3f SurfacePointAt(int x, int y) const;
  // Screen position of a world point; false when it cannot be projected (perspective: behind the
  // eye) or before the first projection set-up.
  bool WorldToScreen(const TV3f& p, float& sx, float& sy) const;
  // The screen segment of a world segment, cut at the near plane and clipped to the viewport;
  // false when it lies wholly behind the near plane.
  bool SegmentToScreen(const TV3f& a, const TV3f& b, TV2f& sa, TV2f& sb) const;
  // The horizon of the ground plane as two world points at the left and right border (perspective
  // only).
  bool HorizonLine(TV3f& p0, TV3f& p1) const;

  // ---- view operations ----
  void ResetDefaults();
  void ResetView();
  void ViewTop();
  void ViewBottom();
  void ViewFront();
  void ViewBack();
  void ViewLeft();
  void ViewRight();
  // The right vector to use for a new view direction d: keeps the roll stable near the vertical.
  TV3f RightFor(const TV3f& d) const;

  void OrbitStart(int x, int y);
  void OrbitDrag(int x, int y);
  void LookStart(int x, int y);
  void LookDrag(int x, int y);
  void DollyDrag(int x, int y, bool shift);
  void ZoomDrag(int y, bool shift);
  void PanStart(int x, int y);
  void PanDrag(int x, int y);
  void WheelZoom(int x, int y, int w);
  void AreaZoom(int x1, int y1, int x2, int y2);
  // Every shown object in view. `margin`: the part of the view's width or height left free on
  // each side of the objects (kept in 0 to 0.4), so the outermost ones do not touch its edge.
  void ZoomExtents(float margin = 0.0f);
  void AlignTo(std::span<const TV3f> points, const TViewBasis& basis);
  void StoreMouse(int x, int y);
  // Moves eye and centre by Up*u + Right*r + Dir*d.
  void Translate(double u, double r, double d);

  // ---- properties ("投影", "视点", "视心", "上方", "景深", "比例") ----
  int OptionCount() const override { return 6; }
  // Fills the item of a 1-based index; kind 0 (no item) for an unknown index and, once, after the
  // projection was chosen from its list. Points, the direction and the lengths refer to the
  // camera's own fields, which stay valid while the camera exists; change them only through
  // SetOption.
  void GetOption(int index, TOptionItem& item) override;
  // Applies an edited item: the list number inline, the entered point, direction or length behind
  // the item's pointer. An item of another kind than the one shown, or without a value, is
  // ignored.
  void SetOption(int index, const TOptionItem& item) override;
  // The projection list: "透视" and "平行" joined by a NUL character.
  std::string GetOptionItems(int index) const override;

  // ---- depth read-back ----
  // Reads one depth value at (x, row), row counted from the bottom. The default reads the
  // current OpenGL context; tests of the pure arithmetic put in their own.
  using TDepthReader = float (*)(int x, int row);
  void SetDepthReader(TDepthReader reader) { depthReader_ = reader; }

 private:
  void UpdateAxes();
  void NameTimerExpired();
  void StandardView(const TV3f& d, const TV3f& u, bool bottom);
  void OrientTowards(const TV3d& d);
  double EyeDistanceForDepth(float z) const;
  TV3f PointAtDistance(int x, int y, double distance) const;
  bool ViewExtentsReady();
  bool PanBetween(double x0, double y0, double x1, double y1);
  void ConvertScale();
  void FitPlanes(const TV3f& p0, const TV3f& dir, const TV3f& right, const TV3f& up,
                 TPlane4f planes[6]) const;
  bool PlaceToFit(const TPlane4f planes[6], bool adjustDepth);
  void FitToPoints(std::span<const TV3f> points, const TViewBasis& basis, bool adjustDepth,
                   float margin = 0.0f);
  void StoreScaleUnclamped(double s);

  TViewState view_;
  std::optional<TViewState> taken_;  // the record last taken, when all its numbers are finite
  double viewWidth_ = 0.0;
  double viewHeight_ = 0.0;
  double lastDpi_ = kDefaultDpi;
  TFrustum frustum_;
  std::int32_t viewportWidth_ = 0;
  std::int32_t viewportHeight_ = 0;
  std::unique_ptr<TTimer> nameTimer_;
  TCameraChange changeKind_ = TCameraChange::None;
  bool skipNextProperty_ = false;
  bool bottomView_ = false;
  TV3f pivot_;
  int lastX_ = 0;
  int lastY_ = 0;
  TCameraListener* listener_ = nullptr;
  TDepthReader depthReader_;
  // The scale as the property shows it: Scale / 10.
  float scaleShown_ = 0.0f;
};

// Clips the screen segment p-q to [0, W] x [0, H] in four steps (p.x, p.y, q.x, q.y), moving the
// end that lies outside along the segment onto the border it crosses. A segment parallel to a
// border it lies outside of collapses to (0, 0)-(0, 0). Not checked again after the four steps.
void ClipToViewport(TV2f& p, TV2f& q, float width, float height);

}  // namespace tessane
