/*
 * Moves the selection, or places copies of it, by the step from a base point to a second point.
 * The first click or typed point sets BasePoint and the tracker's base. Each later move rebuilds
 * Matrix as a pure translation through Preview. A second click, a typed point or a typed distance
 * previews and applies in one step. Enter with a base point applies with invert, so copies and
 * moving in place change places. Options give the copy count and three tracker options, while
 * indices 6 and 7 serve only the prompt.
 */
#include "tools/move_tool.h"

#include "document/root.h"
#include "geometry/text_forms.h"

namespace tessane {

namespace {

constexpr int kOptionCopies = 1;
constexpr int kFirstTrackerOption = 2;  // 2..4: plane, direction or angle, distance
// Index 5 is the empty slot counted by ToolOptionCount; 6 and 7 lie past that count and are read
// only by GetPrompt.
constexpr int kPromptBase = 6;
constexpr int kPromptCurrent = 7;

}  // namespace

TMoveTool::TMoveTool(TRootGL& root) : TModifyTool(root, TTransformKind::Move) {}

void TMoveTool::ToolGetOption(int index, TOptionItem& item) {
  switch (index) {
    case kOptionCopies:
      item = CopyCountItem();
      break;
    case kFirstTrackerOption:
    case kFirstTrackerOption + 1:
    case kFirstTrackerOption + 2:
      // Outer indices 2 to 4 map to tracker options 1 to 3.
      Root.Tracer().GetOption(index - kFirstTrackerOption + 1, item);
      break;
    case kPromptBase:
      item = BasePicked ? TOptionItem(TOptionKind::PromptPoint, "基点", &BasePoint) : TOptionItem();
      break;
    case kPromptCurrent:
      item = CurrentPointItem();
      break;
    default:
      item = TOptionItem();
  }
}

void TMoveTool::ToolSetOption(int index, const TOptionItem& item) {
  if (index == kOptionCopies)
    ApplyCopyCountItem(item);
  else if (index >= kFirstTrackerOption && index < kFirstTrackerOption + 3)
    Root.Tracer().SetOption(index - kFirstTrackerOption + 1, item);
}

std::string TMoveTool::GetPrompt() const {
  std::string prompt = PromptHead(BasePicked ? "下一点" : "基点");
  auto* self = const_cast<TMoveTool*>(this);
  for (int index : {kPromptBase, kPromptCurrent}) {
    TOptionItem item;
    self->ToolGetOption(index, item);
    if (item.Kind != TOptionKind::None) prompt += FormatValueItem(item);
  }
  return prompt;
}

std::optional<TV3f> TMoveTool::LastPoint() const {
  if (!BasePicked) return std::nullopt;
  return BasePoint;
}

void TMoveTool::Preview(const TV3f& to) {
  Matrix = TM44f::Identity();
  // Worked example: the translation goes in row 3. Base (1,2,0) to (4,2,0) sets m[3] to (3,0,0).
  Matrix.m[3][0] = to.x - BasePoint.x;
  Matrix.m[3][1] = to.y - BasePoint.y;
  Matrix.m[3][2] = to.z - BasePoint.z;
  Previewing = true;
}

void TMoveTool::Click(const TInputEvent& event) {
  (void)event;
  const TBaseTracer& tracer = Root.Tracer();
  if (!tracer.Valid() || Manager().Selection().empty()) return;
  if (!BasePicked) {
    BasePoint = tracer.Current();
    BasePicked = true;
    SetTrackerBase(BasePoint);
    RefreshFlags = kRefreshAll;
    Changed();
    return;
  }
  Preview(tracer.Current());
  Apply();
}

void TMoveTool::MouseMove(int x, int y) {
  // The tracker base may have been moved elsewhere, so each move puts it back on BasePoint before
  // tracking.
  if (BasePicked) SetTrackerBase(BasePoint);
  TModifyTool::MouseMove(x, y);
  if (!BasePicked || !Root.Tracer().Valid()) return;
  Preview(Root.Tracer().Current());
  Repaint();
}

void TMoveTool::ValueText(const std::string& text) {
  if (text.empty()) {
    // Enter applies with invert once the base is placed; before that, it acts as a click at the
    // tracker's current point.
    if (Ready())
      Apply(true);
    else
      Click(TInputEvent{});
    return;
  }
  if (!BasePicked) {
    // A typed point places the base point.
    if (const std::optional<TV3f> v = ParsePoint(text)) {
      SetCurrent(*v * 0.001f);
      SetPicked(true);
      Click(TInputEvent{});
    }
    return;
  }
  // A bare number is a distance from BasePoint, or from the tracker's base, along the tracked
  // direction.
  const std::optional<TV3f> p = PointFromText(text, BasePoint);
  if (!p) return;  // a distance without a tracked direction
  SetCurrent(*p);
  Preview(*p);
  Apply();
}

void TMoveTool::Cancel() {
  if (SelectRect().Active() || !BasePicked) {
    CancelWithNoPoint();
    return;
  }
  TBaseTracer& tracer = Root.Tracer();
  // The first Cancel restores the tracker base; only a second one drops the base point.
  if (tracer.HasBase() && !(tracer.Base() == BasePoint)) {
    tracer.SetBase(BasePoint);
    return;
  }
  BasePicked = false;
  SetPicked(false);
  tracer.SetHasBase(false);
  Matrix = TM44f::Identity();
  Previewing = false;
  Manager().SetHot(nullptr);
  RefreshFlags = kRefreshAll;
  Changed();
  Repaint();
}

}  // namespace tessane
