/*
 * Records a freehand line. The first click starts it at the tracker's point, pointer moves add a
 * node each time the tracker has moved at least Step() from the base, and the next click finishes
 * it. sketch_ holds nodes that are either owned by fresh_ or already the document's (the continued
 * line's end). HandOver and Commit move fresh nodes into the document's node collection when the
 * sketch joins it. A sketch ends by closing on its first node (Record), joining the connect
 * target's end (JoinTest), or Finish on the second click. Each ending runs in a command scope
 * followed by FinishOperation and Reset. The listener callbacks clear raw pointers to objects that
 * leave.
 */
#include "tools/sketch_tool.h"

#include <algorithm>

#include "document/host_contract.h"
#include "document/root.h"
#include "scene/app_options.h"
#include "scene/preview_drawing.h"
#include "scene/scene_drawing.h"

namespace tessane {

namespace {

// kOptionCount and kOptionCurrent lie beyond the 4 options OptionCount reports; GetPrompt uses
// them as prompt items.
constexpr int kOptionConnect = 1;
constexpr int kOptionOperation = 2;
constexpr int kOptionPlane = 3;
constexpr int kOptionStep = 4;
constexpr int kOptionCount = 5;
constexpr int kOptionCurrent = 6;

// Squared distance, compared against step * step so no square root is needed.
float Distance2(const TV3f& a, const TV3f& b) {
  const TV3f d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

}  // namespace

// The tool registers as a document listener, so ObjectLeaving and DocumentCleared can clear its
// raw pointers.
TSketchTool::TSketchTool(TRootGL& root) : TConnectDrawTool(root, AppOptions().SketchConnect != 0) {
  Root.AddListener(this);
}

TSketchTool::~TSketchTool() {
  Discard();  // an unfinished sketch goes with the tool
  Root.RemoveListener(this);
  if (GetConnect()) SendHostMessage(HostMessage::NodesOverrideEnd);
}

// ---- options ----

void TSketchTool::GetOption(int index, TOptionItem& item) {
  TAppOptions& o = AppOptions();
  switch (index) {
    case kOptionConnect:
      item = ConnectItem();
      break;
    case kOptionOperation:
      item = OperationItem();
      break;
    case kOptionPlane:
      Root.Tracer().GetOption(TBaseTracer::kOptionPlane, item);
      break;
    case kOptionStep:
      item = TOptionItem(TOptionKind::Int, "步长", std::int32_t(o.SketchStep));
      break;
    case kOptionCount:
      shownCount_ = pointCount_;
      item = TOptionItem(TOptionKind::PromptInt, "点数", shownCount_);
      break;
    case kOptionCurrent:
      item = CurrentPointItem();
      break;
    default:
      item = TOptionItem();
  }
}

void TSketchTool::SetOption(int index, const TOptionItem& item) {
  TAppOptions& o = AppOptions();
  switch (index) {
    case kOptionConnect:
      ApplyConnectItem(item);
      break;
    case kOptionOperation:
      ApplyOperationItem(item);
      break;
    case kOptionPlane:
      Root.Tracer().SetOption(TBaseTracer::kOptionPlane, item);
      break;
    case kOptionStep:
      if (const auto* n = std::get_if<std::int32_t>(&item.Value);
          item.Kind == TOptionKind::Int && n != nullptr)
        o.SketchStep = std::uint16_t(std::clamp(*n, 1, 1000));
      break;
    default:
      break;
  }
}

std::string TSketchTool::GetOptionItems(int index) const {
  return index == kOptionOperation ? DrawOperationItems() : std::string();
}

std::string TSketchTool::GetPrompt() const {
  std::string prompt = pointCount_ > 0 ? "笔落" : "笔提";
  // The prompt items point into the tool.
  prompt += const_cast<TSketchTool*>(this)->PromptItems({kOptionCount, kOptionCurrent});
  return prompt;
}

void TSketchTool::SetOperation(std::uint8_t operation) {
  // The top bit is cleared before storing; for example, 0x83 is stored as 0x03.
  AppOptions().SketchOperation = static_cast<std::uint8_t>(operation & 0x7F);
}
std::uint8_t TSketchTool::GetOperation() const { return AppOptions().SketchOperation; }
bool TSketchTool::GetConnect() const { return AppOptions().SketchConnect != 0; }
void TSketchTool::StoreConnect(bool on) { AppOptions().SketchConnect = on ? 1 : 0; }

bool TSketchTool::GetLastPoint(TV3f& p) const {
  if (!sketch_ || sketch_->NodeCount() == 0) return false;
  p = sketch_->LastNode()->Position();
  return true;
}

bool TSketchTool::TrackerQuery(TTrackerQuery what, TTrackerAnswer& answer) {
  if (what != TTrackerQuery::PointCount) return false;
  answer = std::int32_t(pointCount_);
  return true;
}

float TSketchTool::Step() const {
  // SketchStep counts thousandths: 1..1000 gives 0.001..1.0, so 250 gives a step of 0.25.
  return float(std::clamp<int>(AppOptions().SketchStep, 1, 1000)) / 1000.0f;
}

// ---- events ----

void TSketchTool::Click(const TInputEvent& event) {
  (void)event;
  // The first click puts the pen down; any later click lifts it and finishes.
  if (pointCount_ == 0)
    Start();
  else
    Finish();
}

void TSketchTool::MouseMove(int x, int y) {
  // Only faces are snapped while sketching; otherwise the tracker follows the pointer.
  Root.FaceSnapPointerMove(x, y);
  // Nodes are recorded only while the pen is down and the tracker is valid. DetectConnect runs on
  // every move, whether or not the pen is down.
  if (pointCount_ > 0 && Root.Tracer().Valid()) Record();
  if (GetConnect()) DetectConnect(x, y);
}

void TSketchTool::Start() {
  TBaseTracer& tracer = Root.Tracer();
  // Without a valid tracker point the click does nothing, and the pen stays up.
  if (!tracer.Valid()) return;
  const TV3f current = tracer.Current();
  sketch_ = TLineGL::New();
  fresh_.clear();
  // With connect on and a target of at least two nodes, the sketch starts on the target's chosen
  // end node. That node stays the document's and is never put in fresh_.
  if (GetConnect() && connectTarget_ != nullptr && connectTarget_->NodeCount() >= 2) {
    continuedLine_ = connectTarget_;
    continueAtFirst_ = connectAtFirst_;
    sketch_->AddNode(continueAtFirst_ ? continuedLine_->FirstNode() : continuedLine_->LastNode());
  } else {
    continuedLine_ = nullptr;
    fresh_.push_back(std::make_unique<TVertexGL>(current));
    sketch_->AddNode(fresh_.back().get());
  }
  pointCount_ = 1;
  // The base marks the last recorded point; Record measures travel from it.
  tracer.SetBase(current);
  tracer.SetHasBase(true);
  RefreshFlags |= kRefreshPrompt;
  Changed();
}

void TSketchTool::Record() {
  TBaseTracer& tracer = Root.Tracer();
  const TV3f current = tracer.Current();
  const float step = Step();
  // A node is added only after travel of at least one step. With step 0.25, a move of 0.2 adds
  // nothing and the base stays, so slow motion builds up until it reaches 0.25.
  if (Distance2(current, tracer.Base()) >= step * step) {
    fresh_.push_back(std::make_unique<TVertexGL>(current));
    sketch_->AddNode(fresh_.back().get());
    tracer.SetBase(current);
    ++pointCount_;
    RefreshFlags |= kRefreshPrompt;
    Changed();
    Repaint();
  }
  if (JoinTest()) return;
  // Four nodes are needed so that, after the last is dropped, a ring of at least three remains.
  // Closing happens within one step of the first node.
  if (sketch_->NodeCount() >= 4 &&
      Distance2(sketch_->FirstNode()->Position(), current) < step * step) {
    // Back at the start: the sketch closes itself.
    sketch_->DeleteNodeAt(sketch_->NodeCount() - 1);
    RemoveCollinear(true);
    sketch_->SetKind(okClosedLine);
    {
      TCommandScope operation(Root, TLastCommand::ToolOperation);
      TLineGL* line = Commit();
      if (line != nullptr && FinishOperation(*line)) Root.Lines().Remove(*line);
    }
    Reset();
  }
}

TVertexGL* TSketchTool::HandOver(TVertexGL* node) {
  auto it = std::find_if(fresh_.begin(), fresh_.end(),
                         [node](const std::unique_ptr<TVertexGL>& n) { return n.get() == node; });
  if (it == fresh_.end()) return node;  // already the document's
  std::unique_ptr<TVertexGL> owned = std::move(*it);
  fresh_.erase(it);
  return Root.Nodes().Add(std::move(owned));
}

TLineGL* TSketchTool::Commit() {
  // The recorded nodes join the node collection with the line, so each is counted once.
  std::vector<std::unique_ptr<TVertexGL>> nodes;
  // Nodes removed by RemoveCollinear or the closing step stay behind and are freed by clear().
  for (auto& n : fresh_)
    if (sketch_->IndexOfNode(n.get()) >= 0) nodes.push_back(std::move(n));
  fresh_.clear();
  return Root.Lines().Add(std::move(sketch_), Root.Nodes(), std::move(nodes));
}

bool TSketchTool::JoinTest() {
  if (!GetConnect() || connectTarget_ == nullptr || !sketch_) return false;
  TLineGL* target = connectTarget_;
  TVertexGL* end = connectAtFirst_ ? target->FirstNode() : target->LastNode();
  // No join when the target has no such end, or that end is the node the sketch started on.
  if (end == nullptr || end == sketch_->FirstNode()) return false;
  TCommandScope operation(Root, TLastCommand::ToolOperation);
  RemoveCollinear();
  const std::size_t n = sketch_->NodeCount();
  std::vector<TVertexGL*> inner;
  // inner drops both ends of the sketch: the first is the start node, and the last gives way to
  // the target's end. With n = 5, inner holds nodes 1, 2 and 3.
  for (std::size_t i = 1; i + 1 < n; ++i) inner.push_back(sketch_->NodeAt(i));
  TLineGL* result = nullptr;
  if (continuedLine_ == target) {
    // From one end of the line round to its other end: the line closes through the sketch. The
    // ring runs along the line and back to its first node through the sketch.
    if (continueAtFirst_) std::reverse(inner.begin(), inner.end());
    for (TVertexGL* node : inner) target->AddNode(HandOver(node));
    target->SetKind(okClosedLine);
    result = target;
  } else if (continuedLine_ != nullptr) {
    // Each InsertNode(0) pushes the previous node inward, so inner s1, s2, s3 ends as [s3, s2, s1,
    // first, ...], running outward toward the target.
    for (TVertexGL* node : inner) {
      TVertexGL* kept = HandOver(node);
      if (continueAtFirst_)
        continuedLine_->InsertNode(0, kept);
      else
        continuedLine_->AddNode(kept);
    }
    JoinChains(*continuedLine_, continueAtFirst_, *target, connectAtFirst_);
    result = continuedLine_;
  } else {
    // A new sketch ending on a line's end: the line grows by the sketch (its last node is the
    // line's end itself).
    std::vector<TVertexGL*> chain;
    // chain is the sketch without its last node; with n = 5 it holds nodes 0..3.
    for (std::size_t i = 0; i + 1 < n; ++i) chain.push_back(sketch_->NodeAt(i));
    if (connectAtFirst_) {
      // Inserting chain[i] at index i keeps the sketch's order ahead of the old first node: s0,
      // s1, s2 gives [s0, s1, s2, first, ...].
      for (std::size_t i = 0; i < chain.size(); ++i) target->InsertNode(i, HandOver(chain[i]));
    } else {
      // At the last end the chain is appended backwards, so the line runs ..., last, s2, s1, s0.
      for (auto it = chain.rbegin(); it != chain.rend(); ++it) target->AddNode(HandOver(*it));
    }
    result = target;
  }
  // Nodes that were not handed over are freed here, together with the sketch line.
  sketch_.reset();
  fresh_.clear();
  connectTarget_ = nullptr;
  if (result != nullptr && FinishOperation(*result)) Root.Lines().Remove(*result);
  Reset();
  return true;
}

void TSketchTool::RemoveCollinear(bool closing) {
  if (!sketch_ || sketch_->NodeCount() < 3) return;
  // Walks downward so a deletion does not shift indices still to be visited. n is re-read on each
  // pass, and the walk stops below three nodes.
  for (std::size_t i = sketch_->NodeCount(); i-- > 0;) {
    const std::size_t n = sketch_->NodeCount();
    if (n < 3) break;
    if (i >= n) continue;
    TVertexGL* node = sketch_->NodeAt(i);
    if (continuedLine_ != nullptr && i == 0) continue;  // the shared start stays
    // The ends of an open sketch have one neighbour each: they are where it starts and stops.
    if (!closing && (i == 0 || i + 1 == n)) continue;
    const TV3f& p = node->Position();
    // For a closing sketch the neighbours wrap around: index 0 uses node n-1, and the last index
    // uses node 0.
    const TV3f& a = sketch_->NodeAt(i == 0 ? n - 1 : i - 1)->Position();
    const TV3f& b = sketch_->NodeAt(i + 1 == n ? 0 : i + 1)->Position();
    const TV3f c = Cross(a - p, b - p);
    // Only an exactly zero cross product counts. For p = (1,0,0) between (0,0,0) and (2,0,0), the
    // cross product is (0,0,0) and p is removed.
    if (c.x == 0.0f && c.y == 0.0f && c.z == 0.0f) {
      sketch_->DeleteNodeAt(i);
      // A recorded node that left the sketch is freed with it.
      fresh_.erase(
          std::remove_if(fresh_.begin(), fresh_.end(),
                         [node](const std::unique_ptr<TVertexGL>& f) { return f.get() == node; }),
          fresh_.end());
    }
  }
}

void TSketchTool::Finish() {
  if (!sketch_) return;
  TBaseTracer& tracer = Root.Tracer();
  // The lift point becomes the last node. A recorded last node is moved there; when the last node
  // is the document's (the only node of a continued sketch), a new node is added instead.
  if (tracer.Valid() && sketch_->NodeCount() > 0) {
    TVertexGL* last = sketch_->LastNode();
    const bool own =
        std::any_of(fresh_.begin(), fresh_.end(),
                    [last](const std::unique_ptr<TVertexGL>& f) { return f.get() == last; });
    if (own) {
      last->SetPosition(tracer.Current());
    } else {
      fresh_.push_back(std::make_unique<TVertexGL>(tracer.Current()));
      sketch_->AddNode(fresh_.back().get());
    }
  }
  RemoveCollinear();
  TCommandScope operation(Root, TLastCommand::ToolOperation);
  TLineGL* result = nullptr;
  // Every node after the shared first is handed over and added at the continued end, ending in
  // reverse order when that end is the first, as in JoinTest.
  if (continuedLine_ != nullptr) {
    const std::size_t n = sketch_->NodeCount();
    for (std::size_t i = 1; i < n; ++i) {
      TVertexGL* kept = HandOver(sketch_->NodeAt(i));
      if (continueAtFirst_)
        continuedLine_->InsertNode(0, kept);
      else
        continuedLine_->AddNode(kept);
    }
    sketch_.reset();
    fresh_.clear();
    result = continuedLine_;
  } else if (sketch_->NodeCount() >= 2) {
    result = Commit();
  }
  if (result != nullptr && FinishOperation(*result)) Root.Lines().Remove(*result);
  Reset();
}

// Unlike Discard, also clears the connect target and the tracker's base, and refreshes and
// repaints.
void TSketchTool::Reset() {
  sketch_.reset();
  fresh_.clear();
  continuedLine_ = nullptr;
  connectTarget_ = nullptr;
  pointCount_ = 0;
  Root.Tracer().SetHasBase(false);
  RefreshFlags |= kRefreshAll;
  Changed();
  Repaint();
}

void TSketchTool::Discard() {
  sketch_.reset();  // the first node stays when it is the continued line's
  fresh_.clear();
  continuedLine_ = nullptr;
  pointCount_ = 0;
}

void TSketchTool::Cancel() {
  if (pointCount_ <= 0) {
    // With the pen up, Cancel asks for the selection tool; with the pen down, it drops the sketch
    // and lifts the pen.
    SendHostMessage(HostMessage::SelectionTool);
    return;
  }
  Discard();
  Root.Tracer().SetHasBase(false);
  RefreshFlags |= kRefreshAll;
  Changed();
  Repaint();
}

void TSketchTool::ObjectLeaving(TPickAbleObject& object) {
  if (&object == connectTarget_) connectTarget_ = nullptr;
  if (&object == continuedLine_) continuedLine_ = nullptr;
  // The node the sketch started from left the document (undo): the sketch starts from a copy of
  // it, so nothing of the document is touched any more.
  if (sketch_ && sketch_->NodeCount() > 0 && &object == sketch_->FirstNode() &&
      std::none_of(fresh_.begin(), fresh_.end(),
                   [&object](const std::unique_ptr<TVertexGL>& f) { return f.get() == &object; })) {
    fresh_.insert(fresh_.begin(), std::make_unique<TVertexGL>(sketch_->FirstNode()->Position()));
    sketch_->SetNode(0, fresh_.front().get());
  }
}

void TSketchTool::DocumentCleared() {
  connectTarget_ = nullptr;
  continuedLine_ = nullptr;
  Discard();
}

void TSketchTool::PaintFeedback() {
  // The target end is drawn even without a sketch; the strip needs two nodes and is drawn open.
  DrawTargetEnd();
  if (!sketch_ || sketch_->NodeCount() < 2) return;
  std::vector<TV3f> points;
  points.reserve(sketch_->NodeCount());
  for (const TVertexGL* n : sketch_->Nodes()) points.push_back(n->Position());
  DrawPreviewStrip(points, Root.DrawSettings().LinesTransforming);
}

}  // namespace tessane
