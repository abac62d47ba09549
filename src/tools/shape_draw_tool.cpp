/*
 * Runs the point-placing flow shared by the shape tools. Pointer moves and typed points set the
 * tracker's current point and reshape the preview, and a click or empty text runs PlacePoint,
 * which passes that point to the subclass's ClickAt. When called, Create moves the preview line
 * and its nodes into the document inside one command scope, runs FinishOperation on it, and makes
 * a fresh preview. Cancel, undo and redo step back by lowering clickCount_ and turning off the
 * tracker's base. The preview, first_, second_ and the tracker's base are read according to
 * clickCount_.
 */
#include "tools/shape_draw_tool.h"

#include <cmath>

#include "document/host_contract.h"
#include "document/root.h"
#include "geometry/planes.h"
#include "scene/preview_drawing.h"
#include "scene/scene_drawing.h"

namespace tessane {

TShapeDrawTool::TShapeDrawTool(TRootGL& root) : TDrawTool(root) {}

// Repaints only when feedback may have been drawn without any placed point, so the view is redrawn
// without the tool.
TShapeDrawTool::~TShapeDrawTool() {
  if (followsPointer_) Repaint();
}

void TShapeDrawTool::PlaneAxes(TV3f& n, TV3f& h, TV3f& v) const {
  n = Normalize(Root.Tracer().Plane().Normal());
  // When normalizing gives the exact zero vector, +Z is used, so the horizontal and vertical axes
  // below are still defined.
  if (IsExactZero(n)) n = {0.0f, 0.0f, 1.0f};
  h = PlaneAxisX(n);
  v = Cross(n, h);
}

void TShapeDrawTool::Notice(const std::string& text) {
  HostText() = text;
  SendHostMessage(HostMessage::Notice);
}

void TShapeDrawTool::PlacePreview(const std::vector<TV3f>& positions) {
  // Stops at the shorter of the vector and the node list, so a short vector leaves the remaining
  // nodes where they were.
  for (std::size_t i = 0; i < positions.size() && i < preview_->NodeCount(); ++i)
    preview_->NodeAt(i)->SetPosition(positions[i]);
}

void TShapeDrawTool::SetBase(const TV3f& p) {
  TBaseTracer& tracer = Root.Tracer();
  tracer.SetBase(p);
  tracer.SetHasBase(true);
}

void TShapeDrawTool::ReshapeNow() {
  if (Root.Tracer().Valid()) Reshape(Root.Tracer().Current());
  RefreshFlags |= kRefreshAll;
  Changed();
  Repaint();
}

bool TShapeDrawTool::ApplyLockedLength(TLockedFloat& stored, const TOptionItem& item) {
  // Items of any other kind are refused, with no change and no notice.
  if (item.Kind != TOptionKind::LockedLength) return false;
  const TLockedFloat* const* given = std::get_if<TLockedFloat*>(&item.Value);
  if (given == nullptr || *given == nullptr) {
    // No value: the lock toggles.
    if (!stored.Lock && stored.Value == 0.0f) stored.Value = 0.001f;
    if (!stored.Lock && stored.Value < 0.0f) {
      Notice("锁定的尺寸不能为负数");
      return false;
    }
    stored.Lock = !stored.Lock;
    return true;
  }
  const float value = (*given)->Value;
  // NaN, infinities and 0 are ignored silently; only a negative value gets a notice.
  if (!std::isfinite(value) || value == 0.0f) return false;
  if (value < 0.0f) {
    Notice("锁定的尺寸不能为负数");
    return false;
  }
  // Reports a change when the lock switches on or the value differs. For example, when locked at
  // 2.0 and given 2.0, it returns false.
  const bool changed = !stored.Lock || value != stored.Value;
  stored.Lock = true;
  stored.Value = value;
  return changed;
}

void TShapeDrawTool::MouseMove(int x, int y) {
  TDrawTool::MouseMove(x, y);
  // Reshapes on every move with a valid point, but repaints only under the condition PaintFeedback
  // draws with (a placed point or followsPointer_).
  if (Root.Tracer().Valid()) Reshape(Root.Tracer().Current());
  if (followsPointer_ || clickCount_ > 0) Repaint();
}

void TShapeDrawTool::Click(const TInputEvent& event) {
  (void)event;
  PlacePoint();
}

void TShapeDrawTool::PlacePoint() {
  TBaseTracer& tracer = Root.Tracer();
  if (!tracer.Valid()) return;  // no usable point: the click is ignored
  ClickAt(tracer.Current());
  RefreshFlags |= kRefreshAll;
  Changed();
  Repaint();
}

bool TShapeDrawTool::AcceptsText(const std::string& text) const {
  // Empty text is accepted, so that entering nothing places a point at the tracker's current point
  // (see ValueText).
  return text.empty() || TDrawTool::AcceptsText(text);
}

void TShapeDrawTool::ValueText(const std::string& text) {
  if (text.empty()) {
    PlacePoint();
    return;
  }
  // After the first click, first_ is passed to PointFromText as a reference point; before it, none
  // is given.
  const std::optional<TV3f> p =
      PointFromText(text, clickCount_ > 0 ? std::optional<TV3f>(first_) : std::nullopt);
  if (!p) return;
  TBaseTracer& tracer = Root.Tracer();
  // The parsed point becomes the tracker's valid current point, so PlacePoint, which reads the
  // tracker, uses it instead of the pointer's position.
  tracer.SetCurrent(*p);
  tracer.SetValid(true);
  Reshape(*p);
  PlacePoint();
}

void TShapeDrawTool::Create() {
  // PreviewUsable leaves its reason in HostText; the notice shows it, and the placed points and
  // preview stay.
  if (!PreviewUsable()) {
    SendHostMessage(HostMessage::Notice);
    return;
  }
  TBaseTracer& tracer = Root.Tracer();
  tracer.SetHasBase(false);
  tracer.DwellTimer().Stop();
  tracer.SetOrtho(false);
  // With a plane lock, each preview node is projected onto the tracker's plane before the shape
  // joins the document.
  if (tracer.PlaneLock())
    for (TVertexGL* node : preview_->Nodes())
      node->SetPosition(ProjectPointToPlane(node->Position(), tracer.Plane()));
  BeforeHandOver();
  {
    // Adding the line and running FinishOperation happen inside this scope, so both form one undo
    // step.
    TCommandScope operation(Root, TLastCommand::ToolOperation);
    // Ownership of preview_ and previewNodes_ moves to the document. The vector is cleared
    // afterwards, so it is empty for MakePreview.
    TLineGL* shape = Root.Lines().Add(std::move(preview_), Root.Nodes(), std::move(previewNodes_));
    previewNodes_.clear();
    if (FinishOperation(*shape)) {
      // Consumed: its nodes that no result uses leave with it.
      Root.Lines().Remove(*shape);
    } else {
      Root.SelectManager().AddObjects(TGLObjectList{shape});
    }
  }
  clickCount_ = 0;
  // preview_ is empty after the move, so a new preview must be made before the next reshape or
  // paint.
  MakePreview();
  RefreshFlags |= kRefreshAll;
  Changed();
  Repaint();
}

void TShapeDrawTool::Cancel() {
  if (clickCount_ <= 0) {
    CancelWithNothingPlaced();
    return;
  }
  TBaseTracer& tracer = Root.Tracer();
  // When the base is away from first_, Cancel steps back one point. For example, with clickCount_
  // 2 and the base elsewhere, the base returns to first_ and clickCount_ becomes 1. The next
  // Cancel then finds base == first_ and resets fully.
  if (tracer.HasBase() && !(tracer.Base() == first_)) {
    // The base point goes back to the first point and the last point placed is taken back.
    tracer.SetBase(first_);
    --clickCount_;
    ReshapeNow();
    return;
  }
  // Full reset: the preview nodes go to the origin, the base is turned off, the count becomes
  // zero, and ortho returns to the root's setting that Create turned off.
  PlacePreview(std::vector<TV3f>(preview_->NodeCount(), TV3f{}));
  tracer.SetHasBase(false);
  clickCount_ = 0;
  tracer.SetOrtho(Root.Ortho());
  RefreshFlags |= kRefreshAll;
  Changed();
  Repaint();
}

void TShapeDrawTool::AfterUndo() {
  // Undo and redo drop any placed points the same way, but without restoring ortho or repainting.
  if (clickCount_ <= 0) return;
  PlacePreview(std::vector<TV3f>(preview_->NodeCount(), TV3f{}));
  Root.Tracer().SetHasBase(false);
  clickCount_ = 0;
  RefreshFlags |= kRefreshAll;
  Changed();
}

void TShapeDrawTool::AfterRedo() { AfterUndo(); }

bool TShapeDrawTool::TrackerQuery(TTrackerQuery what, TTrackerAnswer& answer) {
  switch (what) {
    case TTrackerQuery::ViewDirection:
      // Answered only when the answer already holds a point; that point is replaced by the
      // camera's view direction there.
      if (const auto* p = std::get_if<TV3f>(&answer)) {
        answer = Root.Camera().ViewDirAt(*p);
        return true;
      }
      return false;
    case TTrackerQuery::LastPoint:
      // LastPoint answers with first_ once any point is placed; SecondPoint needs at least two.
      if (clickCount_ <= 0) return false;
      answer = first_;
      return true;
    case TTrackerQuery::SecondPoint:
      if (clickCount_ < 2) return false;
      answer = second_;
      return true;
    case TTrackerQuery::PointCount:
      answer = std::int32_t(clickCount_);
      return true;
    default:
      return false;
  }
}

void TShapeDrawTool::PaintFeedback() {
  if (!Root.Tracer().Valid()) return;
  // Nothing is drawn before the first click unless the preview follows the pointer.
  if (clickCount_ == 0 && !followsPointer_) return;
  const TColourRGB colour = Root.DrawSettings().LinesTransforming;
  const std::size_t n = preview_->NodeCount();
  // The outline is drawn closed: segment i joins node i to node (i+1) % n, so with 4 nodes the
  // last segment runs from node 3 back to node 0.
  for (std::size_t i = 0; i < n; ++i)
    DrawPreviewSegment(preview_->NodePos(i), preview_->NodePos((i + 1) % n), colour,
                       kRubberBandPattern);
}

}  // namespace tessane
