/*
 * Runs the picking sequence shared by rotate and scale. The first click takes the base point; in
 * the three-points method the second click takes the reference point; the next click applies once
 * UpdatePreview gives a matrix. Typed points are scaled by 0.001 before use, and typed numbers go
 * to TypedNumber. Cancel undoes one pick at a time.
 */
#include "tools/method_modify_tool.h"

#include "document/root.h"
#include "geometry/text_forms.h"
#include "scene/preview_drawing.h"

namespace tessane {

TMethodModifyTool::TMethodModifyTool(TRootGL& root, TTransformKind kind)
    : TModifyTool(root, kind) {}

std::optional<TV3f> TMethodModifyTool::LastPoint() const {
  if (SecondPicked) return SecondPoint;
  if (BasePicked) return BasePoint;
  return std::nullopt;
}

void TMethodModifyTool::DropPoints() {
  BasePicked = false;
  SecondPicked = false;
}

bool TMethodModifyTool::EnsureBase() {
  if (BasePicked) return true;
  // With no picked base, the selection's centre becomes the base; false when there is no centre.
  const std::optional<TV3f> centre = SelectionCentre();
  if (!centre) return false;
  BasePoint = *centre;
  BasePicked = true;
  return true;
}

void TMethodModifyTool::Click(const TInputEvent& event) {
  (void)event;
  const TBaseTracer& tracer = Root.Tracer();
  // Clicks are ignored with no valid tracker point or an empty selection.
  if (!tracer.Valid() || Manager().Selection().empty()) return;
  const TV3f current = tracer.Current();
  if (!BasePicked) {
    BasePoint = current;
    BasePicked = true;
    SetTrackerBase(BasePoint);
  } else if (ThreePoints() && !SecondPicked) {
    SecondPoint = current;
    SecondPicked = true;
    SetTrackerBase(BasePoint);
  } else {
    if (UpdatePreview(current)) Apply();
    return;
  }
  RefreshFlags = kRefreshAll;
  Changed();
}

void TMethodModifyTool::MouseMove(int x, int y) {
  // The tracker's base is set to the base point before every move, so tracking measures from it.
  if (BasePicked) {
    SetTrackerBase(BasePoint);
    BeforeTrack();
  }
  TModifyTool::MouseMove(x, y);
  if (!BasePicked) return;
  AfterTrack();
  if (!Root.Tracer().Valid()) return;
  if (Ready() && UpdatePreview(Root.Tracer().Current())) Previewing = true;
  RefreshFlags |= kRefreshPrompt;
  Changed();
  Repaint();
}

void TMethodModifyTool::ValueText(const std::string& text) {
  if (text.empty()) {
    // Enter applies the preview shown when one is ready; otherwise it acts as a click at the
    // pointer.
    if (Ready() && Previewing)
      Apply(true);
    else
      Click(TInputEvent{});
    return;
  }
  if (const std::optional<TV3f> v = ParsePoint(text)) {
    SetCurrent(*v * 0.001f);
    if (Ready() && UpdatePreview(*v * 0.001f)) Previewing = true;
    SetPicked(true);
    Click(TInputEvent{});
    return;
  }
  const std::optional<float> n = EvaluateExpression(text);
  if (!n || Manager().Selection().empty()) return;
  // In the three-points method a number typed between the base and the reference point is ignored.
  if (ThreePoints() && BasePicked && !SecondPicked) return;
  TypedNumber(*n);
}

void TMethodModifyTool::Cancel() {
  if (SelectRect().Active() || !BasePicked) {
    CancelWithNoPoint();
    return;
  }
  TBaseTracer& tracer = Root.Tracer();
  const TV3f last = SecondPicked ? SecondPoint : BasePoint;
  // A tracker base moved off both picked points goes back to the base point first; later Cancels
  // drop the reference point, then the base.
  if (tracer.HasBase() && !(tracer.Base() == last) && !(tracer.Base() == BasePoint)) {
    tracer.SetBase(BasePoint);
    return;
  }
  if (SecondPicked) {
    SecondPicked = false;
  } else {
    BasePicked = false;
    SetPicked(false);
    tracer.SetHasBase(false);
  }
  Matrix = TM44f::Identity();
  Previewing = false;
  Manager().SetHot(nullptr);
  RefreshFlags = kRefreshAll;
  Changed();
  Repaint();
}

void TMethodModifyTool::PaintFeedback() {
  TModifyTool::PaintFeedback();
  const TBaseTracer& tracer = Root.Tracer();
  const TSceneDrawSettings& colours = Root.DrawSettings();
  if (SecondPicked) DrawPreviewSegment(BasePoint, SecondPoint, colours.Assist, 0xFFFF);
  if (!BasePicked || !tracer.Valid()) return;
  // While the tracker's base is elsewhere, the tracker draws its own tracking line.
  if (tracer.HasBase() && !(tracer.Base() == BasePoint)) return;
  DrawPreviewSegment(BasePoint, tracer.Current(), colours.LinesTransforming, kRubberBandPattern);
}

}  // namespace tessane
