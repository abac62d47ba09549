#include "tools/insert_tool.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "document/command_scope.h"
#include "document/host_contract.h"
#include "document/line_edits.h"
#include "geometry/tolerance.h"
#include "scene/app_options.h"
#include "scene/meshes.h"

namespace tessane {

namespace {

constexpr int kOptionMethod = 1;
constexpr int kOptionCount = 2;
constexpr int kOptionDistance = 3;

struct TSegmentPick {
  std::size_t Index = 0;  // the segment from node Index to the next one
  double T = 0.0;         // the point's parameter along it
  bool Found = false;
};

// The segment passing nearest the ray and the parameter of its point nearest the ray.
TSegmentPick NearestSegment(const TLineGL& line, const TV3d& origin, const TV3d& direction) {
  TSegmentPick best;
  double bestDistance = 0.0;
  const std::size_t n = line.NodeSlots();
  const std::size_t segments = line.IsClosedKind() ? n : n - 1;
  const TV3d u = direction * (1.0 / std::max(Length(direction), 1e-300));
  for (std::size_t i = 0; i < segments; ++i) {
    const TV3d a = ToDouble(line.NodePos(i)), b = ToDouble(line.NodePos((i + 1) % n));
    const TV3d v = b - a;
    const double vv = Dot(v, v);
    if (!(vv > 0.0)) continue;
    // Closest points of the ray's line and the segment's line, the segment's clamped to it.
    const TV3d w = a - origin;
    const double b1 = Dot(u, v), d1 = Dot(u, w), e1 = Dot(v, w);
    const double den = vv - b1 * b1;
    double t = den > 1e-12 * vv ? (b1 * d1 - e1) / den : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const TV3d p = a + v * t;
    const TV3d off = (p - origin) - u * Dot(p - origin, u);
    const double distance = Length(off);
    if (!best.Found || distance < bestDistance) {
      best = {i, t, true};
      bestDistance = distance;
    }
  }
  return best;
}

// The colour cell halfway between two vertex colours (each channel and the alpha averaged).
std::int32_t MeanColour(std::int32_t a, std::int32_t b) {
  const TColourRGB ca = UnpackColour(a), cb = UnpackColour(b);
  const auto mean = [](std::uint8_t x, std::uint8_t y) {
    return static_cast<std::uint8_t>((unsigned(x) + unsigned(y) + 1) / 2);
  };
  return PackColour({mean(ca.r, cb.r), mean(ca.g, cb.g), mean(ca.b, cb.b)},
                    mean(CellAlpha(a), CellAlpha(b)));
}

// The parameters of new nodes on a segment of `length` by a dividing or spacing method.
std::vector<double> Params(TInsertMethod method, double length, int count, double distance) {
  std::vector<double> params;
  if (method == TInsertMethod::DivideSegment || method == TInsertMethod::DivideLine) {
    for (int k = 1; k <= count; ++k) params.push_back(double(k) / double(count + 1));
  } else if (length > 0.0) {
    for (int k = 1; k <= count && double(k) * distance < length * (1.0 - 1e-9); ++k)
      params.push_back(double(k) * distance / length);
  }
  return params;
}

}  // namespace

TInsertResult InsertNodes(TRootGL& root, TLineGL& line, const TV3f& origin, const TV3f& direction,
                          TInsertMethod method, int count, float distance) {
  TInsertResult result;
  count = std::clamp(count, 1, 255);
  const double step = distance > 0.0f ? double(distance) : 0.1;
  const std::size_t n = line.NodeSlots();
  if (n < 2) return result;
  const TSegmentPick pick = NearestSegment(line, ToDouble(origin), ToDouble(direction));
  if (!pick.Found) {
    result.Notice = "线段长度为零, 无法插入节点";
    return result;
  }
  // The new points per segment, planned before anything changes.
  std::vector<std::pair<std::size_t, std::vector<TV3f>>> plan;
  const bool wholeLine = method == TInsertMethod::DivideLine || method == TInsertMethod::SpaceLine;
  const std::size_t segments = line.IsClosedKind() ? n : n - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    if (!wholeLine && i != pick.Index) continue;
    const TV3d a = ToDouble(line.NodePos(i)), b = ToDouble(line.NodePos((i + 1) % n));
    std::vector<TV3f> points;
    if (method == TInsertMethod::NearestPoint) {
      const TV3f p = ToFloat(a + (b - a) * pick.T);
      // A point on an end node is that node: nothing new goes in.
      if (!PointsCoincide(p, ToFloat(a)) && !PointsCoincide(p, ToFloat(b))) points.push_back(p);
    } else {
      // Spacing runs from the end nearer the pointer.
      const bool fromEnd = !wholeLine && method == TInsertMethod::SpaceSegment && pick.T > 0.5;
      std::vector<double> params = Params(method, Length(b - a), count, step);
      for (double t : params) points.push_back(ToFloat(a + (b - a) * (fromEnd ? 1.0 - t : t)));
      if (fromEnd) std::reverse(points.begin(), points.end());
    }
    if (!points.empty()) plan.emplace_back(i, std::move(points));
  }
  if (plan.empty()) {
    result.Notice =
        method == TInsertMethod::NearestPoint ? "此处已有节点" : "线段太短, 没有插入节点";
    return result;
  }
  TCommandScope scope(root, TLastCommand::ToolOperation);
  TLineGL* target = &line;
  // Inserted nodes must not break a shape's rule: it becomes a plain closed line first, which
  // takes its place under every region and sweep.
  if (line.Kind == okRect || line.Kind == okCircle) target = ShapeToClosedLine(root, line);
  // Each new node with the end nodes of its segment, for the vertex colours below.
  struct TNewNode {
    TVertexGL* Node;
    const TVertexGL* A;
    const TVertexGL* B;
  };
  std::vector<TNewNode> made;
  // From the last segment back, so that earlier slots keep their indices.
  for (auto it = plan.rbegin(); it != plan.rend(); ++it) {
    const TVertexGL* a = target->NodeAt(it->first);
    const TVertexGL* b = target->NodeAt((it->first + 1) % n);
    std::size_t at = it->first + 1;
    for (const TV3f& p : it->second) {
      TVertexGL* node = NewNodeAt(root, p);
      target->InsertNode(at++, node);
      made.push_back({node, a, b});
      ++result.Inserted;
    }
  }
  // Vertex-coloured meshes over the line give each new node the mean of its segment's ends:
  // they are rebuilt first (in this step) so that the new nodes are their vertices.
  std::vector<TMeshGL*> coloured;
  root.Meshes().ForEach([&](TPickAbleObject& o) {
    auto& mesh = static_cast<TMeshGL&>(o);
    if (mesh.ColourMode() == cmVertex && mesh.IndexOfLine(target) >= 0) coloured.push_back(&mesh);
  });
  if (!coloured.empty()) {
    std::vector<std::pair<std::int32_t, std::int32_t>> ends;
    for (TMeshGL* mesh : coloured)
      for (const TNewNode& m : made)
        ends.emplace_back(mesh->VertexColourOf(*m.A), mesh->VertexColourOf(*m.B));
    root.RefreshDerived();
    std::size_t k = 0;
    for (TMeshGL* mesh : coloured)
      for (const TNewNode& m : made) {
        mesh->SetVertexColour(*m.Node, MeanColour(ends[k].first, ends[k].second));
        ++k;
      }
  }
  result.Line = target;
  return result;
}

// ---- the tool ----

TDefineTool::TDefineTool(TRootGL& root) : TCaptureAbleTool(root) {
  SendHostMessage(HostMessage::LinesOverrideBegin);
}

TDefineTool::~TDefineTool() { SendHostMessage(HostMessage::LinesOverrideEnd); }

int TDefineTool::OptionCount() const {
  switch (AppOptions().InsertMethod) {
    case 0:
      return 1;
    case 1:
    case 3:
      return 2;
    default:
      return 3;
  }
}

void TDefineTool::GetOption(int index, TOptionItem& item) {
  item = TOptionItem();
  if (SkipOnce) {
    SkipOnce = false;
    return;
  }
  TAppOptions& o = AppOptions();
  switch (index) {
    case kOptionMethod:
      item = TOptionItem(TOptionKind::List, "方法", TListIndex{o.InsertMethod + 1});
      break;
    case kOptionCount:
      if (o.InsertMethod != 0)
        item = TOptionItem(TOptionKind::Int, "数量", std::int32_t{o.InsertCount});
      break;
    case kOptionDistance:
      if (o.InsertMethod == 2 || o.InsertMethod == 4)
        item = TOptionItem(TOptionKind::Length, "距离", &o.InsertDistance);
      break;
    default:
      break;
  }
}

void TDefineTool::SetOption(int index, const TOptionItem& item) {
  TAppOptions& o = AppOptions();
  if (index == kOptionMethod && item.Kind == TOptionKind::List) {
    const auto* n = std::get_if<TListIndex>(&item.Value);
    if (n == nullptr || n->Number < 1 || n->Number > 5) return;
    const int before = o.InsertMethod, after = n->Number - 1;
    // The bar is built again when the set of options changes.
    auto spacing = [](int m) { return m == 2 || m == 4; };
    if ((before == 0) != (after == 0) || spacing(before) != spacing(after)) SkipOnce = true;
    o.InsertMethod = static_cast<std::uint8_t>(after);
  } else if (index == kOptionCount && item.Kind == TOptionKind::Int) {
    const auto* v = std::get_if<std::int32_t>(&item.Value);
    if (v == nullptr) return;
    o.InsertCount = static_cast<std::uint8_t>(std::clamp(*v, 1, 255));
  } else if (index == kOptionDistance && item.Kind == TOptionKind::Length) {
    const auto* v = std::get_if<float*>(&item.Value);
    if (v == nullptr || *v == nullptr) return;
    // 0 or less becomes 0.1 m.
    o.InsertDistance = **v > 0.0f ? **v : 0.1f;
  } else {
    return;
  }
  RefreshFlags |= kRefreshAll;
  Changed();
}

std::string TDefineTool::GetOptionItems(int index) const {
  if (index != kOptionMethod) return {};
  return std::string("最近点") + '\0' + "段等分点" + '\0' + "段等距点" + '\0' + "线等分点" + '\0' +
         "线等距点";
}

std::string TDefineTool::GetPrompt() const {
  std::string prompt = "插入节点";
  if (const TPickAbleObject* hot = Manager().HotObject()) {
    prompt += '<';
    prompt += hot->NameText();
    prompt += '>';
  }
  return prompt;
}

void TDefineTool::MouseMove(int x, int y) {
  pointerX_ = x;
  pointerY_ = y;
  Manager().Hover(x, y);
}

void TDefineTool::ValueText(const std::string& text) {
  (void)text;
  // Enter in the value box clicks where the pointer is.
  Click(LeftPressAt(pointerX_, pointerY_));
}

void TDefineTool::SelectionNotify(TSelectNotify& args) {
  if (args.Code == TSelectNotifyCode::Hovered && args.List != nullptr) {
    args.Candidate = nullptr;
    for (TPickAbleObject* o : *args.List)
      if (IsPlainLineKind(o->Kind)) {
        args.Candidate = o;
        break;
      }
    args.Replaced = true;
    return;
  }
  TCaptureAbleTool::SelectionNotify(args);
}

void TDefineTool::Click(const TInputEvent& event) {
  Manager().Hover(event.X, event.Y);
  Manager().HoverNow();
  TPickAbleObject* hot = Manager().HotObject();
  if (hot == nullptr || !IsPlainLineKind(hot->Kind)) return;
  const TRay ray = Root.Camera().PickRay(event.X, event.Y);
  const TAppOptions& o = AppOptions();
  Manager().ClearHover();
  const TInsertResult result =
      InsertNodes(Root, static_cast<TLineGL&>(*hot), ray.Origin, ray.Direction,
                  static_cast<TInsertMethod>(std::min<int>(o.InsertMethod, 4)), o.InsertCount,
                  o.InsertDistance);
  if (!result.Notice.empty()) {
    HostText() = result.Notice;
    SendHostMessage(HostMessage::Notice);
  }
  Root.RequestRedraw();
}

void TDefineTool::Cancel() { SendHostMessage(HostMessage::SelectionTool); }

}  // namespace tessane
