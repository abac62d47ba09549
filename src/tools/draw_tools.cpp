#include "tools/draw_tools.h"

#include <algorithm>
#include <vector>

#include "document/host_contract.h"
#include "document/root.h"
#include "geometry/text_forms.h"
#include "scene/preview_drawing.h"
#include "scene/scene_drawing.h"
#include "tools/finish_operation.h"
#include "view/gl_state.h"

namespace tessane {

std::string DrawOperationItems() {
  static const std::string kItems =
      std::string("无") + '\0' + "并集" + '\0' + "差集" + '\0' + "交集" + '\0' + "切割";
  return kItems;
}

// ---- TDrawTool ----

TDrawTool::TDrawTool(TRootGL& root) : TBaseTool(root) {
  SendHostMessage(HostMessage::LinesOverrideBegin);  // lines stay shown while drawing
}

TDrawTool::~TDrawTool() {
  Root.Tracer().SetHasBase(false);
  Root.Tracer().SetCandidate(std::nullopt);
  SendHostMessage(HostMessage::LinesOverrideEnd);
}

void TDrawTool::TrackerNotify(TTrackerNotify what) {
  switch (what) {
    case TTrackerNotify::PropertyChanged:
    case TTrackerNotify::PlaneChanged:
      RefreshFlags |= kRefreshOptions;
      Changed();
      break;
    case TTrackerNotify::CurrentChanged:
      RefreshFlags |= kRefreshPrompt;
      Changed();
      break;
    default:
      break;
  }
}

bool TDrawTool::AcceptsText(const std::string& text) const {
  // A point (numbers only) or a distance along the tracked direction; an axis letter is a
  // direction, never a point, and goes to the shortcut lookup like any other text.
  return ParsePoint(text).has_value() || EvaluateExpression(text).has_value();
}

std::optional<TV3f> TDrawTool::PointFromText(const std::string& text,
                                             const std::optional<TV3f>& lastPoint) const {
  if (const std::optional<TV3f> v = ParsePoint(text)) return *v * 0.001f;
  const std::optional<float> d = EvaluateExpression(text);
  if (!d) return std::nullopt;
  const TBaseTracer& tracer = Root.Tracer();
  std::optional<TV3f> base;
  if (tracer.HasBase())
    base = tracer.Base();
  else
    base = lastPoint;
  const TV3f& dir = tracer.Direction();
  if (!base || (dir.x == 0.0f && dir.y == 0.0f && dir.z == 0.0f)) return std::nullopt;
  return *base + dir * (*d / 1000.0f);
}

void TDrawTool::CancelWithNothingPlaced() {
  TBaseTracer& tracer = Root.Tracer();
  if (tracer.HasBase()) {
    tracer.SetHasBase(false);
    return;
  }
  SendHostMessage(HostMessage::SelectionTool);
}

bool TDrawTool::FinishOperation(TLineGL& line) {
  return FinishWithOperation(Root, GetOperation(), line);
}

TVertexGL* TDrawTool::NewNode(const TV3f& p) {
  return Root.Nodes().Add(std::make_unique<TVertexGL>(p));
}

void TDrawTool::Repaint() { Root.RequestRedraw(); }

TOptionItem TDrawTool::OperationItem() const {
  return TOptionItem(TOptionKind::List, "运算", TListIndex{(GetOperation() & 0x7F) + 1});
}

void TDrawTool::ApplyOperationItem(const TOptionItem& item) {
  const auto* n = std::get_if<TListIndex>(&item.Value);
  if (item.Kind == TOptionKind::List && n != nullptr && n->Number >= 1 && n->Number <= 5)
    SetOperation(static_cast<std::uint8_t>(n->Number - 1));
}

TOptionItem TDrawTool::CurrentPointItem() {
  if (!Root.Tracer().Valid()) return TOptionItem();
  shownCurrent_ = Root.Tracer().Current();
  return TOptionItem(TOptionKind::PromptPoint, "坐标", &shownCurrent_);
}

std::string TDrawTool::PromptItems(std::initializer_list<int> indices) {
  std::string text;
  for (int index : indices) {
    TOptionItem item;
    GetOption(index, item);
    if (item.Kind != TOptionKind::None) text += FormatValueItem(item);
  }
  return text;
}

// ---- TConnectDrawTool ----

TConnectDrawTool::TConnectDrawTool(TRootGL& root, bool connect) : TDrawTool(root) {
  if (connect) SendHostMessage(HostMessage::NodesOverrideBegin);
}

TConnectDrawTool::~TConnectDrawTool() = default;

TOptionItem TConnectDrawTool::ConnectItem() const {
  return TOptionItem(TOptionKind::Switch, "连接", GetConnect());
}

void TConnectDrawTool::ApplyConnectItem(const TOptionItem& item) {
  if (const auto* on = std::get_if<bool>(&item.Value); item.Kind == TOptionKind::Switch && on)
    SetConnect(*on);
}

void TConnectDrawTool::SetConnect(bool on) {
  if (on == GetConnect()) return;
  StoreConnect(on);
  SendHostMessage(on ? HostMessage::NodesOverrideBegin : HostMessage::NodesOverrideEnd);
  if (!on && connectTarget_ != nullptr) {
    connectTarget_ = nullptr;
    Repaint();
  }
}

void TConnectDrawTool::DetectConnect(int x, int y) {
  TLineGL* before = connectTarget_;
  connectTarget_ = nullptr;
  // The objects near the pointer, higher kinds first: the lines are looked at until the nodes
  // begin; a line is a target when one of the picked nodes is one of its ends.
  std::vector<TPickAbleObject*> near = Root.NodesAndLinesNear(x, y);
  std::stable_sort(
      near.begin(), near.end(),
      [](const TPickAbleObject* a, const TPickAbleObject* b) { return a->Kind > b->Kind; });
  std::vector<TVertexGL*> nodes;
  for (TPickAbleObject* o : near)
    if (o->Kind == okNode) nodes.push_back(static_cast<TVertexGL*>(o));
  TV3f last;
  const bool hasLast = GetLastPoint(last);
  // The lines drawn near the pointer, then the lines that hold a picked node: a line's dash
  // pattern in the pick buffer may leave its first pixels out, so near its end it is often found
  // through its end node only.
  std::vector<TLineGL*> lines;
  for (TPickAbleObject* o : near) {
    if (o->Kind == okNode) break;
    if (o->Kind == okOpenLine) lines.push_back(static_cast<TLineGL*>(o));
  }
  for (TVertexGL* n : nodes)
    for (TLineGL* line : Root.Lines().LinesWithNode(*n))
      if (line->Kind == okOpenLine && std::find(lines.begin(), lines.end(), line) == lines.end())
        lines.push_back(line);
  for (TLineGL* line : lines) {
    if (line->NodeCount() < 2) continue;
    for (TVertexGL* n : nodes) {
      if (hasLast && n->Position() == last) continue;
      if (n == line->FirstNode() || n == line->LastNode()) {
        connectTarget_ = line;
        connectAtFirst_ = n == line->FirstNode();
        break;
      }
    }
    if (connectTarget_ != nullptr) break;
  }
  if (connectTarget_ != before) Repaint();
}

void TConnectDrawTool::DrawTargetEnd() const {
  if (connectTarget_ == nullptr || connectTarget_->NodeCount() == 0) return;
  const TVertexGL* end = connectAtFirst_ ? connectTarget_->FirstNode() : connectTarget_->LastNode();
  DrawPreviewPoint(end->Position(), Root.DrawSettings().Snapped, 5);
}

void TConnectDrawTool::JoinChains(TLineGL& line, bool atStart, TLineGL& target, bool fromFirst) {
  std::vector<TVertexGL*> chain(target.Nodes().begin(), target.Nodes().end());
  if (!fromFirst) std::reverse(chain.begin(), chain.end());
  // The joining end node is shared: the chain continues from the node under the pointer.
  for (TVertexGL* n : chain) {
    if (atStart)
      line.InsertNode(0, n);
    else
      line.AddNode(n);
  }
  Root.Lines().Remove(target);
}

}  // namespace tessane
