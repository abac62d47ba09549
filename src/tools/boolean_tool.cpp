/*
 * Runs the two-pick boolean tool. The constructor may take a selected closed outline as A. Hover
 * candidates are filtered so that only a closed outline can become A, and only a line the engine
 * reports as crossing A can become B. A click on B runs Combine, which hands the engine's answer
 * to ApplyBoolStep inside one command scope, removes B and makes the last new line the next A, so
 * operations can chain. targetA_ is the shared state: undo, redo, a repaint that finds A gone, an
 * object leaving and a cleared document all drop it.
 */
#include "tools/boolean_tool.h"

#include <vector>

#include "document/host_contract.h"
#include "scene/app_options.h"
#include "scene/preview_drawing.h"
#include "scene/scene_drawing.h"
#include "tools/bool_results.h"

namespace tessane {

namespace {

// Option indices as the property bar asks for them; kPromptHot lies past anything OptionCount
// reports, so it only feeds the prompt.
constexpr int kOptionMethod = 1;
constexpr int kOptionTarget = 2;
constexpr int kPromptHot = 3;

// Keeps the low seven bits of the stored method; 1 to 4 map numerically onto TBoolOperation, and
// anything else, 0 included, falls back to Union.
TBoolOperation MethodOperation() {
  const std::uint8_t m = AppOptions().BooleanOperation & 0x7F;
  return m >= 1 && m <= 4 ? static_cast<TBoolOperation>(m) : TBoolOperation::Union;
}

// Open and closed plain lines alike; callers exclude open lines where A, or a non-cut B, is
// wanted.
bool IsOutline(const TPickAbleObject& o) { return IsPlainLineKind(o.Kind); }

}  // namespace

// Tolerances in the model: the same drawing gives the same answer at any zoom.
TBoolTool::TBoolTool(TRootGL& root) : TSelectAbleTool(root), engine_(kInitialPickTolerance) {
  SendHostMessage(HostMessage::LinesOverrideBegin);  // lines stay shown while the tool lives
  Root.AddListener(this);
  // A selected closed outline is taken as A; the selection is let go either way.
  const TModeGLList& selection = Root.Selection();
  // Scanned from the end, so the last selected object that qualifies wins; it must be wholly
  // selected, closed and ungrouped.
  for (std::size_t i = selection.size(); i-- > 0;) {
    TPickAbleObject* o = selection[i];
    if (IsOutline(*o) && o->Kind != okOpenLine && (o->SelMode & smWhole) != 0 && !o->IsGrouped()) {
      targetA_ = static_cast<TLineGL*>(o);
      break;
    }
  }
  if (!selection.empty()) Root.ClearSelection();
}

// Undoes the constructor's listener and lines override.
TBoolTool::~TBoolTool() {
  Root.RemoveListener(this);
  SendHostMessage(HostMessage::LinesOverrideEnd);
}

// ---- options ----

void TBoolTool::GetOption(int index, TOptionItem& item) {
  switch (index) {
    case kOptionMethod:
      item =
          TOptionItem(TOptionKind::List, "方法", TListIndex{AppOptions().BooleanOperation & 0x7F});
      break;
    case kOptionTarget:
      // The name is re-read on each call because the item keeps a pointer to nameA_.
      if (targetA_ != nullptr) {
        nameA_ = targetA_->NameText();
        item = TOptionItem(TOptionKind::ShortString, "目标A", &nameA_);
      } else {
        item = TOptionItem();
      }
      break;
    case kPromptHot: {
      TPickAbleObject* hot = Manager().HotObject();
      if (hot != nullptr) {
        hotName_ = hot->NameText();
        item = TOptionItem(TOptionKind::PromptCaption, hotName_, std::monostate{});
      } else {
        item = TOptionItem();
      }
      break;
    }
    default:
      item = TOptionItem();
  }
}

void TBoolTool::SetOption(int index, const TOptionItem& item) {
  // Only the method can be set. A list number outside 1..4 is ignored, and a change refreshes
  // everything because Candidate's test for B depends on the method.
  if (index != kOptionMethod) return;
  if (const auto* n = std::get_if<TListIndex>(&item.Value);
      item.Kind == TOptionKind::List && n != nullptr && n->Number >= 1 && n->Number <= 4) {
    AppOptions().BooleanOperation = static_cast<std::uint8_t>(n->Number);
    RefreshFlags |= kRefreshAll;
    Changed();
  }
}

std::string TBoolTool::GetOptionItems(int index) const {
  if (index != kOptionMethod) return {};
  // Four NUL-separated entries, numbered from 1 in this order to match what SetOption accepts.
  return std::string("并集") + '\0' + "差集" + '\0' + "交集" + '\0' + "切割";
}

std::string TBoolTool::GetPrompt() const {
  // GetOption is non-const only because it caches hotName_, hence the cast.
  std::string prompt = targetA_ == nullptr ? "拾取目标A" : "拾取目标B";
  TOptionItem item;
  const_cast<TBoolTool*>(this)->GetOption(kPromptHot, item);
  if (item.Kind != TOptionKind::None) prompt += FormatValueItem(item);
  return prompt;
}

// ---- events ----

void TBoolTool::MouseMove(int x, int y) { Manager().Hover(x, y); }

// Hovered objects are tried in list order. With no A, the first outline decides: a closed one is
// returned, an open one yields null even if closed outlines follow it. With A held, each other
// outline is test-crossed by loading the engine's operands and clearing them again, so the engine
// holds no operands between hovers.
TPickAbleObject* TBoolTool::Candidate(const TGLObjectList& hovered) {
  for (TPickAbleObject* o : hovered) {
    if (!IsOutline(*o)) continue;
    if (targetA_ == nullptr) return o->Kind == okOpenLine ? nullptr : o;
    if (o == targetA_) continue;
    const TBoolOperation operation = MethodOperation();
    if (o->Kind == okOpenLine && operation != TBoolOperation::Cut) continue;
    engine_.Operation = operation;
    engine_.SetA(targetA_);
    engine_.SetB(static_cast<TLineGL*>(o));
    const bool crosses = engine_.Crosses();
    engine_.ClearOperands();
    if (crosses) return o;
  }
  return nullptr;
}

void TBoolTool::SelectionNotify(TSelectNotify& args) {
  if (args.Code == TSelectNotifyCode::Hovered && args.List != nullptr) {
    args.Candidate = Candidate(*args.List);
    args.Replaced = true;
    return;
  }
  TSelectAbleTool::SelectionNotify(args);
}

void TBoolTool::Click(const TInputEvent& event) {
  // The object under the pointer now, not after the hover delay.
  Manager().Hover(event.X, event.Y);
  Manager().HoverNow();
  auto* hot = static_cast<TLineGL*>(Manager().HotObject());
  if (hot == nullptr) return;
  if (targetA_ == nullptr) {
    targetA_ = hot;
    Manager().ClearHover();
  } else {
    Combine(*hot);
  }
  RefreshFlags |= kRefreshAll;
  Changed();
  Root.RequestRedraw();
}

// Loading operands, the step and clearing them all happen inside one command scope, so the step is
// one undo entry. If the engine did not accept either operand, result stays Failed and the notice
// reports that.
bool TBoolTool::Combine(TLineGL& b) {
  if (targetA_ == nullptr || &b == targetA_) return false;
  TCommandScope operation(Root, TLastCommand::ToolOperation);
  engine_.Operation = MethodOperation();
  engine_.SetA(targetA_);
  engine_.SetB(&b);
  std::vector<TLineGL*> made;
  TBoolStep result = TBoolStep::Failed;
  if (engine_.HasA() && engine_.HasB()) result = ApplyBoolStep(Root, engine_, *targetA_, made);
  engine_.ClearOperands();
  if (result != TBoolStep::Replaced) {
    // A and B stay as they were; A stays picked.
    HostText() = BoolStepNotice(result);
    SendHostMessage(HostMessage::Notice);
    return false;
  }
  Manager().ClearHover();
  // B is removed only while it still belongs to a collection.
  if (b.OwnerCollection() != nullptr) Root.Lines().Remove(b);
  // made is never empty when the step is Replaced, so back() is valid; it is the line made last,
  // which answers the engine's first outline.
  targetA_ = made.back();
  return true;
}

// Escape first drops A; with no A, it asks the host for the selection tool.
void TBoolTool::Cancel() {
  if (targetA_ != nullptr) {
    DropA();
    return;
  }
  SendHostMessage(HostMessage::SelectionTool);
}

void TBoolTool::DropA() {
  targetA_ = nullptr;
  RefreshFlags |= kRefreshAll;
  Changed();
  Root.RequestRedraw();
}

void TBoolTool::AfterUndo() { DropA(); }
void TBoolTool::AfterRedo() { DropA(); }

void TBoolTool::BeforeFullPaint() {
  // An A that has left the document by other means is dropped, with a full refresh, before
  // painting.
  if (targetA_ != nullptr && targetA_->OwnerCollection() == nullptr) DropA();
}

void TBoolTool::ObjectLeaving(TPickAbleObject& object) {
  // Only the pointer is cleared here, without DropA's refresh.
  if (&object == targetA_) targetA_ = nullptr;
}

void TBoolTool::DocumentCleared() { targetA_ = nullptr; }

void TBoolTool::PaintFeedback() {
  // Fewer than two nodes draw nothing; a closed kind repeats its first point so the strip closes.
  if (targetA_ == nullptr || targetA_->NodeCount() < 2) return;
  std::vector<TV3f> points;
  points.reserve(targetA_->NodeCount() + 1);
  for (const TVertexGL* n : targetA_->Nodes()) points.push_back(n->Position());
  if (targetA_->IsClosedKind()) points.push_back(points.front());
  DrawPreviewStrip(points, Root.DrawSettings().Assist);
}

}  // namespace tessane
