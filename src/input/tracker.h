// The tracker: turns the mouse into the current tool's 3-D point. It keeps the drawing plane, the
// tracking direction (or its angle in the plane) and the distance from the tracking base point,
// each of which the user can lock from the property bar; orthogonal tracking along the plane's
// axes; and tracking by resting the pointer on a snapped point.
//
// Snapping runs first. The tools' default mouse move hands its result to ApplySnap (or, for the
// sketch tool's face-only snapping, ApplyFaceSnap), which keeps the snapped point, moves it onto a
// locked plane or computes the point from the pick ray, the plane, the base and the locked values.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "geometry/vector_types.h"
#include "options/option_item.h"
#include "platform/timer.h"
#include "scene/scene_drawing.h"

namespace tessane {

class TCameraGL;
struct TAppOptions;
struct TRay;

// What changed, as the tracker tells the current tool.
enum class TTrackerNotify : std::uint8_t {
  BaseMoved = 0,        // the base point moved
  BaseShown = 1,        // the base point appeared or vanished
  OrthoSwitched = 2,    // orthogonal tracking switched
  PropertyChanged = 3,  // a lock or a value of the three properties
  PlaneChanged = 4,     // the drawing plane
  CurrentChanged = 5,   // the current point or its validity
  AxisKindChanged = 6,  // what the point follows
};

// What the tracker (and the tools themselves) ask the current tool.
enum class TTrackerQuery : std::uint8_t {
  ViewDirection = 3,   // the view direction at a point (TV3f)
  LastPoint = 4,       // the tool's last point (TV3f)
  SecondPoint = 5,     // the tool's second point (TV3f)
  DirectionPlane = 6,  // a plane a locked direction should run into (TPlane4f)
  PointCount = 7,      // the tool's point count (int32)
};
// The answer slot of a query: the tracker puts in the alternative it expects (a TV3f for
// LastPoint, a TPlane4f for DirectionPlane); the tool overwrites it and returns true, or returns
// false when it has no answer.
using TTrackerAnswer = std::variant<std::monostate, TV3f, TPlane4f, std::int32_t>;

// What the current point follows. The track line is drawn in the colour of the kind.
enum class TAxisKind : std::uint8_t {
  Free = 0,
  Horizontal = 1,  // the drawing plane's horizontal axis through the base
  Vertical = 2,    // its vertical axis
  Normal = 3,      // its normal
  AlignPoint = 4,  // an alignment point of the base and the tool's last point
};

// The snapped point the tools' default mouse move found, reduced to what the tracker needs.
struct TSnapResult {
  // The snap kinds, as the snapping candidates number them.
  static constexpr std::uint8_t kNode = 0;
  static constexpr std::uint8_t kMidpoint = 1;
  static constexpr std::uint8_t kIntersection = 2;
  static constexpr std::uint8_t kOnLine = 3;
  static constexpr std::uint8_t kOnFace = 4;
  static constexpr std::uint8_t kCentre = 5;
  static constexpr std::uint8_t kPerpendicularFoot = 6;

  std::uint8_t Kind = kNode;
  TV3f Point;
  TV3f Normal;  // on-face results: the face normal at the point
};

class TBaseTracer : public TOptionSource {
 public:
  static constexpr int kDwellMs = 300;
  // Half length of the orthogonal guide lines through the base (m).
  static constexpr float kGuideHalfLength = 65536.0f;
  // An alignment point is picked closer than this many pixels.
  static constexpr float kAlignPickPixels = 6.0f;
  // Screen x of an alignment point that is not known (not computed, or not visible).
  static constexpr float kAlignUnset = 3.4e38f;
  // What a locked distance of zero or less becomes when it is locked (m).
  static constexpr float kSmallestLockedDistance = 0.001f;

  // Property indices ("平面", "方向" or "角度", "距离").
  static constexpr int kOptionPlane = 1;
  static constexpr int kOptionDirection = 2;
  static constexpr int kOptionDistance = 3;

  // The camera and the option block (its tracking switch) must outlive the tracker. The dwell
  // timer is made with MakeTimer.
  TBaseTracer(TCameraGL& camera, const TAppOptions& options);
  ~TBaseTracer();
  TBaseTracer(const TBaseTracer&) = delete;
  TBaseTracer& operator=(const TBaseTracer&) = delete;

  // Tells the current tool what changed.
  std::function<void(TTrackerNotify)> OnNotify;
  // Asks the current tool for data; see TTrackerAnswer.
  std::function<bool(TTrackerQuery, TTrackerAnswer&)> OnQuery;
  // Asks the document for a repaint.
  std::function<void()> OnRedraw;

  TTimer& DwellTimer() { return *dwellTimer_; }

  // ---- state ----
  bool SkipNextProperty() const { return skipNextProperty_; }
  bool Ortho() const { return ortho_; }
  bool Snapped() const { return snapped_; }
  bool DwellBase() const { return dwellBase_; }
  TAxisKind AxisKind() const { return axisKind_; }
  bool Valid() const { return valid_; }
  const TV3f& Current() const { return current_; }
  bool PlaneLock() const { return plane_.Lock; }
  const TPlane4f& Plane() const { return plane_.Value; }
  bool DirLock() const { return direction_.Lock; }
  const TV3f& Direction() const { return direction_.Value; }
  bool AngleLock() const { return angle_.Lock; }
  std::int32_t Angle() const { return angle_.Value; }
  bool DistLock() const { return distance_.Lock; }
  float Distance() const { return distance_.Value; }
  bool HasBase() const { return hasBase_; }
  const TV3f& Base() const { return base_; }
  bool CandidatePending() const { return candidatePending_; }
  const TV3f& Candidate() const { return candidate_; }
  const TV3f& PlaneX() const { return planeX_; }
  const TV3f& PlaneY() const { return planeY_; }
  const TV3f& Dwelt1() const { return dwelt1_; }
  const TV3f& Dwelt2() const { return dwelt2_; }
  using TScreenSegment = std::array<TV2f, 2>;
  const TScreenSegment& GuideX() const { return guideX_; }
  const TScreenSegment& GuideY() const { return guideY_; }
  const TScreenSegment& GuideN() const { return guideN_; }
  const std::array<TV2f, 6>& AlignPoints() const { return alignPoints_; }

  // ---- setters: each does nothing when the value is unchanged ----
  // A plane whose normal is zero or not finite is ignored.
  void SetPlane(const TPlane4f& p);
  void SetPlaneLock(bool lock);
  void SetDirection(const TV3f& v);
  void SetAngle(std::int32_t degrees);
  // Locks or frees the direction and the angle together; the direction is made a unit vector
  // ((1, 0, 0) when it is zero).
  void SetDirLock(bool lock);
  void SetDistance(float d);
  // Locking a distance of zero or less makes it kSmallestLockedDistance; freeing it without a base
  // point makes it 0.
  void SetDistLock(bool lock);
  void SetOrtho(bool on);
  void SetHasBase(bool has);
  void SetBase(const TV3f& p);
  void SetValid(bool valid);
  void SetCurrent(const TV3f& p);
  void SetSnapped(bool snapped) { snapped_ = snapped; }
  // A snapped point the pointer rests on (the dwell starts), or none.
  void SetCandidate(const std::optional<TV3f>& p);
  // Forgets the base point without telling the tool (the line tool when a line is not continued).
  void ClearBase();

  // ---- the tools' default mouse move ----
  // Steps after snapping: with a result the snapped point is taken (an on-face result also gives
  // an unlocked plane its face), then Track; without one the point comes from Track alone.
  // Nodes, midpoints, intersections and centres start the dwell.
  void ApplySnap(const TSnapResult* snap, int x, int y);
  // The sketch tool's face-only snapping: an on-face result is taken and gives an unlocked plane
  // its face (a locked plane gets the point projected onto it); otherwise the point comes from
  // the drawing plane.
  void ApplyFaceSnap(const TSnapResult* snap, int x, int y);

  // ---- point computation ----
  void Track(int x, int y);
  // The current point on the drawing plane: the valid current point moved along the view, or the
  // mouse ray's hit. A miss turns an unlocked plane to face the camera; a locked one keeps the
  // point as it was.
  void ProjectToPlane(int x, int y);
  // The pick ray of (x, y) onto the drawing plane (an unlocked plane faces the camera after a
  // miss). On success the hit becomes the current point; ray receives the pick ray either way.
  bool RayToPlane(int x, int y, TRay& ray);
  // Right click: the base returns to the tool's last point. False when there is no base or the
  // base already is the last point.
  bool StepBack();
  // A standard view: an unlocked plane turns to face the camera through its centre.
  void FacePlane();
  // After a camera change: the guides and alignment points follow the view.
  void RefreshScreen();
  // The track line from the base to the current point, in the overlay of every paint.
  void DrawTrackLine(const TSceneDrawSettings& colours) const;

  // ---- parts of the point computation ----
  // Chooses the guide nearest to (x, y) on screen (the later axis on equal distances).
  TAxisKind PickAxis(int x, int y);
  void ComputeGuides();
  void ComputeAlignPoints();
  // The first alignment point closer than kAlignPickPixels, or none.
  std::optional<int> PickAlignPoint(int x, int y);
  // Alignment point i (0..5) combining the coordinates of base b and last point l.
  static TV3f AlignPoint(const TV3f& b, const TV3f& l, int i);
  // The dwell timer's expiry.
  void Dwell();
  // Moves an unlocked plane through p (with Ctrl held: through the last two dwelt points and p).
  void PlaneFromDwell(const TV3f& p);
  // The angle of direction d in the drawing plane, counter-clockwise from the plane's horizontal
  // axis seen from the side the normal points to, in whole degrees [0, 360]; 0 for a zero d.
  std::int32_t AngleOf(const TV3f& d) const;
  // The unit direction at the given angle in the drawing plane.
  TV3f DirectionOf(std::int32_t degrees) const;
  // With a locked direction and a free plane: turns the plane about its horizontal axis so that it
  // contains the direction.
  void TiltPlaneToDirection();

  // ---- properties ("平面", "方向" or "角度" while the plane is locked, "距离") ----
  int OptionCount() const override { return 3; }
  // Kind 0 (no item) for an unknown index and, once, after a set that asked for it. The items
  // refer to the tracker's own lockable records; change them only through SetOption.
  void GetOption(int index, TOptionItem& item) override;
  // A value behind the item's pointer locks the property and takes the value; an item without
  // value (monostate or a null pointer: the empty text) toggles the lock. An item of another kind
  // than the one shown is ignored.
  void SetOption(int index, const TOptionItem& item) override;

 private:
  void Notify(TTrackerNotify what);
  void Redraw();
  bool Query(TTrackerQuery what, TTrackerAnswer& answer);
  std::optional<TV3f> LastPoint();
  void SetAxisKind(TAxisKind kind);
  TPlane4f CameraFacingPlane() const;
  // The line meets the plane ahead of its start.
  bool HitPlane(const TV3f& origin, const TV3f& dir, TV3f& hit) const;
  void TrackSnapped(int x, int y);
  void TrackAlongDirection(int x, int y);
  void TrackOrtho(int x, int y);
  void TrackFree(int x, int y);

  TCameraGL& camera_;
  const TAppOptions& options_;
  std::unique_ptr<TTimer> dwellTimer_;
  bool skipNextProperty_ = false;
  bool ortho_ = false;
  bool snapped_ = false;
  bool dwellBase_ = false;
  TAxisKind axisKind_ = TAxisKind::Free;
  bool valid_ = false;
  TV3f current_;
  TLockedPlane plane_{false, {0.0f, 0.0f, 1.0f, 0.0f}};
  TLockedV3f direction_;
  TLockedInt angle_;
  TLockedFloat distance_;
  bool hasBase_ = false;
  TV3f base_;
  bool candidatePending_ = false;
  TV3f candidate_;
  TV3f planeX_{1.0f, 0.0f, 0.0f};
  TV3f planeY_{0.0f, 1.0f, 0.0f};
  TV3f dwelt1_{0.0f, 0.0f, 0.0f};
  TV3f dwelt2_{1.0f, 1.0f, 0.0f};
  TScreenSegment guideX_{};
  TScreenSegment guideY_{};
  TScreenSegment guideN_{};
  std::array<TV2f, 6> alignPoints_{};
  // Set while a direction or angle setter updates its twin, so the twin does not answer back.
  bool syncing_ = false;
};

}  // namespace tessane
