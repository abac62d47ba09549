/*
 * Moves the ends of open lines out to a chosen boundary, either by clicking a line or by fencing
 * several. EndsOf does the geometry: each end follows its last segment outward and asks the
 * boundary where that ray meets it. Candidate, ApplyAt and FinishFence all go through EndsOf, so
 * hovering, clicking and fencing accept the same lines. The boundary's name and the extend method
 * are shown as options, and the method is stored in the application options, so it carries over
 * between uses of the tool.
 */
#include "tools/extend_tool.h"

#include "document/command_step.h"
#include "scene/app_options.h"
#include "scene/lines.h"
#include "scene/meshes.h"

namespace tessane {

namespace {

// Option indices start at 1. The method item exists only when the boundary is a line.
constexpr int kOptionBoundary = 1;
constexpr int kOptionMethod = 2;

// Method 1 is the list's second entry, "延长边界": with it, the segments of a line boundary count as
// infinite lines.
bool InfiniteBoundary() { return AppOptions().ExtendMethod == 1; }

}  // namespace

TExtendTool::TExtendTool(TRootGL& root) : TBoundaryTool(root) {}

int TExtendTool::OptionCount() const {
  // There are no options before a boundary is chosen. A mesh or other non-line boundary shows only
  // its name.
  if (BoundaryObject() == nullptr) return 0;
  return Boundary().IsLine() ? 2 : 1;
}

void TExtendTool::GetOption(int index, TOptionItem& item) {
  item = TOptionItem();
  if (BoundaryObject() == nullptr) return;
  if (index == kOptionBoundary) {
    boundaryName_ = BoundaryObject()->NameText();
    item = TOptionItem(TOptionKind::ShortString, "边界", &boundaryName_);
  } else if (index == kOptionMethod && Boundary().IsLine()) {
    // The stored method is 0-based and the list is 1-based, so a stored 0 shows as entry 1.
    item = TOptionItem(TOptionKind::List, "方法", TListIndex{AppOptions().ExtendMethod + 1});
  }
}

void TExtendTool::SetOption(int index, const TOptionItem& item) {
  if (BoundaryObject() == nullptr) return;
  if (index == kOptionBoundary && item.Kind == TOptionKind::ShortString) {
    if (const auto* text = std::get_if<std::string*>(&item.Value);
        text != nullptr && *text != nullptr)
      BoundaryObject()->SetName(**text);
  } else if (index == kOptionMethod && item.Kind == TOptionKind::List) {
    if (const auto* n = std::get_if<TListIndex>(&item.Value);
        n != nullptr && (n->Number == 1 || n->Number == 2)) {
      // Only list entries 1 and 2 are accepted. They are stored back as 0 or 1.
      AppOptions().ExtendMethod = static_cast<std::uint8_t>(n->Number - 1);
      RefreshFlags |= kRefreshAll;
      Changed();
    }
  }
}

std::string TExtendTool::GetOptionItems(int index) const {
  if (index != kOptionMethod) return {};
  return std::string("仅限边界") + '\0' + "延长边界";
}

TExtendTool::TEnds TExtendTool::EndsOf(const TLineGL& line) const {
  TEnds ends;
  const std::size_t n = line.NodeSlots();
  // Closed kinds, lines with fewer than two node slots, and the boundary line itself get no ends.
  if (line.Kind != okOpenLine || n < 2 || &line == BoundaryObject()) return ends;
  // A line that outlines the mesh boundary lies on it.
  if (Boundary().IsMesh() &&
      static_cast<const TMeshGL*>(Boundary().Object())->IndexOfLine(&line) >= 0)
    return ends;
  const bool infinite = InfiniteBoundary();
  // The start end extends along node 1 → node 0, and the end extends along node n-2 → node n-1.
  // Each end therefore carries on in the direction of its own last segment.
  ends.StartCanExtend = Boundary().Extension(line.NodePos(1), line.NodePos(0), Root.Camera(),
                                             infinite, ends.StartPoint);
  ends.EndCanExtend = Boundary().Extension(line.NodePos(n - 2), line.NodePos(n - 1), Root.Camera(),
                                           infinite, ends.EndPoint);
  return ends;
}

TPickAbleObject* TExtendTool::Candidate(const TGLObjectList& hovered) const {
  if (BoundaryObject() == nullptr) return TBoundaryTool::Candidate(hovered);
  // The hovered list is scanned from its back. The last open, ungrouped line with at least one
  // reachable end wins.
  for (std::size_t i = hovered.size(); i-- > 0;) {
    TPickAbleObject* o = hovered[i];
    if (o->Kind == okOpenLine && !o->IsGrouped() && EndsOf(static_cast<TLineGL&>(*o)).Any())
      return o;
  }
  return nullptr;
}

bool TExtendTool::ExtendLine(TLineGL& line) {
  const TEnds ends = EndsOf(line);
  if (!ends.Any()) return false;
  if (ends.StartCanExtend) line.FirstNode()->SetPosition(ends.StartPoint);
  if (ends.EndCanExtend) line.LastNode()->SetPosition(ends.EndPoint);
  return true;
}

bool TExtendTool::ApplyAt(TLineGL& line, double x, double y) {
  (void)x;
  (void)y;
  // A line that cannot be extended gets a notice saying why: either it is open but its ends reach
  // nothing, or it is not an open line at all.
  if (!EndsOf(line).Any()) {
    SetNotice(line.Kind == okOpenLine ? "目标的端点延伸不到边界" : "只能延伸开放的线");
    return false;
  }
  bool done = false;
  // The move runs as one command step. The result is true only when the step ran and an end
  // actually moved.
  const bool ok =
      RunCommandStep(Root, TLastCommand::ToolOperation, [&] { done = ExtendLine(line); });
  return ok && done;
}

void TExtendTool::FinishFence() {
  if (!Fencing()) return;
  const std::vector<TFenceHit> hits = FenceHits();
  bool any = false;
  // All fenced lines are extended inside a single command step. Hits that are not open lines are
  // skipped.
  RunCommandStep(Root, TLastCommand::ToolOperation, [&] {
    for (const TFenceHit& hit : hits)
      if (hit.Line->Kind == okOpenLine && ExtendLine(*hit.Line)) any = true;
  });
  if (!any) SetNotice("栏选没有延伸任何线条");
  // The fence is cleared whether or not any line moved.
  ClearFence();
}

}  // namespace tessane
