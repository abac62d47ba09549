/*
 * Builds or edits a sweep by picking objects. A plain line with at least two node slots becomes
 * the path, and another plain line then builds a sweep along that path and becomes the target.
 * Another sweep becomes the target, and a node of the target's profile becomes that profile's
 * start node. The select manager's hover notices pass through SelectionNotify, so Candidate
 * decides what can be hot, and Click applies the hot object. target_ and path_ are raw pointers
 * cleared by the listener callbacks and DropGone. The options and prompt show their names and the
 * hot object's name.
 */
#include "tools/sweep_tool.h"

#include <vector>

#include "document/command_scope.h"
#include "document/host_contract.h"
#include "scene/collections.h"
#include "scene/preview_drawing.h"
#include "tools/selection_queries.h"

namespace tessane {

namespace {

constexpr int kOptionFirst = 1;
constexpr int kOptionSecond = 2;
constexpr int kOptionHot = 3;

// Closed lines repeat their first point, so the strip includes the closing segment; fewer than two
// points draws nothing.
void DrawLine(const TLineGL& line, TColourRGB colour) {
  std::vector<TV3f> points;
  for (const TVertexGL* n : line.Nodes()) points.push_back(n->Position());
  if (line.IsClosedKind() && !points.empty()) points.push_back(points.front());
  if (points.size() >= 2) DrawPreviewStrip(points, colour);
}

}  // namespace

TLoftTool::TLoftTool(TRootGL& root) : TCaptureAbleTool(root) {
  // The destructor ends these overrides in reverse order.
  SendHostMessage(HostMessage::NodesOverrideBegin);
  SendHostMessage(HostMessage::LinesOverrideBegin);
  SendHostMessage(HostMessage::MeshesOverrideBegin);
  Root.AddListener(this);
  // The sweep chosen before the tool started is its target; the selection is let go.
  target_ = TakeSweep(Manager());
}

TLoftTool::~TLoftTool() {
  Root.RemoveListener(this);
  SendHostMessage(HostMessage::MeshesOverrideEnd);
  SendHostMessage(HostMessage::LinesOverrideEnd);
  SendHostMessage(HostMessage::NodesOverrideEnd);
}

// ---- options ----

int TLoftTool::OptionCount() const {
  // The count rises by one for each of target_, path_ and HasHot.
  return (target_ != nullptr ? 1 : 0) + (path_ != nullptr ? 1 : 0) + (HasHot ? 1 : 0);
}

void TLoftTool::GetOption(int index, TOptionItem& item) {
  item = TOptionItem();
  TPickAbleObject* hot = Manager().HotObject();
  // Slots fill in order target, path, hot, so the hot caption sits at named + 1. With only a path,
  // the path is option 1 and the caption option 2.
  const int named = (target_ != nullptr ? 1 : 0) + (path_ != nullptr ? 1 : 0);
  if (index == kOptionFirst && named > 0) {
    firstName_ = target_ != nullptr ? target_->NameText() : path_->NameText();
    // The item refers to firstName_, a member, so the name outlives this call. It shows the target
    // when there is one, else the path.
    item = TOptionItem(TOptionKind::ShortString, target_ != nullptr ? "目标" : "路径", &firstName_);
    return;
  }
  if (index == kOptionSecond && named == 2) {
    secondName_ = path_->NameText();
    item = TOptionItem(TOptionKind::ShortString, "路径", &secondName_);
    return;
  }
  if (index == named + 1 && index <= kOptionHot && hot != nullptr) {
    hotName_ = hot->NameText();
    item = TOptionItem(TOptionKind::PromptCaption, hotName_, std::monostate{});
  }
}

void TLoftTool::SetOption(int index, const TOptionItem& item) {
  // Only the first slot is editable. It renames the target, or the path when there is no target,
  // as one undo step.
  if (index != kOptionFirst || item.Kind != TOptionKind::ShortString) return;
  const auto* text = std::get_if<std::string*>(&item.Value);
  if (text == nullptr || *text == nullptr) return;
  TPickAbleObject* named = target_ != nullptr ? static_cast<TPickAbleObject*>(target_) : path_;
  if (named == nullptr) return;
  TCommandScope scope(Root, TLastCommand::ToolOperation);
  named->SetName(**text);
  Refresh();
}

std::string TLoftTool::GetPrompt() const {
  const TPickAbleObject* hot = Manager().HotObject();
  const bool hotLine = hot != nullptr && IsLineKind(hot->Kind);
  std::string prompt;
  if (target_ != nullptr) {
    if (hot == nullptr)
      prompt = "拾取目标/路径/对齐点";
    else if (hotLine)
      prompt = path_ != nullptr ? "拾取轮廓" : "拾取路径";
    else if (hot->Kind == okNode)
      prompt = "拾取对齐点";
    else
      prompt = "拾取目标";
  } else if (hot != nullptr && !hotLine) {
    prompt = "拾取目标";
  } else if (hotLine) {
    prompt = path_ != nullptr ? "拾取轮廓" : "拾取路径";
  } else {
    prompt = path_ != nullptr ? "拾取轮廓" : "拾取目标/路径";
  }
  // The hot object's name is appended in angle brackets.
  if (hot != nullptr) {
    prompt += '<';
    prompt += hot->NameText();
    prompt += '>';
  }
  return prompt;
}

// ---- events ----

void TLoftTool::MouseMove(int x, int y) { Manager().Hover(x, y); }

bool TLoftTool::OnTargetProfile(const TPickAbleObject& object) const {
  if (target_ == nullptr || object.Kind != okNode || target_->Profile() == nullptr) return false;
  const TLineGL& profile = *target_->Profile();
  // IndexOfNode gives a value below 0 for nodes not on the profile; the node at index 0 is also
  // excluded.
  const std::ptrdiff_t at = profile.IndexOfNode(static_cast<const TVertexGL*>(&object));
  return at > 0;
}

TPickAbleObject* TLoftTool::Candidate(const TGLObjectList& hovered) const {
  if (target_ != nullptr) {
    // The last node of the target's profile (not its first) or sweep other than the target;
    // a line-type object picks a path as without a target.
    for (auto it = hovered.rbegin(); it != hovered.rend(); ++it)
      if (OnTargetProfile(**it) || ((*it)->Kind == okSweep && *it != target_)) return *it;
  }
  // With a path chosen, the first plain line in hover order other than the path is the candidate.
  // Without one, nothing is hot.
  if (path_ != nullptr) {
    for (TPickAbleObject* o : hovered)
      if (IsPlainLineKind(o->Kind) && o != path_) return o;
    return nullptr;
  }
  // With neither set, the last hovered sweep or plain line wins.
  for (auto it = hovered.rbegin(); it != hovered.rend(); ++it)
    if ((*it)->Kind == okSweep || IsPlainLineKind((*it)->Kind)) return *it;
  return nullptr;
}

void TLoftTool::SelectionNotify(TSelectNotify& args) {
  // For hover notices the tool picks the candidate itself and marks the notice replaced; other
  // notices go to the base class.
  if (args.Code == TSelectNotifyCode::Hovered && args.List != nullptr) {
    args.Candidate = Candidate(*args.List);
    args.Replaced = true;
    return;
  }
  TCaptureAbleTool::SelectionNotify(args);
}

void TLoftTool::Click(const TInputEvent& event) {
  // The object under the pointer now, not after the hover delay.
  Manager().Hover(event.X, event.Y);
  Manager().HoverNow();
  TPickAbleObject* hot = Manager().HotObject();
  if (hot == nullptr) return;
  Apply(*hot);
  // The hover is cleared so the next move picks afresh after the state change.
  Manager().ClearHover();
}

bool TLoftTool::Apply(TPickAbleObject& object) {
  // Cases are tried in order, so a line click with a path chosen builds a sweep instead of
  // replacing the path.
  if (object.Kind == okSweep && &object != target_) {
    target_ = static_cast<TLoftGL*>(&object);
    path_ = nullptr;
  } else if (OnTargetProfile(object)) {
    TCommandScope scope(Root, TLastCommand::ToolOperation);
    target_->Profile()->SetStartNode(static_cast<TVertexGL*>(&object));
  } else if (IsPlainLineKind(object.Kind) && path_ != nullptr && &object != path_) {
    auto& profile = static_cast<TLineGL&>(object);
    std::unique_ptr<TLoftGL> sweep = BuildSweep(*path_, profile);
    // A failed BuildSweep refuses the pick before any undo step is opened.
    if (!sweep) return false;
    TCommandScope scope(Root, TLastCommand::ToolOperation);
    // The new sweep becomes the target and the path is let go, so the next line starts a new path.
    target_ = static_cast<TLoftGL*>(Root.Meshes().Add(std::move(sweep)));
    path_ = nullptr;
  } else if (IsPlainLineKind(object.Kind) && static_cast<TLineGL&>(object).NodeSlots() >= 2) {
    path_ = static_cast<TLineGL*>(&object);
  } else {
    return false;
  }
  Refresh();
  return true;
}

void TLoftTool::Cancel() {
  // Cancel steps back one level: the target first, then the path. With neither set, it asks for
  // the selection tool.
  if (target_ != nullptr) {
    target_ = nullptr;
  } else if (path_ != nullptr) {
    path_ = nullptr;
  } else {
    SendHostMessage(HostMessage::SelectionTool);
    return;
  }
  Refresh();
}

void TLoftTool::Refresh() {
  RefreshFlags |= kRefreshAll;
  Changed();
  Root.RequestRedraw();
}

void TLoftTool::DropGone() {
  bool dropped = false;
  // The target goes when it has left its collection or is degenerate, the path only when it has
  // left. A single refresh covers both.
  if (target_ != nullptr && (target_->OwnerCollection() == nullptr || target_->IsDegenerate())) {
    target_ = nullptr;
    dropped = true;
  }
  if (path_ != nullptr && path_->OwnerCollection() == nullptr) {
    path_ = nullptr;
    dropped = true;
  }
  if (dropped) Refresh();
}

void TLoftTool::ObjectLeaving(TPickAbleObject& object) {
  if (&object == target_) target_ = nullptr;
  if (&object == path_) path_ = nullptr;
}

void TLoftTool::DocumentCleared() {
  target_ = nullptr;
  path_ = nullptr;
}

void TLoftTool::PaintFeedback() {
  const TColourRGB assist = Root.DrawSettings().Assist;
  if (path_ != nullptr) DrawLine(*path_, assist);
  if (target_ != nullptr) {
    if (target_->Path() != nullptr) DrawLine(*target_->Path(), assist);
    if (target_->Profile() != nullptr) {
      DrawLine(*target_->Profile(), assist);
      // The profile's node 0 is marked with a point of size 5.
      DrawPreviewPoint(target_->Profile()->NodePos(0), assist, 5.0f);
    }
  }
}

}  // namespace tessane
