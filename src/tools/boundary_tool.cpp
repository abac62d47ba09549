/*
 * Implements what the trim and extend tools share. A boundary is picked and turned into a
 * TTrimBoundary: from its window projection for a line, directly for a mesh. Target lines are then
 * clicked one at a time, or a fence of window points is collected, which FenceHits tests against
 * every plain line segment in screen space. boundary_, crossing_ and fence_ are reset together
 * when the view is replaced, the boundary leaves or the document clears, because the window
 * positions they hold belong to one view. Derived tools supply ApplyAt and FinishFence, and
 * receive positions as segment index plus fraction.
 */
#include "tools/boundary_tool.h"

#include <GL/gl.h>

#include <cmath>
#include <limits>

#include "document/host_contract.h"
#include "scene/lines.h"
#include "scene/meshes.h"
#include "scene/preview_drawing.h"
#include "view/camera.h"
#include "view/gl_state.h"

namespace tessane {

namespace {

// SetBoundary can still refuse a line that cannot be projected.
bool CanBeBoundary(const TPickAbleObject& o) { return IsLineKind(o.Kind) || IsMeshKind(o.Kind); }

}  // namespace

// Each segment, including the closing one of a closed kind, is projected to the window; the
// point's foot is clamped to 0..1, so an end can be nearest. Example: segment (0,0) to (10,0) and
// point (4,3) give f = 40/100 = 0.4, distance 3, along = i + 0.4. Segments with an end that does
// not project are skipped; if all are, best stays infinite, the result is false and along is
// untouched.
bool NearestAlong(const TLineGL& line, const TCameraGL& camera, double x, double y, double& along) {
  const std::size_t n = line.NodeSlots();
  if (n < 2) return false;
  const std::size_t count = line.IsClosedKind() ? n : n - 1;
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < count; ++i) {
    float ax = 0, ay = 0, bx = 0, by = 0;
    if (!camera.WorldToScreen(line.NodePos(i), ax, ay) ||
        !camera.WorldToScreen(line.NodePos((i + 1) % n), bx, by))
      continue;
    const double ex = double(bx) - ax, ey = double(by) - ay, ee = ex * ex + ey * ey;
    // A zero-length segment is measured from its start.
    double f = ee > 0.0 ? ((x - ax) * ex + (y - ay) * ey) / ee : 0.0;
    f = std::clamp(f, 0.0, 1.0);
    const double d = std::hypot(ax + ex * f - x, ay + ey * f - y);
    if (d < best) {
      best = d;
      along = double(i) + f;
    }
  }
  return std::isfinite(best);
}

TBoundaryTool::TBoundaryTool(TRootGL& root) : TCaptureAbleTool(root) {
  SendHostMessage(HostMessage::LinesOverrideBegin);
  SendHostMessage(HostMessage::MeshesOverrideBegin);
  Root.AddListener(this);
  // The last selected line, region or sweep is the boundary; the selection is let go.
  const TModeGLList& selection = Root.Selection();
  // An object that SetBoundary refuses does not stop the scan.
  for (std::size_t i = selection.size(); i-- > 0;)
    if (CanBeBoundary(*selection[i]) && SetBoundary(selection[i])) break;
  if (!selection.empty()) Root.ClearSelection();
}

TBoundaryTool::~TBoundaryTool() {
  // A held boundary is highlighted, so a redraw is asked for to clear it.
  if (boundary_ != nullptr) Root.RequestRedraw();
  Root.RemoveListener(this);
  SendHostMessage(HostMessage::LinesOverrideEnd);
  SendHostMessage(HostMessage::MeshesOverrideEnd);
}

// Clears the old boundary first, so a refused object leaves none. A line needs the camera to build
// its crossing and sets the notice when that fails; a mesh is taken as is; null or any other kind
// just clears.
bool TBoundaryTool::SetBoundary(TPickAbleObject* object) {
  boundary_ = nullptr;
  crossing_.Clear();
  if (object != nullptr && IsLineKind(object->Kind)) {
    if (crossing_.SetLine(static_cast<const TLineGL&>(*object), Root.Camera()))
      boundary_ = object;
    else
      SetNotice("边界不在窗口中");
  } else if (object != nullptr && IsMeshKind(object->Kind)) {
    crossing_.SetMesh(static_cast<const TMeshGL&>(*object));
    boundary_ = object;
  }
  Refresh();
  return boundary_ != nullptr;
}

void TBoundaryTool::Refresh() {
  RefreshFlags |= kRefreshAll;
  Changed();
  Root.RequestRedraw();
}

void TBoundaryTool::SetNotice(std::string text) {
  notice_ = std::move(text);
  RefreshFlags |= kRefreshPrompt;
  Changed();
}

void TBoundaryTool::ClearFence() {
  if (fence_.empty()) return;
  fence_.clear();
  Refresh();
}

// ---- events ----

void TBoundaryTool::ValueText(const std::string& text) {
  // Only an empty entry acts: it finishes a fence with the pointer as its last point, or else acts
  // as a left click at the pointer.
  if (!text.empty()) return;
  if (Fencing()) {
    // The fence ends at the pointer.
    fence_.push_back({double(pointerX_), double(pointerY_)});
    FinishFence();
    return;
  }
  Click(LeftPressAt(pointerX_, pointerY_));
}

void TBoundaryTool::MouseMove(int x, int y) {
  pointerX_ = x;
  pointerY_ = y;
  // While fencing, moves only redraw the rubber band; hover is not updated.
  if (Fencing())
    Root.RequestRedraw();
  else
    Manager().Hover(x, y);
}

TPickAbleObject* TBoundaryTool::HotAt(int x, int y) {
  pointerX_ = x;
  pointerY_ = y;
  Manager().Hover(x, y);
  Manager().HoverNow();
  return Manager().HotObject();
}

void TBoundaryTool::Click(const TInputEvent& event) {
  if (!notice_.empty()) SetNotice({});
  // While fencing no hot object is looked up, so every click adds a fence point.
  TPickAbleObject* hot = Fencing() ? nullptr : HotAt(event.X, event.Y);
  if (boundary_ == nullptr) {
    if (hot != nullptr) {
      SetBoundary(hot);
      Manager().ClearHover();
    }
    return;
  }
  // With a boundary held, a hot plain line other than the boundary is worked on at once; a click
  // anywhere else starts or extends the fence.
  if (hot != nullptr && IsPlainLineKind(hot->Kind) && hot != boundary_) {
    ApplyAt(static_cast<TLineGL&>(*hot), event.X, event.Y);
    Manager().ClearHover();
    Refresh();
    return;
  }
  // Over nothing: a fence point.
  pointerX_ = event.X;
  pointerY_ = event.Y;
  fence_.push_back({double(event.X), double(event.Y)});
  Refresh();
}

// Escape steps back: the last fence point, else the boundary, else the tool itself.
void TBoundaryTool::Cancel() {
  if (Fencing()) {
    fence_.pop_back();
  } else if (boundary_ != nullptr) {
    boundary_ = nullptr;
    crossing_.Clear();
  } else {
    SendHostMessage(HostMessage::SelectionTool);
    return;
  }
  Refresh();
}

void TBoundaryTool::BeforeFullPaint() {
  // The fence and the boundary's window positions belong to the view that is being replaced.
  fence_.clear();
  if (boundary_ == nullptr) return;
  // The boundary is rebuilt for the new view; if it left the document or no longer projects, it is
  // dropped.
  if (boundary_->OwnerCollection() == nullptr || !SetBoundary(boundary_)) {
    boundary_ = nullptr;
    crossing_.Clear();
    Refresh();
  }
}

void TBoundaryTool::ObjectLeaving(TPickAbleObject& object) {
  if (&object != boundary_) return;
  boundary_ = nullptr;
  crossing_.Clear();
  RefreshFlags |= kRefreshAll;
  Changed();
}

void TBoundaryTool::DocumentCleared() {
  boundary_ = nullptr;
  crossing_.Clear();
  fence_.clear();
}

void TBoundaryTool::SelectionNotify(TSelectNotify& args) {
  if (args.Code == TSelectNotifyCode::Hovered && args.List != nullptr) {
    args.Candidate = Candidate(*args.List);
    args.Replaced = true;
    return;
  }
  TCaptureAbleTool::SelectionNotify(args);
}

TPickAbleObject* TBoundaryTool::Candidate(const TGLObjectList& hovered) const {
  // Walked from the end, skipping grouped objects: before a boundary any boundary kind qualifies,
  // after it any plain line except the boundary.
  for (std::size_t i = hovered.size(); i-- > 0;) {
    TPickAbleObject* o = hovered[i];
    if (o->IsGrouped()) continue;
    if (boundary_ == nullptr ? CanBeBoundary(*o) : (IsPlainLineKind(o->Kind) && o != boundary_))
      return o;
  }
  return nullptr;
}

// Each line segment is intersected with each fence segment by solving for t along the line and u
// along the fence; both in 0..1 is a crossing. Example: line (0,0)-(10,0), fence (5,-5)-(5,5): d =
// 100, t = 50/100 = 0.5, u = 0.5, hit at i + 0.5. Parallel pairs are passed over. Each line gives
// at most one hit, the first in segment order. Fewer than two fence points give no hits.
std::vector<TBoundaryTool::TFenceHit> TBoundaryTool::FenceHits(const TLineGL* only) const {
  std::vector<TFenceHit> hits;
  if (fence_.size() < 2) return hits;
  const TCameraGL& camera = Root.Camera();
  auto test = [&](TLineGL& line) {
    if (&line == boundary_ || !line.IsVisible() || line.IsGrouped()) return;
    const std::size_t n = line.NodeSlots();
    if (n < 2) return;
    const std::size_t count = line.IsClosedKind() ? n : n - 1;
    for (std::size_t i = 0; i < count; ++i) {
      float ax = 0, ay = 0, bx = 0, by = 0;
      if (!camera.WorldToScreen(line.NodePos(i), ax, ay) ||
          !camera.WorldToScreen(line.NodePos((i + 1) % n), bx, by))
        continue;
      const double ex = double(bx) - ax, ey = double(by) - ay;
      for (std::size_t k = 0; k + 1 < fence_.size(); ++k) {
        const TScreenPoint& r = fence_[k];
        const TScreenPoint& s = fence_[k + 1];
        const double fx = s.x - r.x, fy = s.y - r.y;
        const double d = ex * fy - ey * fx;
        if (d == 0.0) continue;
        const double wx = r.x - ax, wy = r.y - ay;
        const double t = (wx * fy - wy * fx) / d, u = (wx * ey - wy * ex) / d;
        if (t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0) {
          hits.push_back({&line, double(i) + t});
          return;  // the first crossing along the line
        }
      }
    }
  };
  // The single line still has to be visible, ungrouped and not the boundary.
  if (only != nullptr) {
    test(const_cast<TLineGL&>(*only));
    return hits;
  }
  for (std::size_t i = 0; i < Root.Lines().Count(); ++i) {
    TLineGL* line = Root.Lines().Items(i);
    if (IsPlainLineKind(line->Kind)) test(*line);
  }
  return hits;
}

// ---- prompt and feedback ----

std::string TBoundaryTool::GetPrompt() const {
  std::string prompt;
  if (boundary_ == nullptr)
    prompt = "拾取边界";
  else if (Fencing())
    prompt = "栏选<[Enter]确定>";
  else
    prompt = "拾取目标/栏选";
  if (TPickAbleObject* hot = Manager().HotObject(); hot != nullptr) {
    // Written through a cast because the caption item keeps a pointer to hotName_.
    const_cast<TBoundaryTool*>(this)->hotName_ = hot->NameText();
    prompt += FormatValueItem(TOptionItem(TOptionKind::PromptCaption, hotName_, std::monostate{}));
  }
  if (!notice_.empty()) prompt += " " + notice_;
  return prompt;
}

void TBoundaryTool::PaintFeedback() {
  // The boundary when held, else the hot object, is highlighted only while it is still in the
  // document.
  TPickAbleObject* shown = boundary_ != nullptr ? boundary_ : Manager().HotObject();
  if (shown != nullptr && shown->OwnerCollection() != nullptr) {
    const TColourRGB c = Root.DrawSettings().Assist;
    glColor3ub(c.r, c.g, c.b);
    shown->DrawHighlight();
  }
  if (fence_.empty()) return;
  const TColourRGB c = Root.DrawSettings().LinesTransforming;
  // Fence points are window pixels with y downward; the overlay flips y against the viewport
  // height and adds half a pixel to reach pixel centres, and the strip ends at the pointer.
  const double h = Root.Camera().ViewportHeight();
  EnterPixelOverlay();
  glDisable(GL_DEPTH_TEST);
  glLineWidth(1.0f);
  glEnable(GL_LINE_STIPPLE);
  glLineStipple(1, kRubberBandPattern);
  glColor3ub(c.r, c.g, c.b);
  glBegin(GL_LINE_STRIP);
  for (const TScreenPoint& p : fence_) glVertex2d(p.x + 0.5, h - p.y - 0.5);
  glVertex2d(pointerX_ + 0.5, h - pointerY_ - 0.5);
  glEnd();
  PopPixelProjection();
}

}  // namespace tessane
