/*
 * Edits one region's triangulation. Click asks the selection manager for the hot object and passes
 * it to SetTarget, ChooseNode, DeleteSplitLine or ApplyLine. Each edit rewrites the target's
 * split-node pairs or outlines inside a command scope, then calls Refresh. The tool keeps raw
 * pointers to the target and the start node, so it listens to the document; Resync, ObjectLeaving
 * and DocumentCleared clear those pointers once the objects are gone. Split lines are not
 * pickable: SplitLineAt measures them in screen pixels, and SelectionNotify hides the target so
 * that a click near a split line reaches Click with no hot object.
 */
#include "tools/patch_tool.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/command_scope.h"
#include "document/host_contract.h"
#include "document/long_operation.h"
#include "geometry/planes.h"
#include "geometry/tolerance.h"
#include "platform/key_state.h"
#include "scene/collections.h"
#include "scene/preview_drawing.h"
#include "tools/selection_queries.h"

namespace tessane {

namespace {

constexpr int kOptionTarget = 1;
constexpr int kOptionStart = 2;
constexpr int kOptionHot = 3;
// The largest screen distance, in pixels, at which a split line counts as under the pointer;
// SplitLineAt needs a distance strictly below it.
constexpr float kSplitPixels = 4.0f;

bool IsOutlineOf(const TContourGL& region, const TLineGL& line) {
  return region.IndexOfLine(&line) >= 0;
}

// The plane of a region: its main outline's, or else the plane of its first face.
bool RegionPlane(const TContourGL& region, TPlane4f& plane) {
  if (region.LineCount() > 0 && region.Line(0)->GetPlane(plane)) return true;
  if (region.FaceCount() == 0) return false;
  // With no usable outline plane, the plane is taken from the first triangle, whose vertex indices
  // sit at IndexAt(0), IndexAt(1) and IndexAt(2).
  return PlaneFrom3Points(region.VertexPosition(std::size_t(region.IndexAt(0))),
                          region.VertexPosition(std::size_t(region.IndexAt(1))),
                          region.VertexPosition(std::size_t(region.IndexAt(2))), plane);
}

// Pixel distance from (x, y) to the segment a-b.
float PixelDistance(float x, float y, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float len2 = dx * dx + dy * dy;
  // t is the projection of the point onto the segment, as a fraction of its length; a zero-length
  // segment uses t = 0, so the distance is to a.
  float t = len2 > 0.0f ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0.0f;
  // Clamping makes points beyond either end measure to the nearer endpoint. For the segment
  // (0,0)-(10,0), the point (5,3) gives t = 0.5 and distance 3; the point (14,3) gives t = 1.4,
  // clamped to 1, and distance hypot(4,3) = 5.
  t = std::clamp(t, 0.0f, 1.0f);
  return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

}  // namespace

TTessTool::TTessTool(TRootGL& root) : TCaptureAbleTool(root) {
  // These three override-begin messages are matched by the end messages in the destructor, sent in
  // reverse order.
  SendHostMessage(HostMessage::NodesOverrideBegin);
  SendHostMessage(HostMessage::LinesOverrideBegin);
  SendHostMessage(HostMessage::MeshesOverrideBegin);
  // The listener registration lets ObjectLeaving and DocumentCleared reach the tool while it holds
  // raw object pointers; the destructor removes it.
  Root.AddListener(this);
  // The region chosen before the tool started is its target; the selection is let go.
  target_ = TakeRegion(Manager());
}

TTessTool::~TTessTool() {
  Root.RemoveListener(this);
  SendHostMessage(HostMessage::MeshesOverrideEnd);
  SendHostMessage(HostMessage::LinesOverrideEnd);
  SendHostMessage(HostMessage::NodesOverrideEnd);
}

// ---- options ----

void TTessTool::GetOption(int index, TOptionItem& item) {
  item = TOptionItem();
  switch (index) {
    case kOptionTarget:
      if (target_ != nullptr) {
        // The option item holds a pointer to this member rather than to a temporary, so the text
        // outlives the call; it is refreshed on every call.
        targetName_ = target_->NameText();
        item = TOptionItem(TOptionKind::ShortString, "目标", &targetName_);
      }
      break;
    case kOptionStart:
      if (startNode_ != nullptr) {
        startName_ = startNode_->NameText();
        item = TOptionItem(TOptionKind::ShortString, "起点", &startName_);
      }
      break;
    case kOptionHot:
      // A split line is named only when no object is hot, matching the rule MouseMove uses to set
      // hoverSplit_.
      if (hoverSplit_ >= 0 && Manager().HotObject() == nullptr) {
        hotName_ = "分割线";
        item = TOptionItem(TOptionKind::PromptCaption, hotName_, std::monostate{});
      } else if (const TPickAbleObject* hot = Manager().HotObject()) {
        hotName_ = hot->NameText();
        item = TOptionItem(TOptionKind::PromptCaption, hotName_, std::monostate{});
      }
      break;
    default:
      break;
  }
}

void TTessTool::SetOption(int index, const TOptionItem& item) {
  // Only a short string that carries a non-null string pointer can rename anything; other items
  // are ignored.
  if (item.Kind != TOptionKind::ShortString) return;
  const auto* text = std::get_if<std::string*>(&item.Value);
  if (text == nullptr || *text == nullptr) return;
  TPickAbleObject* named = index == kOptionTarget  ? static_cast<TPickAbleObject*>(target_)
                           : index == kOptionStart ? static_cast<TPickAbleObject*>(startNode_)
                                                   : nullptr;
  if (named == nullptr) return;
  // The rename happens inside a command scope, so it is one undo step.
  TCommandScope scope(Root, TLastCommand::ToolOperation);
  named->SetName(**text);
  Refresh();
}

std::string TTessTool::GetPrompt() const {
  const TPickAbleObject* hot = Manager().HotObject();
  std::string prompt;
  // The branches run in priority order: with no target, only a target can be picked; with a start
  // node, only its end. Otherwise the text follows the hot object's kind, and an outline's text
  // depends on whether Ctrl is held.
  if (target_ == nullptr) {
    prompt = "拾取目标";
  } else if (startNode_ != nullptr) {
    prompt = "拾取分割线终点";
  } else if (hot != nullptr && hot->Kind == okNode) {
    prompt = "拾取分割线起点";
  } else if (hot != nullptr && IsLineKind(hot->Kind)) {
    if (IsOutlineOf(*target_, static_cast<const TLineGL&>(*hot)))
      prompt = CtrlHeld() ? "设置主轮廓" : "分离轮廓";
    else
      prompt = "附加轮廓";
  } else if (hot != nullptr && hot->Kind == okRegion && hot != target_) {
    prompt = "更新目标";
  } else if (hot == nullptr && hoverSplit_ >= 0) {
    prompt = "删除分割线";
  } else {
    prompt = "拾取分割线/分割线起点/分离轮廓/附加轮廓/目标";
  }
  TOptionItem item;
  // GetOption is not const, so the const method casts the constness away in order to reuse the
  // hot-object caption.
  const_cast<TTessTool*>(this)->GetOption(kOptionHot, item);
  if (item.Kind != TOptionKind::None) prompt += FormatValueItem(item);
  return prompt;
}

// ---- events ----

void TTessTool::SelectionNotify(TSelectNotify& args) {
  // The list's last entry is treated as the hover candidate. When that is the target and a split
  // line lies near the last stored pointer position, the candidate is dropped, so HotObject is
  // null and the split line gets the click.
  if (args.Code == TSelectNotifyCode::Hovered && args.List != nullptr && target_ != nullptr &&
      !args.List->empty() && args.List->back() == target_ &&
      SplitLineAt(pointerX_, pointerY_) >= 0) {
    args.Candidate = nullptr;
    args.Replaced = true;
    return;
  }
  TCaptureAbleTool::SelectionNotify(args);
}

void TTessTool::MouseMove(int x, int y) {
  // The pointer is stored before Hover because SelectionNotify reads pointerX_ and pointerY_ while
  // the hover is resolved.
  pointerX_ = x;
  pointerY_ = y;
  Manager().Hover(x, y);
  TBaseTool::MouseMove(x, y);
  rubberEnd_ = Root.Tracer().Current();
  // A split line is highlighted only when no object is hot; the prompt is refreshed only when the
  // highlighted index changes.
  const std::ptrdiff_t split = Manager().HotObject() == nullptr ? SplitLineAt(x, y) : -1;
  if (split != hoverSplit_) {
    hoverSplit_ = split;
    RefreshFlags |= kRefreshPrompt;
    Changed();
  }
  // A redraw is requested on every move while the rubber band or a split highlight is shown.
  if (startNode_ != nullptr || hoverSplit_ >= 0) Root.RequestRedraw();
}

void TTessTool::Click(const TInputEvent& event) {
  pointerX_ = event.X;
  pointerY_ = event.Y;
  Manager().Hover(event.X, event.Y);
  // HoverNow makes the hot object current for this exact click position before the dispatch.
  Manager().HoverNow();
  TPickAbleObject* hot = Manager().HotObject();
  notice_.clear();
  // A region click works even with no target; nodes and plain lines need one. Ctrl is read from
  // the event's Shift bits and passed to ApplyLine.
  if (hot == nullptr) {
    const std::ptrdiff_t split = SplitLineAt(event.X, event.Y);
    if (split >= 0) DeleteSplitLine(static_cast<std::size_t>(split));
  } else if (hot->Kind == okRegion) {
    SetTarget(static_cast<TContourGL*>(hot));
  } else if (target_ != nullptr && hot->Kind == okNode) {
    ChooseNode(static_cast<TVertexGL&>(*hot));
  } else if (target_ != nullptr && IsPlainLineKind(hot->Kind)) {
    ApplyLine(static_cast<TLineGL&>(*hot), (event.Shift & kCtrlKey) != 0);
  }
  // The hover is cleared after every click, so the next move recomputes it against the edited
  // target.
  Manager().ClearHover();
  hoverSplit_ = -1;
  Refresh();
}

void TTessTool::Cancel() {
  // Each Cancel steps back one level: first the start node, then the target, and with neither set
  // it switches to the selection tool.
  if (startNode_ != nullptr) {
    startNode_ = nullptr;
  } else if (target_ != nullptr) {
    target_ = nullptr;
  } else {
    SendHostMessage(HostMessage::SelectionTool);
    return;
  }
  Refresh();
}

// ---- the edits ----

bool TTessTool::Refuse(std::string text) {
  notice_ = std::move(text);
  HostText() = notice_;
  SendHostMessage(HostMessage::Notice);
  // Returns false so that callers can write `return Refuse(...)` from their bool results.
  return false;
}

void TTessTool::SetTarget(TContourGL* region) {
  // A region without an owner collection is not taken as the target.
  target_ = region != nullptr && region->OwnerCollection() != nullptr ? region : nullptr;
  startNode_ = nullptr;
  hoverSplit_ = -1;
  Refresh();
}

bool TTessTool::ChooseNode(TVertexGL& node) {
  if (target_ == nullptr) return false;
  if (target_->IndexOfVertex(node) < 0) return Refuse("节点不在目标面域上");
  if (startNode_ == nullptr) {
    startNode_ = &node;
    Refresh();
    return true;
  }
  // The same node twice makes no split line.
  if (&node == startNode_) return false;
  TVertexList pairs = target_->SplitNodes();
  // SplitNodes is a flat list with pairs at even indices. A pair in either order counts as a
  // duplicate: with [A, B] stored, start B and then node A is refused, and the start node is
  // cleared.
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
    if ((pairs[i] == startNode_ && pairs[i + 1] == &node) ||
        (pairs[i] == &node && pairs[i + 1] == startNode_)) {
      startNode_ = nullptr;
      return Refuse("这条分割线已经存在");
    }
  pairs.push_back(startNode_);
  pairs.push_back(&node);
  {
    TCommandScope scope(Root, TLastCommand::ToolOperation);
    target_->SetSplitPairs(pairs);
  }
  startNode_ = nullptr;
  Refresh();
  return true;
}

bool TTessTool::DeleteSplitLine(std::size_t pair) {
  if (target_ == nullptr || pair >= target_->SplitPairCount()) return false;
  TVertexList pairs = target_->SplitNodes();
  // Pair k occupies elements 2k and 2k+1; deleting pair 1 from [A, B, C, D] leaves [A, B].
  pairs.erase(pairs.begin() + std::ptrdiff_t(2 * pair),
              pairs.begin() + std::ptrdiff_t(2 * pair + 2));
  {
    TCommandScope scope(Root, TLastCommand::ToolOperation);
    target_->SetSplitPairs(pairs);
  }
  Refresh();
  return true;
}

bool TTessTool::ApplyLine(TLineGL& line, bool ctrl) {
  if (target_ == nullptr) return false;
  if (IsOutlineOf(*target_, line)) {
    if (ctrl) {
      // Ctrl on the outline that is already main (index 0) is declined without a notice.
      if (target_->IndexOfLine(&line) == 0) return false;
      // The wait cursor while the region triangulates again (when the scope closes).
      const TLongOperation busy;
      TCommandScope scope(Root, TLastCommand::ToolOperation);
      target_->SetMainLine(line);
    } else {
      if (target_->LineCount() == 1) return Refuse("面域只有这一个轮廓, 不能分离");
      // The split lines touching the outline go with it.
      const TVertexList pairs = target_->SplitNodes();
      TVertexList kept;
      // A pair is kept only when neither of its nodes lies on the detached line. The pairs are
      // rewritten before RemoveLine, within the same undo step.
      for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
        if (line.IndexOfNode(pairs[i]) < 0 && line.IndexOfNode(pairs[i + 1]) < 0)
          kept.insert(kept.end(), {pairs[i], pairs[i + 1]});
      const TLongOperation busy;
      TCommandScope scope(Root, TLastCommand::ToolOperation);
      target_->SetSplitPairs(kept);
      target_->RemoveLine(line);
    }
    Refresh();
    return true;
  }
  // Attaching needs a closed line with at least three node slots.
  if (!line.IsClosedKind() || line.NodeSlots() < 3) return Refuse("只能附加闭合线作为轮廓");
  TPlane4f plane;
  if (!RegionPlane(*target_, plane)) return Refuse("目标面域没有确定的平面, 不能附加轮廓");
  for (std::size_t i = 0; i < line.NodeSlots(); ++i)
    if (!(std::fabs(PlaneEval(plane, line.NodePos(i))) < PickTolerance))
      return Refuse("轮廓不在目标面域的平面上, 不能附加");
  {
    const TLongOperation busy;
    TCommandScope scope(Root, TLastCommand::ToolOperation);
    target_->AttachLine(line);
  }
  Refresh();
  return true;
}

std::ptrdiff_t TTessTool::SplitLineAt(int x, int y) const {
  if (target_ == nullptr) return -1;
  const TCameraGL& camera = Root.Camera();
  std::ptrdiff_t best = -1;
  float bestDistance = kSplitPixels;
  for (std::size_t pair = 0; pair < target_->SplitPairCount(); ++pair) {
    float ax, ay, bx, by;
    // A pair with an endpoint the camera cannot project to the screen is skipped.
    if (!camera.WorldToScreen(target_->SplitNode(pair, 0)->Position(), ax, ay) ||
        !camera.WorldToScreen(target_->SplitNode(pair, 1)->Position(), bx, by))
      continue;
    const float d = PixelDistance(float(x), float(y), ax, ay, bx, by);
    // The strict comparison keeps the nearest pair; on a tie, the lower index wins.
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<std::ptrdiff_t>(pair);
    }
  }
  return best;
}

// ---- keeping up with the document ----

void TTessTool::Resync() {
  bool dropped = false;
  // Runs after undo, redo and before a full paint. It drops a target that has left the document,
  // and a start node that has left the document or is no longer a vertex of the target.
  if (target_ != nullptr && target_->OwnerCollection() == nullptr) {
    target_ = nullptr;
    dropped = true;
  }
  if (startNode_ != nullptr && (target_ == nullptr || startNode_->OwnerCollection() == nullptr ||
                                target_->IndexOfVertex(*startNode_) < 0)) {
    startNode_ = nullptr;
    dropped = true;
  }
  // A highlighted index beyond the current pair count, after an undo for example, is reset.
  if (target_ == nullptr || hoverSplit_ >= std::ptrdiff_t(target_->SplitPairCount()))
    hoverSplit_ = -1;
  // A refresh is requested only when a pointer was dropped.
  if (dropped) Refresh();
}

void TTessTool::ObjectLeaving(TPickAbleObject& object) {
  // Losing the target also clears the start node and the highlight, since both refer to the
  // target.
  if (&object == target_) {
    target_ = nullptr;
    startNode_ = nullptr;
    hoverSplit_ = -1;
  }
  if (&object == startNode_) startNode_ = nullptr;
}

void TTessTool::DocumentCleared() {
  target_ = nullptr;
  startNode_ = nullptr;
  hoverSplit_ = -1;
}

void TTessTool::Refresh() {
  // Every refresh flag is raised, so the prompt and the options are rebuilt along with the redraw.
  RefreshFlags |= kRefreshAll;
  Changed();
  Root.RequestRedraw();
}

void TTessTool::PaintFeedback() {
  if (target_ == nullptr) return;
  const TSceneDrawSettings& colours = Root.DrawSettings();
  for (std::size_t f = 0; f < target_->FaceCount(); ++f)
    for (std::size_t k = 0; k < 3; ++k) {
      // Faces are index triples: face f uses entries 3f to 3f+2, and (k + 1) % 3 closes the
      // triangle, so face 2 draws 6-7, 7-8 and 8-6.
      const TV3f a = target_->VertexPosition(std::size_t(target_->IndexAt(f * 3 + k)));
      const TV3f b = target_->VertexPosition(std::size_t(target_->IndexAt(f * 3 + (k + 1) % 3)));
      DrawPreviewSegment(a, b, colours.LinesTransforming, kRubberBandPattern);
    }
  for (std::size_t pair = 0; pair < target_->SplitPairCount(); ++pair) {
    const TV3f points[] = {target_->SplitNode(pair, 0)->Position(),
                           target_->SplitNode(pair, 1)->Position()};
    // Split lines 2 pixels wide, the one under the pointer 3 in the pickable colour.
    const bool hovered = std::ptrdiff_t(pair) == hoverSplit_;
    DrawPreviewStrip(points, hovered ? colours.Pickable : colours.Snapped, hovered ? 3.0f : 2.0f);
  }
  if (startNode_ != nullptr) {
    // The rubber band runs from the start node to the tracer point that MouseMove last stored.
    const TV3f rubber[] = {startNode_->Position(), rubberEnd_};
    DrawPreviewStrip(rubber, colours.LinesTransforming);
  }
}

}  // namespace tessane
