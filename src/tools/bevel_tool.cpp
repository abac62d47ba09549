/*
 * Runs the bevel tool over the corners of the current selection. TakeCorners collects them and
 * their shared MaxValue. The value and its lock live in the application options and change through
 * the pointer distance, typed text or the option panel. BuildPreviews turns the value into each
 * corner's replacement points, which PaintFeedback draws. Apply writes them into the lines as one
 * command step and clears the corners. Selection changes, undo and edits that drop lines or nodes
 * lead back to TakeCorners.
 */
#include "tools/bevel_tool.h"

#include <algorithm>
#include <cmath>

#include "document/command_step.h"
#include "document/host_contract.h"
#include "document/line_edits.h"
#include "document/root.h"
#include "geometry/text_forms.h"
#include "scene/app_options.h"
#include "scene/lines.h"
#include "scene/preview_drawing.h"
#include "tools/pick_first_step.h"
#include "view/camera.h"

namespace tessane {

namespace {

// GetPrompt reads the hovered node's caption through this option index. When nothing is selected
// it asks for kPromptHot - 1, which GetOption shifts back to this case.
constexpr int kPromptHot = 4;

// The value and its lock belong to the application options, not to the tool instance.
TLockedFloat& Value() { return AppOptions().BevelValue; }
// Any stored method other than fillet reads as chamfer.
int Method() { return AppOptions().BevelMethod == kBevelFillet ? kBevelFillet : kBevelChamfer; }

double DistanceToRay(const TV3f& p, const TRay& ray) {
  const TV3d d = ToDouble(ray.Direction);
  const double dd = Dot(d, d);
  // With a zero direction, the distance to the origin is used. Otherwise it is the distance to the
  // whole line through the ray, with no clamp to the forward side.
  if (!(dd > 0.0)) return Length(p - ray.Origin);
  const TV3d w = ToDouble(p) - ToDouble(ray.Origin);
  return Length(w - d * (Dot(w, d) / dd));
}

// Used by Apply to drop a cut point that lands on an existing neighbour node.
bool Near(const TV3f& a, const TV3f& b) { return Length(a - b) < 1e-6; }

}  // namespace

TBevelTool::TBevelTool(TRootGL& root) : TSelectAbleTool(root) {
  // Begins the nodes override that the destructor ends.
  SendHostMessage(HostMessage::NodesOverrideBegin);
  TakeCorners();
  // A selection that yields no corner is cleared.
  if (!Root.Selection().empty() && Corners.empty()) Root.ClearSelection();
}

TBevelTool::~TBevelTool() { SendHostMessage(HostMessage::NodesOverrideEnd); }

void TBevelTool::TakeCorners() {
  Corners.clear();
  // The selected lines, then the lines of selected nodes, each once.
  std::vector<TLineGL*> lines;
  // Only plain lines that are not grouped are kept, and each line is kept once even when several
  // of its nodes are selected.
  auto consider = [&](TLineGL* line) {
    if (IsPlainLineKind(line->Kind) && !line->IsGrouped() &&
        std::find(lines.begin(), lines.end(), line) == lines.end())
      lines.push_back(line);
  };
  for (TPickAbleObject* o : Manager().Selection())
    if (IsPlainLineKind(o->Kind)) consider(static_cast<TLineGL*>(o));
  for (TPickAbleObject* o : Manager().Selection())
    if (o->Kind == okNode && (o->SelMode & 0x80) != 0)
      for (TLineGL* line : Root.Lines().LinesWithNode(*static_cast<TVertexGL*>(o))) consider(line);
  // Corners come out grouped by line in ascending node index. Apply relies on this order when it
  // works backwards.
  for (TLineGL* line : lines)
    for (std::size_t i = 0; i < line->NodeSlots(); ++i)
      if ((line->NodeAt(i)->SelMode & 0x80) != 0 && IsBevelCorner(*line, i))
        Corners.push_back({line, i, {}});
  // A straight corner takes no arc, so fillets drop it before the limit is worked out.
  if (Method() == kBevelFillet)
    std::erase_if(Corners, [](const TBevelInfo& c) { return CornerIsStraight(*c.Line, c.Index); });
  MaxValue = BevelMaxValue(Corners, Method());
}

void TBevelTool::BuildPreviews(float value) {
  for (TBevelInfo& c : Corners) c.Preview = BevelPreview(*c.Line, c.Index, Method(), value);
  Root.RequestRedraw();
}

// ---- options ----

void TBevelTool::GetOption(int index, TOptionItem& item) {
  item = TOptionItem();
  // SkipNameOnce blanks exactly one GetOption call and then clears itself.
  if (SkipNameOnce) {
    SkipNameOnce = false;
    return;
  }
  // Without a selection the name option is absent, so the indices shift by one and 1 and 2 mean
  // the method and the value.
  if (SelectedCount <= 0) ++index;
  switch (index) {
    case 1:
      if (!Corners.empty()) {
        nameText_ = Corners.front().Line->NameText();
        item = TOptionItem(TOptionKind::ShortString, "名称", &nameText_);
      }
      break;
    case 2:
      // List numbers are 1-based: 1 is chamfer and 2 is fillet, matching GetOptionItems.
      item = TOptionItem(TOptionKind::List, "方法", TListIndex{Method() + 1});
      break;
    case 3:
      item = TOptionItem(TOptionKind::LockedLength, Method() == kBevelFillet ? "半径" : "距离",
                         &Value());
      break;
    case kPromptHot:
      if (TPickAbleObject* hot = Manager().HotObject(); hot != nullptr && hot->Kind == okNode) {
        nameText_ = hot->NameText();
        item = TOptionItem(TOptionKind::PromptCaption, nameText_, std::monostate{});
      }
      break;
    default:
      break;
  }
}

void TBevelTool::SetOption(int index, const TOptionItem& item) {
  if (SelectedCount <= 0) ++index;
  if (index == 2 && item.Kind == TOptionKind::List) {
    if (const auto* n = std::get_if<TListIndex>(&item.Value);
        n != nullptr && (n->Number == 1 || n->Number == 2)) {
      SetMethod(n->Number - 1);
      SkipNameOnce = true;
    }
  } else if (index == 3 && item.Kind == TOptionKind::LockedLength) {
    const auto* v = std::get_if<TLockedFloat*>(&item.Value);
    if (v == nullptr) return;
    // A null value pointer toggles the lock. A given value is stored and locked; if it was already
    // locked, SetLock returns at once and nothing is applied here.
    if (*v == nullptr) {
      SetLock(!Value().Lock);
    } else {
      SetValue((*v)->Value);
      SetLock(true);
    }
    if (Value().Lock && !Corners.empty()) SkipNameOnce = true;
  } else {
    return;
  }
  RefreshFlags |= kRefreshAll;
  Changed();
}

std::string TBevelTool::GetOptionItems(int index) const {
  if (SelectedCount <= 0) ++index;
  if (index != 2) return {};
  // The list entries are separated by NUL, chamfer first, in the order of the list numbers.
  return std::string("倒角") + '\0' + "圆角";
}

std::string TBevelTool::GetPrompt() const {
  std::string prompt = "<节点(" + std::to_string(SelectedCount) + ")>";
  TOptionItem item;
  // GetOption is not const and consumes SkipNameOnce, so the flag is saved and restored around the
  // call to keep the prompt from using it up.
  auto* self = const_cast<TBevelTool*>(this);
  const bool skip = self->SkipNameOnce;
  self->SkipNameOnce = false;
  self->GetOption(SelectedCount <= 0 ? kPromptHot - 1 : kPromptHot, item);
  self->SkipNameOnce = skip;
  if (item.Kind != TOptionKind::None) prompt += FormatValueItem(item);
  return prompt;
}

// ---- the value ----

void TBevelTool::SetValue(float value) {
  // Negative, NaN, infinite and unchanged values are ignored. The value is not clamped here, so
  // callers clamp it to MaxValue.
  if (!(value >= 0.0f) || !std::isfinite(value) || value == Value().Value) return;
  if (!Corners.empty() && value > 0.0f) BuildPreviews(value);
  Value().Value = value;
  RefreshFlags |= kRefreshOptions;
  Changed();
}

void TBevelTool::SetMethod(int method) {
  if (method != kBevelChamfer && method != kBevelFillet) return;
  if (method == Method()) return;
  AppOptions().BevelMethod = static_cast<std::uint8_t>(method);
  // Corners are taken again because fillets drop straight corners and MaxValue depends on the
  // method.
  TakeCorners();
  if (!Corners.empty()) BuildPreviews(std::min(Value().Value, MaxValue));
}

void TBevelTool::SetLock(bool lock) {
  if (lock == Value().Lock) return;
  Value().Lock = lock;
  // A locked zero is raised to 0.001 so that locking can apply a cut at once.
  if (lock && Value().Value == 0.0f) Value().Value = 0.001f;
  if (lock && !Corners.empty()) {
    BuildPreviews(std::min(Value().Value, MaxValue));
    Apply();
  }
}

// ---- events ----

void TBevelTool::HandleEvent(const TInputEvent& event) {
  if (event.Kind == TEventKind::Move && !SelectRect().Active()) MouseMove(event.X, event.Y);
  if (!Picked) {
    // Before a node is picked, acceptable text still sets the value; everything else goes to the
    // pick-first step.
    if (event.Kind == TEventKind::Text && AcceptsText(event.Text))
      ValueText(event.Text);
    else
      RunPickFirstStep(*this, event);
    return;
  }
  if (event.Kind == TEventKind::Press) {
    if ((event.Shift & kLeftButton) != 0 && !Corners.empty())
      Apply();
    else if ((event.Shift & kRightButton) != 0)
      Cancel();
  } else if (event.Kind == TEventKind::Text) {
    ValueText(event.Text);
  }
}

bool TBevelTool::AcceptsText(const std::string& text) const {
  // Empty text is accepted so that Enter applies the current value.
  return !Corners.empty() && (text.empty() || EvaluateExpression(text).has_value());
}

void TBevelTool::ValueText(const std::string& text) {
  if (Corners.empty()) return;
  if (text.empty()) {
    if (Value().Value > 0.0f) Apply();
    return;
  }
  // The typed number is divided by 1000 and clamped to MaxValue: 50 becomes 0.05. Previews are
  // rebuilt explicitly because SetValue skips an unchanged value.
  const std::optional<float> n = EvaluateExpression(text);
  if (!n || !(*n > 0.0f)) return;
  SetValue(std::min(*n / 1000.0f, MaxValue));
  BuildPreviews(std::min(Value().Value, MaxValue));
  Apply();
}

void TBevelTool::MouseMove(int x, int y) {
  if (!Picked) return;
  // With nothing to cut, or with no room to cut, the pick is dropped.
  if (Corners.empty() || MaxValue == 0.0f) {
    SetPicked(false);
    return;
  }
  const TRay ray = Root.Camera().PickRay(x, y);
  SetValue(std::min(float(DistanceToRay(RefPoint, ray)), MaxValue));
}

void TBevelTool::SetPicked(bool picked) {
  Picked = picked;
  // The reference point is taken from the hovered node only when picking. Otherwise it keeps its
  // last position.
  if (TPickAbleObject* hot = Manager().HotObject(); picked && hot != nullptr && hot->Kind == okNode)
    RefPoint = static_cast<TVertexGL*>(hot)->Position();
  RefreshFlags |= kRefreshAll;
  Changed();
}

bool TBevelTool::Apply() {
  if (Corners.empty()) return false;
  // The value never reaches beyond what every corner allows.
  const float value = std::min(Value().Value, MaxValue);
  if (!(value > 0.0f)) {
    HostText() = "倒角的值为0, 未改变";
    SendHostMessage(HostMessage::Notice);
    return false;
  }
  BuildPreviews(value);
  // A copy, so that Line can be redirected when a shape is converted without touching Corners.
  std::vector<TBevelInfo> corners = Corners;
  bool any = false;
  const bool done = RunCommandStep(Root, TLastCommand::ToolOperation, [&] {
    HostText().clear();
    // Working from the last corner keeps the lower indices of earlier corners on the same line
    // valid while nodes are inserted and removed.
    for (std::size_t c = corners.size(); c-- > 0;) {
      TBevelInfo& corner = corners[c];
      if (corner.Preview.empty()) continue;
      TLineGL* line = corner.Line;
      if (line->Kind == okRect || line->Kind == okCircle) {
        // The shape gives way to a closed line that every mesh on it now holds.
        TLineGL* replaced = ShapeToClosedLine(Root, *line);
        // Corners of the same line sit just before this one, so only those are redirected. After
        // this they see a plain closed line and are not converted again.
        for (std::size_t e = c; e-- > 0 && corners[e].Line == line;) corners[e].Line = replaced;
        line = replaced;
      }
      const std::size_t i = corner.Index;
      const std::vector<TV3f>& points = corner.Preview;
      const std::ptrdiff_t next = line->NextIndex(std::ptrdiff_t(i));
      const std::ptrdiff_t prev = line->PrevIndex(std::ptrdiff_t(i));
      std::size_t inserted = 0;
      for (std::size_t k = 0; k < points.size(); ++k) {
        // A chamfer as long as a whole side ends on the neighbour node, which already exists.
        if (k == 0 && next >= 0 && Near(points[k], line->NodePos(std::size_t(next)))) continue;
        if (k + 1 == points.size() && prev >= 0 &&
            Near(points[k], line->NodePos(std::size_t(prev))))
          continue;
        // Each new node goes in front of the one before: the line runs from the previous side.
        line->InsertNode(i, NewNodeAt(Root, points[k]));
        ++inserted;
      }
      // After the inserts, the corner node sits behind the new points, at i + inserted, and is
      // removed there.
      TVertexGL* node = line->NodeAt(i + inserted);
      node->Tag = 0;
      line->DeleteNodeAt(i + inserted);
      any = true;
    }
    Root.ClearSelection();
  });
  Corners.clear();
  MaxValue = 0;
  Picked = false;
  // A locked value stays for the next selection. An unlocked one starts again from zero.
  if (!Value().Lock) Value().Value = 0;
  RefreshFlags |= kRefreshAll;
  Changed();
  Root.RequestRedraw();
  // True only when the step ran and at least one corner was changed.
  return done && any;
}

void TBevelTool::Cancel() {
  // Each cancel undoes one layer: the selection rectangle, then the pick, then an unlocked value,
  // then leaving the tool when there are no corners, and otherwise clearing the selection.
  if (SelectRect().Active()) {
    SelectRect().Cancel();
    return;
  }
  if (Picked) {
    Picked = false;
    if (!Value().Lock) {
      Value().Value = 0;
      for (TBevelInfo& c : Corners) c.Preview.clear();
    }
  } else if (!Value().Lock && Value().Value > 0.0f) {
    for (TBevelInfo& c : Corners) c.Preview.clear();
    Value().Value = 0;
  } else if (Corners.empty()) {
    SendHostMessage(HostMessage::SelectionTool);
    return;
  } else {
    Root.ClearSelection();
  }
  RefreshFlags |= kRefreshAll;
  Changed();
  Root.RequestRedraw();
}

void TBevelTool::SelectionNotify(TSelectNotify& args) {
  if (args.Code == TSelectNotifyCode::Hovered && args.List != nullptr) {
    args.Replaced = true;
    args.Candidate = nullptr;
    // The hover list is scanned from its end and stops at the first object that is not a node. The
    // first node that is a bevel corner of any line holding it becomes the candidate; with none
    // the candidate stays null, so only corners can be hovered.
    for (std::size_t i = args.List->size(); i-- > 0 && args.Candidate == nullptr;) {
      TPickAbleObject* o = (*args.List)[i];
      if (o->Kind != okNode) break;
      auto* node = static_cast<TVertexGL*>(o);
      for (TLineGL* line : Root.Lines().LinesWithNode(*node)) {
        const std::ptrdiff_t at = line->IndexOfNode(node);
        if (at >= 0 && IsBevelCorner(*line, std::size_t(at))) {
          args.Candidate = node;
          break;
        }
      }
    }
    return;
  }
  if (args.Code == TSelectNotifyCode::SelectionChanged) {
    TSelectAbleTool::SelectionNotify(args);
    TakeCorners();
    // A locked value applies as soon as a selection yields corners.
    if (Value().Lock && !Corners.empty()) {
      BuildPreviews(std::min(Value().Value, MaxValue));
      Apply();
      return;
    }
    RefreshFlags = kRefreshAll;
    Changed();
    return;
  }
  TSelectAbleTool::SelectionNotify(args);
}

void TBevelTool::BeforeFullPaint() {
  for (const TBevelInfo& c : Corners)
    if (c.Line->OwnerCollection() == nullptr || c.Index >= c.Line->NodeSlots()) {
      TakeCorners();
      Picked = false;
      break;
    }
}

void TBevelTool::PaintFeedback() {
  const TColourRGB colour = Root.DrawSettings().LinesTransforming;
  for (const TBevelInfo& c : Corners)
    for (std::size_t k = 0; k + 1 < c.Preview.size(); ++k)
      DrawPreviewSegment(c.Preview[k], c.Preview[k + 1], colour, kRubberBandPattern);
  SelectRect().PaintFeedback();
}

}  // namespace tessane
