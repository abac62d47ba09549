/*
 * Extrudes the selected regions and line-type objects. Retarget turns the selection into targets
 * with their directions and taper leans. A plain click on a target then picks a base point and
 * direction (SetPicked). After that, pointer moves set the height by finding the point on the
 * extrusion line nearest the pointer's ray (TrackHeight). A left click, Enter, a typed number or
 * locking the height calls Create, which extrudes every target in one command. The height lives in
 * the application options and is shared with the option bar. When it is unlocked it is reset after
 * each extrusion, on cancel and when the tool closes; when it is locked it stays and the pointer
 * does not change it.
 */
#include "tools/extrude_tool.h"

#include <algorithm>
#include <cmath>

#include "document/command_scope.h"
#include "document/host_contract.h"
#include "document/root.h"
#include "geometry/intersections.h"
#include "geometry/text_forms.h"
#include "scene/preview_drawing.h"

namespace tessane {

namespace {

// When targets exist, a "名称" item takes index 1 and these indices each move up by one. kPromptHot
// lies past OptionCount and is only read for the prompt.
constexpr int kOptionTaper = 1;
constexpr int kOptionHeight = 2;
constexpr int kPromptHot = 3;
// A free height starts small and positive: the first typed number keeps that sign.
constexpr float kStartHeight = 0.0001f;
// Locking a height of 0 locks this instead.
constexpr float kSmallestLockedHeight = 0.001f;

bool IsNumberText(const std::string& text) { return EvaluateExpression(text).has_value(); }

}  // namespace

TExtrudeTool::TExtrudeTool(TRootGL& root) : TSelectAbleTool(root) {
  // Regions stay shown while the tool works, even when the user hid them.
  SendHostMessage(HostMessage::MeshesOverrideBegin);
  // A selection that gives no extrudable target is cleared.
  Retarget();
  if (targets_.empty() && !Manager().Selection().empty()) Manager().ClearSelection();
  Root.RequestRedraw();
}

TExtrudeTool::~TExtrudeTool() {
  SendHostMessage(HostMessage::MeshesOverrideEnd);
  // An unlocked height does not outlive the tool.
  if (!HeightLocked()) Height() = 0.0f;
}

float& TExtrudeTool::Height() { return AppOptions().ExtrudeHeight.Value; }
bool TExtrudeTool::HeightLocked() { return AppOptions().ExtrudeHeight.Lock; }

void TExtrudeTool::Retarget() {
  // The tracker plane's normal is the direction used for straight lines. Retarget drops Picked
  // because the base point belonged to the old targets.
  targets_ = MakeExtrudeTargets(Manager().Selection(), AppOptions().ExtrudeTaper,
                                Root.Tracer().Plane().Normal());
  Picked = false;
}

// An outline line of a target matches the target too. So clicking a region's contour picks the
// region.
const TExtrudeTarget* TExtrudeTool::TargetOf(const TPickAbleObject* object) const {
  for (const TExtrudeTarget& t : targets_) {
    if (t.Object == object) return &t;
    for (const TExtrudeOutline& o : t.Outlines)
      if (o.Line == object) return &t;
  }
  return nullptr;
}

void TExtrudeTool::Notice(const std::string& text) const {
  HostText() = text;
  SendHostMessage(HostMessage::Notice);
}

void TExtrudeTool::Refresh(std::uint8_t flags) {
  RefreshFlags |= flags;
  Changed();
}

// ---- events ----

void TExtrudeTool::HandleEvent(const TInputEvent& event) {
  // Until a base point is picked, events select targets instead of setting the height.
  if (!Picked) {
    PickStep(event);
    return;
  }
  switch (event.Kind) {
    case TEventKind::Press:
      if ((event.Shift & kLeftButton) != 0)
        Create();
      else if ((event.Shift & kRightButton) != 0)
        Cancel();
      break;
    case TEventKind::Move:
      MouseMove(event.X, event.Y);
      break;
    case TEventKind::Text:
      ValueText(event.Text);
      break;
    default:
      break;
  }
}

void TExtrudeTool::PickStep(const TInputEvent& event) {
  TScrRectTool& window = SelectRect();
  switch (event.Kind) {
    case TEventKind::Move:
      MouseMove(event.X, event.Y);
      if (window.Active())
        window.MouseMove(event.X, event.Y);
      else
        Manager().Hover(event.X, event.Y);
      break;
    case TEventKind::Press: {
      if ((event.Shift & kRightButton) != 0) {
        Cancel();
        break;
      }
      if ((event.Shift & kLeftButton) == 0) break;
      if (window.Active()) {
        window.MouseMove(event.X, event.Y);
        window.Finish();
        // A finished selection window takes its mode from the modifier keys, then picks everything
        // inside.
        Manager().Selection().Mode = SelectionModeOf(event.Shift, false);
        Manager().Pick(window.PressX(), window.PressY(), event.X, event.Y, 1);
        break;
      }
      MouseMove(event.X, event.Y);
      TCommandScope pick(Root, TLastCommand::PickFirst);
      const std::uint8_t mode = SelectionModeOf(event.Shift, false);
      Manager().Selection().Mode = mode;
      Manager().Hover(event.X, event.Y);
      // HoverNow settles the hot object under this press before it is read.
      Manager().HoverNow();
      TPickAbleObject* hot = Manager().HotObject();
      if (hot == nullptr) {
        window.Start(event.X, event.Y);
        break;
      }
      // A plain click on a target starts measuring the height from it; on anything else it
      // selects.
      if (mode == 0 && TargetOf(hot) != nullptr)
        SetPicked(true);
      else
        Manager().SelectWithAnchor();
      break;
    }
    case TEventKind::Text:
      // A number with targets extrudes at once. Any other text is trimmed of spaces and used to
      // select by name: "  ab " gives from 2 and to 3, so the name searched is "ab".
      if (AcceptsText(event.Text)) {
        // A height typed with the targets chosen extrudes at once.
        ValueText(event.Text);
      } else if (const std::size_t from = event.Text.find_first_not_of(' ');
                 from != std::string::npos) {
        const std::size_t to = event.Text.find_last_not_of(' ');
        Manager().SelectByText(std::string_view(event.Text).substr(from, to - from + 1));
      }
      break;
    default:
      break;
  }
}

bool TExtrudeTool::AcceptsText(const std::string& text) const {
  // Enter alone extrudes by a height the user set: pointed at (picked) or locked.
  if (text.empty()) return !targets_.empty() && (Picked || HeightLocked());
  return !targets_.empty() && IsNumberText(text);
}

bool TExtrudeTool::TakesText(const std::string& text) const {
  return text.find_first_not_of(' ') != std::string::npos;
}

void TExtrudeTool::ValueText(const std::string& text) {
  if (!text.empty()) {
    const std::optional<float> number = EvaluateExpression(text);
    if (!number) return;
    // The typed size keeps the sign the pointer gave.
    const float size = std::fabs(*number) / 1000.0f;
    Height() = std::signbit(Height()) ? -size : size;
  }
  // With empty text, Create uses the height as it stands.
  Create();
}

void TExtrudeTool::MouseMove(int x, int y) {
  // The pointer is clamped to the int16 range before narrowing.
  PointerX = static_cast<std::int16_t>(std::clamp(x, -32768, 32767));
  PointerY = static_cast<std::int16_t>(std::clamp(y, -32768, 32767));
  // A locked height is never overwritten by the pointer.
  if (!Picked || HeightLocked()) return;
  TrackHeight();
  Refresh(kRefreshOptions);
  Root.RequestRedraw();
}

void TExtrudeTool::TrackHeight() {
  const TRay ray = Root.Camera().PickRay(PointerX, PointerY);
  TV3f onLine;
  float height = 0.0f;
  if (ClosestPointsOfLines(BasePoint, Direction, ray.Origin, ray.Direction, onLine)) {
    // The height is the signed distance along Direction from BasePoint to the point of the
    // extrusion line nearest the pointer's ray.
    height = static_cast<float>(Dot(onLine - BasePoint, Direction));
  } else {
    // Ray and line parallel: the base point's distance from the ray.
    const TV3f d = Normalize(ray.Direction);
    const TV3f from = BasePoint - ray.Origin;
    // When the ray and the line are parallel, this fallback is a distance and is never negative.
    height = static_cast<float>(Length(from - d * static_cast<float>(Dot(from, d))));
  }
  // A non-finite result keeps the previous height.
  if (!std::isfinite(height)) return;
  Height() = height;
  HeightPoint = BasePoint + Direction * height;
}

void TExtrudeTool::SetPicked(bool picked) {
  if (!picked) {
    Picked = false;
    return;
  }
  TPickAbleObject* hot = Manager().HotObject();
  const TExtrudeTarget* target = TargetOf(hot);
  // A hot object that is not a target leaves the tool unpicked.
  if (target == nullptr) return;
  if (hot->Kind == okRegion) {
    TV3f nearPoint, farPoint, hit, normal;
    Root.Camera().FarPlanePoint(PointerX, PointerY, nearPoint, farPoint);
    // When the pointer's segment misses the region, the first node of the region's main contour is
    // used instead.
    if (!static_cast<TContourGL*>(hot)->SegmentHitPoint(nearPoint, farPoint, hit, normal))
      hit = static_cast<TContourGL*>(hot)->Line(0)->NodePos(0);
    BasePoint = hit;
  } else {
    // A line: its node nearest the pointer's ray.
    const TRay ray = Root.Camera().PickRay(PointerX, PointerY);
    const TV3f d = Normalize(ray.Direction);
    const auto& line = static_cast<const TLineGL&>(*hot);
    double best = -1.0;
    for (const TVertexGL* node : line.Nodes()) {
      const TV3f from = node->Position() - ray.Origin;
      const double off = Length(from - d * static_cast<float>(Dot(from, d)));
      // The comma expression updates both the best distance and the base point.
      if (best < 0.0 || off < best) best = off, BasePoint = node->Position();
    }
  }
  Direction = target->Direction;
  HeightPoint = BasePoint;
  Picked = true;
  if (!HeightLocked()) Height() = kStartHeight;
  Refresh(kRefreshAll);
  Root.RequestRedraw();
}

void TExtrudeTool::SelectionNotify(TSelectNotify& args) {
  switch (args.Code) {
    case TSelectNotifyCode::SelectionChanged:
      TSelectAbleTool::SelectionNotify(args);
      // After a selection change the targets are rebuilt. With a locked height, the new targets
      // are extruded immediately.
      Retarget();
      if (!HeightLocked())
        Height() = kStartHeight;
      else if (!targets_.empty())
        Create();
      break;
    case TSelectNotifyCode::Hovered:
      // The hot object is the last line-type object or region under the pointer; a composite met
      // first gives none.
      if (args.List != nullptr) {
        args.Replaced = true;
        args.Candidate = nullptr;
        // The scan runs from the back of the hovered list. A composite met before any line-type
        // object or region ends the scan with no candidate.
        for (auto it = args.List->rbegin(); it != args.List->rend(); ++it) {
          TPickAbleObject* o = *it;
          if (IsPlainLineKind(o->Kind) || o->Kind == okRegion) {
            args.Candidate = o;
            break;
          }
          if (IsCompositeKind(o->Kind)) break;
        }
      }
      break;
    default:
      TSelectAbleTool::SelectionNotify(args);
      break;
  }
}

// Cancel backs out one stage at a time: first an open window, then the picked height, then the
// selection, and finally the tool itself.
void TExtrudeTool::Cancel() {
  if (SelectRect().Active()) {
    SelectRect().Cancel();
    return;
  }
  if (Picked) {
    Picked = false;
    if (!HeightLocked()) Height() = 0.0f;
    Refresh(kRefreshAll);
    Root.RequestRedraw();
    return;
  }
  if (targets_.empty())
    SendHostMessage(HostMessage::SelectionTool);
  else
    Manager().ClearSelection();
}

// ---- creating ----

TExtrusionResult TExtrudeTool::Create() {
  TExtrusionResult result;
  {
    // The scope closes before the result is checked, so the extrusion is a single command on its
    // own.
    TCommandScope operation(Root, TLastCommand::ToolOperation);
    result = Extrude(Root, targets_, Height());
  }
  if (!result.Done()) {
    // A refusal keeps the targets and the pick, so the user can change the height and try again.
    Notice(result.Refusal);
    return result;
  }
  // A success resets the targets, the pick and the selection.
  targets_.clear();
  Picked = false;
  Manager().ClearSelection();
  if (!HeightLocked()) Height() = 0.0f;
  Refresh(kRefreshAll);
  Root.RequestRedraw();
  return result;
}

void TExtrudeTool::SetTaper(int degrees) {
  // The taper is clamped to -90..90.
  AppOptions().ExtrudeTaper = std::clamp(degrees, -kMaxTaper, kMaxTaper);
  const bool picked = Picked;
  // Retarget recomputes the leans but clears Picked. Picked is restored so that measuring carries
  // on from the same base point.
  Retarget();
  Picked = picked;
  Root.RequestRedraw();
}

// ---- feedback ----

void TExtrudeTool::PaintFeedback() {
  SelectRect().PaintFeedback();
  if (!Picked || targets_.empty()) return;
  const float height = Height();
  if (!std::isfinite(height)) return;
  const TColourRGB colour = Root.DrawSettings().MeshesTransforming;
  for (const TExtrudeTarget& target : targets_)
    for (const TExtrudeOutline& outline : target.Outlines) {
      // For each node, a side edge is drawn from the node to its copy, then the copy's outline is
      // drawn. A closed line repeats its first top point so the strip closes.
      std::vector<TV3f> top = outline.TopPositions(target.Direction, height);
      for (std::size_t i = 0; i < top.size(); ++i)
        DrawPreviewSegment(outline.Line->NodePos(i), top[i], colour, 0xFFFF);
      if (outline.Line->IsClosedKind() && !top.empty()) top.push_back(top.front());
      DrawPreviewStrip(top, colour);
    }
}

void TExtrudeTool::BeforeFullPaint() {
  // Targets that left the document (deleted, undone) are dropped.
  const auto gone = [](const TExtrudeTarget& t) {
    // A target is dropped when its object or any outline line has left its collection. It is also
    // dropped when an outline's node slot count no longer matches its leans, because the leans are
    // then out of date.
    if (t.Object->OwnerCollection() == nullptr) return true;
    for (const TExtrudeOutline& o : t.Outlines)
      if (o.Line->OwnerCollection() == nullptr || o.Line->NodeSlots() != o.Leans.size())
        return true;
    return false;
  };
  const std::size_t before = targets_.size();
  std::erase_if(targets_, gone);
  if (targets_.size() != before) {
    if (targets_.empty()) Picked = false;
    Refresh(kRefreshAll);
  }
}

// ---- options ----

int TExtrudeTool::OptionCount() const { return targets_.empty() ? 2 : 3; }

void TExtrudeTool::GetOption(int index, TOptionItem& item) {
  const int shift = targets_.empty() ? 0 : 1;
  if (shift == 1 && index == 1) {
    // Only the first target's name is shown and edited.
    nameText_ = targets_.front().Object->NameText();
    item = TOptionItem(TOptionKind::ShortString, "名称", &nameText_);
    return;
  }
  switch (index - shift) {
    case kOptionTaper:
      item = TOptionItem(TOptionKind::Int, "倾角", AppOptions().ExtrudeTaper);
      break;
    case kOptionHeight:
      item = TOptionItem(TOptionKind::LockedLength, "高度", &AppOptions().ExtrudeHeight);
      break;
    case kPromptHot:
      item = Manager().HotObject() != nullptr
                 ? TOptionItem(TOptionKind::PromptCaption, Manager().HotObject()->NameText(),
                               std::monostate{})
                 : TOptionItem();
      break;
    default:
      item = TOptionItem();
  }
}

void TExtrudeTool::SetOption(int index, const TOptionItem& item) {
  const int shift = targets_.empty() ? 0 : 1;
  if (shift == 1 && index == 1) {
    if (const auto* text = std::get_if<std::string*>(&item.Value);
        item.Kind == TOptionKind::ShortString && text != nullptr && *text != nullptr) {
      // A rename is its own command. Afterwards only the options are refreshed.
      TCommandScope rename(Root, TLastCommand::ToolOperation);
      targets_.front().Object->SetName(**text);
    }
    Refresh(kRefreshOptions);
    return;
  }
  switch (index - shift) {
    case kOptionTaper:
      if (const auto* n = std::get_if<std::int32_t>(&item.Value);
          item.Kind == TOptionKind::Int && n)
        SetTaper(*n);
      break;
    case kOptionHeight: {
      if (item.Kind != TOptionKind::LockedLength) return;
      TLockedFloat& height = AppOptions().ExtrudeHeight;
      // An item carrying a value sets that value and locks it. An item without one toggles the
      // lock.
      if (const auto* p = std::get_if<TLockedFloat*>(&item.Value); p != nullptr && *p != nullptr) {
        if (!std::isfinite((*p)->Value)) return;
        height.Value = (*p)->Value;
        height.Lock = true;
      } else {
        height.Lock = !height.Lock;
      }
      // A height locked at 0 becomes 0.001.
      if (height.Lock && height.Value == 0.0f) height.Value = kSmallestLockedHeight;
      // Locking with targets present extrudes at once. Unlocking with no targets clears the
      // height.
      if (height.Lock && !targets_.empty()) {
        Create();
      } else if (!height.Lock && targets_.empty()) {
        height.Value = 0.0f;
      }
      break;
    }
    default:
      return;
  }
  Refresh(kRefreshAll);
}

std::string TExtrudeTool::GetPrompt() const {
  std::string prompt;
  if (targets_.empty())
    prompt = "<选择目标/指定距离>";
  else if (!Picked)
    prompt = "<第一点/指定高度>";
  else
    prompt = "<第二点/指定高度>";
  // GetOption is non-const because it fills nameText_.
  auto* self = const_cast<TExtrudeTool*>(this);
  TOptionItem hot;
  // The prompt-only index moves up by one when targets exist, like the other options.
  self->GetOption(kPromptHot + (targets_.empty() ? 0 : 1), hot);
  if (hot.Kind != TOptionKind::None) prompt += FormatValueItem(hot);
  return prompt;
}

}  // namespace tessane
