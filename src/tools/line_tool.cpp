/*
 * Builds lines in the document from the tracker's current point, one node per placed point. The
 * first point is only remembered. The second either creates a two-node line or adds a node to an
 * existing open line picked at one of its ends, and later points add nodes. With connect on, a
 * click on a target's end joins, extends or closes instead of adding a point. pointCount_,
 * lastPoint_, drawLine_, insertAtStart_ and continuesTarget_ hold the drawing state: Finish resets
 * them, undo and redo rebuild them from the document's last line, and the listener callbacks clear
 * pointers to lines that leave.
 */
#include "tools/line_tool.h"

#include "document/host_contract.h"
#include "document/root.h"
#include "scene/app_options.h"
#include "scene/preview_drawing.h"
#include "scene/scene_drawing.h"

namespace tessane {

namespace {

constexpr int kOptionMethod = 1;
constexpr int kOptionConnect = 2;
constexpr int kOptionOperation = 3;
constexpr int kFirstTrackerOption = 4;  // 4..6: plane, direction or angle, distance
// Prompt items: shown in the prompt, not on the property bar.
constexpr int kPromptLastPoint = 7;
constexpr int kPromptCurrentPoint = 8;

// Stands for "no point placed": differs from every point a user can place.
const TV3f kIdlePoint{2.3694278e-38f, 2.3694278e-38f, 2.3694278e-38f};

}  // namespace

TLineTool::TLineTool(TRootGL& root) : TConnectDrawTool(root, AppOptions().LineConnect != 0) {
  lastPoint_ = kIdlePoint;
  Root.Tracer().SetOrtho(Root.Ortho());
  Root.AddListener(this);
}

TLineTool::~TLineTool() {
  Root.RemoveListener(this);
  if (GetConnect()) SendHostMessage(HostMessage::NodesOverrideEnd);
}

// ---- options ----

void TLineTool::GetOption(int index, TOptionItem& item) {
  TAppOptions& o = AppOptions();
  switch (index) {
    case kOptionMethod:
      // LineMethod is stored from 0 and the list counts from 1, so the segment method (LineMethod
      // 1, used by PlacePoint) shows as list entry 2, "线段".
      item = TOptionItem(TOptionKind::List, "方法", TListIndex{o.LineMethod + 1});
      break;
    case kOptionConnect:
      item = ConnectItem();
      break;
    case kOptionOperation:
      item = OperationItem();
      break;
    case kFirstTrackerOption:
    case kFirstTrackerOption + 1:
    case kFirstTrackerOption + 2:
      // The tracker numbers its options from 1: index 4 reads its option 1 and index 6 its option
      // 3.
      Root.Tracer().GetOption(index - kFirstTrackerOption + 1, item);
      break;
    case kPromptLastPoint:
      // The last point exists only once a point is placed; otherwise an empty item keeps it out of
      // the prompt.
      if (pointCount_ > 0)
        item = TOptionItem(TOptionKind::PromptPoint, "上一点", &lastPoint_);
      else
        item = TOptionItem();
      break;
    case kPromptCurrentPoint:
      item = CurrentPointItem();
      break;
    default:
      item = TOptionItem();
  }
}

void TLineTool::SetOption(int index, const TOptionItem& item) {
  TAppOptions& o = AppOptions();
  switch (index) {
    case kOptionMethod:
      // Only a list item numbered 1 or 2 changes the method; any other kind or number leaves it as
      // it was.
      if (const auto* n = std::get_if<TListIndex>(&item.Value);
          item.Kind == TOptionKind::List && n != nullptr && (n->Number == 1 || n->Number == 2))
        o.LineMethod = std::uint8_t(n->Number - 1);
      break;
    case kOptionConnect:
      ApplyConnectItem(item);
      break;
    case kOptionOperation:
      ApplyOperationItem(item);
      break;
    case kFirstTrackerOption:
    case kFirstTrackerOption + 1:
    case kFirstTrackerOption + 2:
      Root.Tracer().SetOption(index - kFirstTrackerOption + 1, item);
      break;
    default:
      break;
  }
}

std::string TLineTool::GetOptionItems(int index) const {
  // List entries are separated by a NUL. Appending the char '\0' keeps it inside the std::string,
  // where a literal would end at it.
  if (index == kOptionMethod) return std::string("折线") + '\0' + "线段";
  if (index == kOptionOperation) return DrawOperationItems();
  return {};
}

std::string TLineTool::GetPrompt() const {
  std::string prompt = pointCount_ == 0 ? "第一点" : "下一点";
  // The prompt items point into the tool.
  prompt += const_cast<TLineTool*>(this)->PromptItems({kPromptLastPoint, kPromptCurrentPoint});
  if (pointCount_ > 2) prompt += "<[Enter]闭合线>";
  return prompt;
}

void TLineTool::SetOperation(std::uint8_t operation) {
  // The top bit is dropped before storing: 0x83 is stored as 0x03.
  AppOptions().LineOperation = static_cast<std::uint8_t>(operation & 0x7F);
}
std::uint8_t TLineTool::GetOperation() const { return AppOptions().LineOperation; }
bool TLineTool::GetConnect() const { return AppOptions().LineConnect != 0; }
void TLineTool::StoreConnect(bool on) { AppOptions().LineConnect = on ? 1 : 0; }

bool TLineTool::GetLastPoint(TV3f& p) const {
  if (pointCount_ <= 0) return false;
  p = lastPoint_;
  return true;
}

bool TLineTool::TrackerQuery(TTrackerQuery what, TTrackerAnswer& answer) {
  switch (what) {
    case TTrackerQuery::ViewDirection:
      // For ViewDirection the answer carries the point in and the view direction at that point
      // out; false when it holds no point.
      if (const auto* p = std::get_if<TV3f>(&answer)) {
        answer = Root.Camera().ViewDirAt(*p);
        return true;
      }
      return false;
    case TTrackerQuery::LastPoint:
      if (pointCount_ <= 0) return false;
      answer = lastPoint_;
      return true;
    case TTrackerQuery::PointCount:
      answer = std::int32_t(pointCount_);
      return true;
    default:
      return false;
  }
}

// ---- events ----

void TLineTool::MouseMove(int x, int y) {
  TConnectDrawTool::MouseMove(x, y);
  // Detection runs after the tracker has moved, so the connect target follows the pointer on every
  // move.
  if (GetConnect()) DetectConnect(x, y);
}

void TLineTool::Click(const TInputEvent& event) {
  (void)event;
  PlacePoint();
}

bool TLineTool::AcceptsText(const std::string& text) const {
  return text.empty() || TDrawTool::AcceptsText(text);
}

void TLineTool::ValueText(const std::string& text) {
  // Enter with no line or fewer than three nodes places a point like a click; from three nodes it
  // closes the line and ends it.
  if (text.empty()) {
    if (drawLine_ == nullptr || drawLine_->NodeCount() < 3)
      PlacePoint();
    else
      CloseAndFinish();
    return;
  }
  // A typed point is read against the last placed point when there is one; text that gives no
  // point does nothing.
  const std::optional<TV3f> p =
      PointFromText(text, pointCount_ > 0 ? std::optional<TV3f>(lastPoint_) : std::nullopt);
  if (!p) return;
  TBaseTracer& tracer = Root.Tracer();
  // The typed point becomes the tracker's valid current point, so PlacePoint uses it exactly as a
  // click would.
  tracer.SetCurrent(*p);
  tracer.SetValid(true);
  PlacePoint();
}

void TLineTool::SetBaseToLast() {
  TBaseTracer& tracer = Root.Tracer();
  tracer.SetBase(lastPoint_);
  tracer.SetHasBase(true);
}

void TLineTool::AddPoint(const TV3f& p) {
  TVertexGL* node = NewNode(p);
  // When a target is extended from its first node, each new node goes to index 0, so the line
  // grows at that end.
  if (insertAtStart_)
    drawLine_->InsertNode(0, node);
  else
    drawLine_->AddNode(node);
}

void TLineTool::PlacePoint() {
  TBaseTracer& tracer = Root.Tracer();
  if (!tracer.Valid()) return;  // no usable point: the click is ignored
  const TV3f current = tracer.Current();
  // Every document change this click makes falls inside this one ToolOperation command scope.
  TCommandScope operation(Root, TLastCommand::ToolOperation);
  const bool segment = AppOptions().LineMethod == 1;
  // First point: nothing enters the document yet. With connect on and a target end under the
  // pointer, that line becomes the line to extend, at its first node when connectAtFirst_ says so.
  if (pointCount_ == 0) {
    if (GetConnect() && connectTarget_ != nullptr) {
      drawLine_ = connectTarget_;
      continuesTarget_ = true;
      insertAtStart_ = connectAtFirst_;
    } else {
      drawLine_ = nullptr;
      continuesTarget_ = false;
      insertAtStart_ = false;
    }
    pointCount_ = 1;
    lastPoint_ = current;
    SetBaseToLast();
  } else if (pointCount_ == 1) {
    pointCount_ = 2;
    if (!JoinStep()) {
      if (continuesTarget_ && drawLine_ != nullptr) {
        AddPoint(current);
      } else {
        // The two nodes are handed to the document together with the line; the pointer the
        // document returns becomes drawLine_.
        std::vector<std::unique_ptr<TVertexGL>> nodes;
        nodes.push_back(std::make_unique<TVertexGL>(lastPoint_));
        nodes.push_back(std::make_unique<TVertexGL>(current));
        std::unique_ptr<TLineGL> line = TLineGL::New();
        line->AddNode(nodes[0].get());
        line->AddNode(nodes[1].get());
        drawLine_ = Root.Lines().Add(std::move(line), Root.Nodes(), std::move(nodes));
        insertAtStart_ = false;
      }
      lastPoint_ = current;
      SetBaseToLast();
      Repaint();
      // In the segment method each line ends after its second point, so every segment is a
      // separate line.
      if (segment) Finish();
    }
  } else {
    if (!JoinStep()) {
      ++pointCount_;
      AddPoint(current);
      lastPoint_ = current;
      if (segment) {
        Finish();
      } else {
        SetBaseToLast();
        Repaint();
      }
    }
  }
  // OR keeps the flags that Finish has already set in this click.
  RefreshFlags |= kRefreshAll;
  Changed();
}

bool TLineTool::JoinStep() {
  // A join needs connect on, a placed point and a target end under the pointer; the click then
  // ends the drawing in place of adding a point.
  if (!GetConnect() || pointCount_ <= 0 || connectTarget_ == nullptr) return false;
  TLineGL* target = connectTarget_;
  if (drawLine_ == nullptr) {
    // The second click lands on a target's end: the segment becomes part of that line.
    TVertexGL* node = NewNode(lastPoint_);
    // Only the first point becomes a node; the target's end node takes the place of the clicked
    // point.
    if (connectAtFirst_)
      target->InsertNode(0, node);
    else
      target->AddNode(node);
    drawLine_ = target;
  } else if (target == drawLine_) {
    // The other end of the line being drawn: it closes.
    drawLine_->SetKind(okClosedLine);
  } else {
    // Two different lines: the drawn line's working end is joined to the target's picked end.
    JoinChains(*drawLine_, insertAtStart_, *target, connectAtFirst_);
  }
  connectTarget_ = nullptr;
  continuesTarget_ = false;
  Finish();
  return true;
}

void TLineTool::CloseAndFinish() {
  if (drawLine_ != nullptr && drawLine_->NodeCount() > 2) drawLine_->SetKind(okClosedLine);
  Finish();
}

void TLineTool::Finish() {
  // With at least two points there is a line; when FinishOperation returns true the drawn line is
  // removed from the document.
  if (pointCount_ > 1 && drawLine_ != nullptr && FinishOperation(*drawLine_))
    Root.Lines().Remove(*drawLine_);
  pointCount_ = 0;
  drawLine_ = nullptr;
  continuesTarget_ = false;
  connectTarget_ = nullptr;
  insertAtStart_ = false;
  lastPoint_ = kIdlePoint;
  TBaseTracer& tracer = Root.Tracer();
  tracer.SetHasBase(false);
  // The dwell timer is stopped so no pending dwell acts on the idle tool.
  tracer.DwellTimer().Stop();
  RefreshFlags = kRefreshAll;
  Changed();
  Repaint();
}

void TLineTool::Cancel() {
  if (pointCount_ <= 0) {
    CancelWithNothingPlaced();
    return;
  }
  TBaseTracer& tracer = Root.Tracer();
  // Cancel works in steps: a tracker base moved off the last point first goes back to it; the next
  // Cancel ends the line and keeps what was drawn.
  if (tracer.HasBase() && !(tracer.Base() == lastPoint_)) {
    tracer.SetBase(lastPoint_);  // the base point goes back first
    return;
  }
  Finish();
}

void TLineTool::ResumeFrom(TLineGL& line) {
  // Drawing resumes from whichever end the tool extends.
  lastPoint_ = insertAtStart_ ? line.FirstNode()->Position() : line.LastNode()->Position();
  SetBaseToLast();
  Root.Tracer().DwellTimer().Stop();
}

void TLineTool::AfterUndo() {
  TLineGL* last = Root.Lines().Last();
  // The line is still the document's last line, so drawing goes on from it; otherwise everything
  // goes back to idle.
  if (drawLine_ != nullptr && last == drawLine_ && drawLine_->NodeCount() > 0) {
    // Every node of the line is a placed point, so the next click adds to this line (one less
    // would make the next click start a separate line at the last point).
    pointCount_ = int(drawLine_->NodeCount());
    ResumeFrom(*drawLine_);
  } else {
    pointCount_ = 0;
    drawLine_ = nullptr;
    lastPoint_ = kIdlePoint;
    Root.Tracer().SetHasBase(false);
  }
  RefreshFlags |= kRefreshAll;
  Changed();
}

void TLineTool::AfterRedo() {
  TLineGL* last = Root.Lines().Last();
  // pointCount_ grows by one and the last point is taken from the line's last node; a closed line
  // or one that is gone resets as after undo.
  if (drawLine_ != nullptr && last == drawLine_ && !drawLine_->IsClosedKind() &&
      drawLine_->NodeCount() > 0) {
    ++pointCount_;
    lastPoint_ = drawLine_->LastNode()->Position();
    SetBaseToLast();
    Root.Tracer().DwellTimer().Stop();
    RefreshFlags |= kRefreshAll;
    Changed();
  } else {
    AfterUndo();
  }
}

void TLineTool::BeforeFullPaint() {
  // A continued target that has left the document, so that ObjectLeaving nulled drawLine_, ends
  // the drawing before a full paint.
  if (GetConnect() && continuesTarget_ && drawLine_ == nullptr) Finish();
}

void TLineTool::ObjectLeaving(TPickAbleObject& object) {
  // Both pointers are cleared, so the tool stops using a line that has left the document.
  if (&object == connectTarget_) connectTarget_ = nullptr;
  if (&object == drawLine_) drawLine_ = nullptr;
}

void TLineTool::DocumentCleared() {
  connectTarget_ = nullptr;
  drawLine_ = nullptr;
  pointCount_ = 0;
}

void TLineTool::PaintFeedback() {
  DrawTargetEnd();
  const TBaseTracer& tracer = Root.Tracer();
  // The rubber band needs a placed point and a valid tracker point.
  if (!tracer.Valid() || pointCount_ <= 0) return;
  // While the tracker's base is elsewhere it draws its own tracking line.
  if (tracer.HasBase() && !(tracer.Base() == lastPoint_)) return;
  DrawPreviewSegment(lastPoint_, tracer.Current(), Root.DrawSettings().LinesTransforming,
                     kRubberBandPattern);
}

}  // namespace tessane
