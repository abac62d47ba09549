/*
 * Mirrors the selection, or adds one mirrored copy, in a plane set by the pointer and up to two
 * placed points. PointCount says how many of MirrorPoint1 and MirrorPoint2 are in use. Each
 * pointer move rebuilds Matrix through UpdatePlane. With one point placed, the camera gives the
 * third point of the plane. A third click, a typed point or Enter hands the previewed Matrix to
 * the base class's Apply. Cancel steps back one point at a time. GetPrompt builds its prompt by
 * reading the tool's own option items.
 */
#include "tools/mirror_tool.h"

#include "document/root.h"
#include "geometry/matrices.h"
#include "geometry/text_forms.h"
#include "scene/preview_drawing.h"

namespace tessane {

namespace {

// Indices 1 and 2 are the settable options counted by ToolOptionCount; 3 to 5 are read only by
// GetPrompt.
constexpr int kOptionCopy = 1;
constexpr int kOptionPlane = 2;
constexpr int kPromptFirst = 3;
constexpr int kPromptSecond = 4;
constexpr int kPromptCurrent = 5;

}  // namespace

TMirrorTool::TMirrorTool(TRootGL& root) : TModifyTool(root, TTransformKind::Mirror) {}

std::optional<TV3f> TMirrorTool::LastPoint() const {
  if (PointCount == 1) return MirrorPoint1;
  if (PointCount == 2) return MirrorPoint2;
  return std::nullopt;
}

void TMirrorTool::UpdatePlane(const TV3f& current) {
  if (PointCount <= 0) return;
  TV3f third;
  if (PointCount >= 2) {
    third = MirrorPoint2;
  } else {
    const TCameraGL& camera = Root.Camera();
    // A parallel camera has no usable eye, so a point one step along the view direction puts the
    // line of sight into the plane.
    third = camera.Parallel() ? MirrorPoint1 + camera.ViewDirAt(MirrorPoint1) : camera.Eye();
  }
  // Worked example: MirrorPoint1 (0,0,0), current (1,0,0) and third (0,0,1) give the normal
  // (0,-1,0), which is the plane y = 0.
  const TV3f normal = Cross(current - MirrorPoint1, third - MirrorPoint1);
  // The negated test also rejects NaN; collinear points leave Matrix and Previewing as they were.
  if (!(Length(normal) > 1e-12)) return;
  Matrix = MirrorMatrix(MirrorPoint1, Normalize(normal));
  Previewing = true;
}

void TMirrorTool::Click(const TInputEvent& event) {
  (void)event;
  const TBaseTracer& tracer = Root.Tracer();
  if (!tracer.Valid() || Manager().Selection().empty()) return;
  const TV3f current = tracer.Current();
  if (PointCount == 0) {
    MirrorPoint1 = current;
  } else if (PointCount == 1) {
    MirrorPoint2 = current;
  } else {
    UpdatePlane(current);
    // Apply runs only once some plane has been formed; Apply then resets the tool through Finish.
    if (Previewing) Apply();
    return;
  }
  ++PointCount;
  // The tracker now measures from the point just placed.
  SetTrackerBase(current);
  RefreshFlags = kRefreshAll;
  Changed();
}

void TMirrorTool::MouseMove(int x, int y) {
  TModifyTool::MouseMove(x, y);
  // No plane can be formed before the first point, so moves until then only track.
  if (PointCount == 0 || !Root.Tracer().Valid()) return;
  UpdatePlane(Root.Tracer().Current());
  Repaint();
}

void TMirrorTool::ValueText(const std::string& text) {
  if (PointCount == 0) {
    if (const std::optional<TV3f> v = ParsePoint(text)) {
      // Typed coordinates are millimetres scaled into model units, so 1000 becomes 1.0.
      SetCurrent(*v * 0.001f);
      SetPicked(true);
      Click(TInputEvent{});
    }
    return;
  }
  if (text.empty()) {
    // Enter mirrors in the plane previewed now.
    if (Previewing) Apply();
    return;
  }
  const std::optional<TV3f> v = ParsePoint(text);
  if (!v) return;
  SetCurrent(*v * 0.001f);
  // A typed point stands in for the pointer; if it is collinear with the placed points, the plane
  // previewed earlier, if any, is applied.
  UpdatePlane(*v * 0.001f);
  if (Previewing) Apply();
}

void TMirrorTool::Cancel() {
  if (SelectRect().Active() || PointCount == 0) {
    CancelWithNoPoint();
    return;
  }
  TBaseTracer& tracer = Root.Tracer();
  const TV3f last = PointCount == 2 ? MirrorPoint2 : MirrorPoint1;
  // The first Cancel only brings the tracker's base back to the last placed point; the next Cancel
  // drops that point.
  if (tracer.HasBase() && !(tracer.Base() == last)) {
    tracer.SetBase(last);
    return;
  }
  --PointCount;
  // Dropping to one point keeps the old Matrix until the next move rebuilds it.
  if (PointCount > 0) {
    SetTrackerBase(MirrorPoint1);
  } else {
    SetPicked(false);
    tracer.SetHasBase(false);
    Matrix = TM44f::Identity();
    Previewing = false;
  }
  Manager().SetHot(nullptr);
  RefreshFlags = kRefreshAll;
  Changed();
  Repaint();
}

void TMirrorTool::PaintFeedback() {
  TModifyTool::PaintFeedback();
  if (PointCount == 2)
    DrawPreviewSegment(MirrorPoint1, MirrorPoint2, Root.DrawSettings().Assist, 0xFFFF);
}

void TMirrorTool::ToolGetOption(int index, TOptionItem& item) {
  switch (index) {
    case kOptionCopy:
      // The switch only ever sets CopyCount to 0 or 1.
      item = TOptionItem(TOptionKind::Switch, "复制", CopyCount > 0);
      break;
    case kOptionPlane:
      // Tracker option 1 is its drawing plane.
      Root.Tracer().GetOption(1, item);
      break;
    case kPromptFirst:
      // An empty item makes GetPrompt skip a point not yet placed.
      item = PointCount >= 1 ? TOptionItem(TOptionKind::PromptPoint, "第一点", &MirrorPoint1)
                             : TOptionItem();
      break;
    case kPromptSecond:
      item = PointCount >= 2 ? TOptionItem(TOptionKind::PromptPoint, "第二点", &MirrorPoint2)
                             : TOptionItem();
      break;
    case kPromptCurrent:
      item = CurrentPointItem();
      break;
    default:
      item = TOptionItem();
  }
}

void TMirrorTool::ToolSetOption(int index, const TOptionItem& item) {
  if (index == kOptionCopy) {
    if (const auto* on = std::get_if<bool>(&item.Value); item.Kind == TOptionKind::Switch && on)
      CopyCount = *on ? 1 : 0;
  } else if (index == kOptionPlane) {
    Root.Tracer().SetOption(1, item);
  }
}

std::string TMirrorTool::GetPrompt() const {
  static const char* const kNext[] = {"第一点", "第二点", "第三点"};
  // min(PointCount, 2) names the point to place next: first, second, then third for every later
  // state.
  std::string prompt = PromptHead(std::string("镜像面") + kNext[std::min(PointCount, 2)]);
  // The const_cast is needed because ToolGetOption is non-const; CurrentPointItem writes
  // shownCurrent_.
  auto* self = const_cast<TMirrorTool*>(this);
  for (int index : {kPromptFirst, kPromptSecond, kPromptCurrent}) {
    TOptionItem item;
    self->ToolGetOption(index, item);
    if (item.Kind != TOptionKind::None) prompt += FormatValueItem(item);
  }
  if (PointCount > 0) prompt += "<[Enter]确定>";
  return prompt;
}

}  // namespace tessane
