/*
 * Offsets every selected plain line by an angle and a distance about the segment the user picks.
 * TakeLines gathers the lines, and SetPicked builds a frame on the segment under the pointer:
 * RefPoint, RefDir and RefNormal. SetupFrame also gives every line its own segment in
 * SegmentIndex. FollowPointer turns the pick ray into an angle, a distance and AimPoint, keeping
 * whichever of the two is locked. RecomputeOffsets fills Offsets for PaintFeedback. Apply computes
 * every copy before it touches the document, then changes it in one command step and drops the
 * frame, so the next offset needs a new pick.
 */
#include "tools/offset_tool.h"

#include <cmath>

#include "document/command_step.h"
#include "document/host_contract.h"
#include "document/line_edits.h"
#include "document/root.h"
#include "geometry/intersections.h"
#include "geometry/planes.h"
#include "geometry/text_forms.h"
#include "scene/app_options.h"
#include "scene/object_factory.h"
#include "scene/preview_drawing.h"
#include "tools/boundary_tool.h"
#include "tools/offset_geometry.h"
#include "tools/pick_first_step.h"
#include "view/camera.h"

namespace tessane {

namespace {

// Option index that yields the hovered object's caption; with no lines GetOption shifts indices up
// by one, so GetPrompt then asks for index 3.
constexpr int kPromptHot = 4;

// The text is stored before the message is sent, so the host reads the new notice.
void Notice(const std::string& text) {
  HostText() = text;
  SendHostMessage(HostMessage::Notice);
}

}  // namespace

// Sends the override-begin message, which the destructor pairs with the end message; a stored
// angle outside 0..359 is brought back into range.
TOutLineTool::TOutLineTool(TRootGL& root) : TSelectAbleTool(root) {
  SendHostMessage(HostMessage::LinesOverrideBegin);
  Angle = AppOptions().OffsetAngle;
  Angle.Value = NormalizeDegrees(Angle.Value);
  Distance = AppOptions().OffsetDistance;
  TakeLines();
  // Only plain lines are the tool's: anything else leaves the selection.
  if (!Root.Selection().empty() && Lines.empty()) Root.ClearSelection();
}

// Writes back the whole angle and distance, lock flags included, so the next tool starts with the
// same locks.
TOutLineTool::~TOutLineTool() {
  AppOptions().OffsetAngle = Angle;
  AppOptions().OffsetDistance = Distance;
  SendHostMessage(HostMessage::LinesOverrideEnd);
  RefLine = nullptr;
}

// Keeps only ungrouped plain lines with a selected half; Offsets and SegmentIndex are per line, so
// both are reset with it.
void TOutLineTool::TakeLines() {
  Lines.clear();
  for (TPickAbleObject* o : Manager().Selection())
    if (IsPlainLineKind(o->Kind) && HasSelectedHalf(o->SelMode) && !o->IsGrouped())
      Lines.push_back(static_cast<TLineGL*>(o));
  Offsets.clear();
  SegmentIndex.assign(Lines.size(), 0);
}

// ---- options ----

void TOutLineTool::GetOption(int index, TOptionItem& item) {
  // Without lines there is no name option, so index 1 becomes the angle, 2 the distance and 3 the
  // hot caption.
  item = TOptionItem();
  if (Lines.empty()) ++index;
  switch (index) {
    case 1:
      // Copied into a member so the pointer in the item stays valid after the call returns.
      nameText_ = Lines.front()->NameText();
      item = TOptionItem(TOptionKind::ShortString, "名称", &nameText_);
      break;
    case 2:
      item = TOptionItem(TOptionKind::LockedInt, "角度", &Angle);
      break;
    case 3:
      item = TOptionItem(TOptionKind::LockedLength, "距离", &Distance);
      break;
    case kPromptHot:
      // Only while the pointer hovers an object; otherwise the item stays default.
      if (TPickAbleObject* hot = Manager().HotObject(); hot != nullptr) {
        nameText_ = hot->NameText();
        item = TOptionItem(TOptionKind::PromptCaption, nameText_, std::monostate{});
      }
      break;
    default:
      break;
  }
}

void TOutLineTool::SetOption(int index, const TOptionItem& item) {
  // Same index shift as in GetOption.
  if (Lines.empty()) ++index;
  if (index == 1 && item.Kind == TOptionKind::ShortString) {
    if (const auto* text = std::get_if<std::string*>(&item.Value); text && *text)
      Lines.front()->SetName(**text);
  } else if (index == 2 && item.Kind == TOptionKind::LockedInt) {
    const auto* v = std::get_if<TLockedInt*>(&item.Value);
    if (v == nullptr) return;
    // A held pointer that is null toggles the lock; a value locks the angle, so -90 is stored as
    // 270.
    if (*v == nullptr) {
      Angle.Lock = !Angle.Lock;
    } else {
      Angle.Lock = true;
      Angle.Value = NormalizeDegrees((*v)->Value);
    }
    RecomputeOffsets();
  } else if (index == 3 && item.Kind == TOptionKind::LockedLength) {
    const auto* v = std::get_if<TLockedFloat*>(&item.Value);
    if (v == nullptr) return;
    if (*v == nullptr) {
      Distance.Lock = !Distance.Lock;
    } else if (std::isfinite((*v)->Value)) {
      Distance.Lock = true;
      Distance.Value = std::fabs((*v)->Value);
    }
    RecomputeOffsets();
  } else {
    // Other indices, or a kind not matching the index, neither refresh nor notify.
    return;
  }
  RefreshFlags |= kRefreshOptions;
  Changed();
}

std::string TOutLineTool::GetPrompt() const {
  // Stage text follows the tool's state: no lines, lines but no pick, or picked.
  std::string prompt = "<线(" + std::to_string(SelectedCount) + ")>";
  if (Lines.empty())
    prompt += "选择目标/指定距离";
  else if (!Picked)
    prompt += "第一点/指定距离";
  else
    prompt += "第二点/指定距离";
  TOptionItem item;
  // GetOption is non-const because it writes nameText_; the index lands on kPromptHot after its
  // shift.
  const_cast<TOutLineTool*>(this)->GetOption(Lines.empty() ? kPromptHot - 1 : kPromptHot, item);
  if (item.Kind != TOptionKind::None) prompt += FormatValueItem(item);
  return prompt;
}

// ---- events ----

void TOutLineTool::HandleEvent(const TInputEvent& event) {
  // Moves while a selection rectangle is being dragged do not steer the preview.
  if (event.Kind == TEventKind::Move && !SelectRect().Active()) MouseMove(event.X, event.Y);
  // AcceptsText is false while nothing is picked, so every event here goes to the first-pick step.
  if (!Picked) {
    if (event.Kind == TEventKind::Text && AcceptsText(event.Text))
      ValueText(event.Text);
    else
      RunPickFirstStep(*this, event);
    return;
  }
  // Once picked, the left button applies the current distance and the right cancels.
  if (event.Kind == TEventKind::Press) {
    if ((event.Shift & kLeftButton) != 0)
      Apply(Distance.Value);
    else if ((event.Shift & kRightButton) != 0)
      Cancel();
  } else if (event.Kind == TEventKind::Text) {
    ValueText(event.Text);
  }
}

bool TOutLineTool::AcceptsText(const std::string& text) const {
  return Picked &&
         (text.empty() || EvaluateExpression(text).has_value() || ParsePoint(text).has_value());
}

void TOutLineTool::ValueText(const std::string& text) {
  if (!Picked) return;
  // A point is tried before an expression, so text that parses as a point sets the aim and applies
  // the stored distance; a number is scaled by 1/1000, so 250 gives 0.25.
  if (text.empty()) {
    Apply(Distance.Value);
  } else if (const std::optional<TV3f> p = ParsePoint(text)) {
    AimPoint = *p * 0.001f;
    Apply(Distance.Value);
  } else if (const std::optional<float> n = EvaluateExpression(text)) {
    // Only the magnitude is used: a negative distance does not flip the angle.
    const float d = *n / 1000.0f;
    if (!Distance.Lock) {
      Distance.Value = std::fabs(d);
      RefreshFlags |= kRefreshOptions;
      Changed();
    }
    // With the distance locked the typed one serves once; the locked value stays.
    Apply(std::fabs(d));
  }
}

// Kept for SetupFrame, which reads the last pointer position.
void TOutLineTool::MouseMove(int x, int y) {
  MouseX = x;
  MouseY = y;
  if (Picked && HasFrame()) FollowPointer(x, y);
}

// The frame is taken from the object hovered at the moment of the pick; a hovered object that is
// not a plain line leaves no frame, and Apply then reports it.
void TOutLineTool::SetPicked(bool picked) {
  Picked = picked;
  RefLine = nullptr;
  RefDir = {};
  if (TPickAbleObject* hot = Manager().HotObject(); hot != nullptr && IsPlainLineKind(hot->Kind))
    RefLine = static_cast<TLineGL*>(hot);
  if (Picked && RefLine != nullptr) SetupFrame();
  RefreshFlags |= kRefreshAll;
  Changed();
}

void TOutLineTool::SetupFrame() {
  const TCameraGL& camera = Root.Camera();
  double along = 0;
  if (!NearestAlong(*RefLine, camera, MouseX, MouseY, along)) return;
  const std::size_t n = RefLine->NodeSlots();
  // along is the position along the line nearest the pointer, and floor gives the segment's start
  // node. On a closed line of 4 nodes, along 3.4 gives k = 4 % 4 = 0: the segment from node 3 to
  // node 0.
  const std::size_t k = (std::size_t(std::floor(along)) + 1) % n;
  const TV3f& from = RefLine->NodePos(k == 0 ? n - 1 : k - 1);
  const TV3f dir = RefLine->NodePos(k) - from;
  // RefDir stays zero, so HasFrame is false.
  if (IsExactZero(dir)) return;  // no frame: nothing is previewed until the next pick
  RefDir = Normalize(dir);
  const TRay ray = camera.PickRay(MouseX, MouseY);
  // RefPoint starts at the segment's start; ClosestPointsOfLines moves it along the segment's line
  // toward the pick ray, and its result is not checked.
  RefPoint = from;
  ClosestPointsOfLines(from, RefDir, ray.Origin, ray.Direction, RefPoint);
  // Without a normal RefDir is cleared, which removes the frame.
  if (!SegmentNormal(*RefLine, k, RefNormal)) {
    RefDir = {};
    return;
  }
  AimPoint = RefPoint;
  // Every other line takes its segment most nearly along the reference one.
  SegmentIndex.assign(Lines.size(), 0);
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    const TLineGL& line = *Lines[i];
    if (&line == RefLine) {
      SegmentIndex[i] = k;
      continue;
    }
    const std::size_t m = line.NodeSlots();
    // Open lines start at j = 1 because segment 0 would join the last node to the first.
    const std::size_t first = line.IsClosedKind() ? 0 : 1;
    std::size_t best = first;
    double bestDot = -1;
    for (std::size_t j = first; j < m; ++j) {
      const TV3f d = line.NodePos(j) - line.NodePos(j == 0 ? m - 1 : j - 1);
      if (IsExactZero(d)) continue;
      // The score is |cos| of the angle to RefDir. With RefDir along x, a segment along (0.6, 0.8)
      // scores 0.6, and one along -x scores 1 and ends the search.
      const double dot = std::fabs(Dot(Normalize(d), RefDir));
      if (dot > bestDot) {
        bestDot = dot;
        best = j;
        if (dot >= 1.0) break;
      }
    }
    // If every segment has no length, the first candidate is kept.
    SegmentIndex[i] = best;
  }
  FollowPointer(MouseX, MouseY);
}

void TOutLineTool::FollowPointer(int x, int y) {
  const TRay ray = Root.Camera().PickRay(x, y);
  const TV3f& p0 = RefPoint;
  // Used only when the ray runs parallel to the plane across the segment.
  const TV3f side = Cross(RefDir, RefNormal);  // angle 0
  TV3f h;
  // h is where the ray meets the plane through p0 whose normal is RefDir.
  const bool meets = IntersectLinePlane(ray.Origin, ray.Direction, p0, RefDir, h);
  if (Angle.Lock) {
    const TV3f u = OffsetDirection(RefDir, RefNormal, Angle.Value);
    TV3f c;
    const bool found = ClosestPointsOfLines(p0, u, ray.Origin, ray.Direction, c);
    if (Distance.Lock) {
      if (!found || Dot(c - p0, u) > 0) {
        AimPoint = p0 + u * Distance.Value;
      } else {
        // The pointer lies behind p0, so the locked angle turns half a circle: 90 becomes 270, and
        // the aim moves to -u, the new direction.
        Angle.Value = NormalizeDegrees(Angle.Value + 180);
        AimPoint = p0 - u * Distance.Value;
      }
    } else if (found) {
      AimPoint = c;
      const double b = Dot(c - p0, u);
      // A negative projection flips the angle the same way, and the distance keeps its magnitude.
      if (b < 0) Angle.Value = NormalizeDegrees(Angle.Value + 180);
      Distance.Value = float(std::fabs(b));
    } else {
      Distance.Value = float(std::fabs(Dot(ray.Origin - p0, Cross(RefDir, u))));
      AimPoint = p0 + u * Distance.Value;
    }
  } else if (meets && !(h == p0)) {
    const TV3f s = Normalize(h - p0);
    Angle.Value = OffsetAngleOf(RefDir, RefNormal, s);
    if (Distance.Lock) {
      AimPoint = p0 + s * Distance.Value;
    } else {
      AimPoint = h;
      Distance.Value = float(Length(h - p0));
    }
  } else if (meets) {
    Angle.Value = 0;
    AimPoint = p0;
    if (!Distance.Lock) Distance.Value = 0;
  } else {
    // The ray is parallel to the plane: the ray origin's side of the segment picks 0 or 180.
    const double b = Dot(ray.Origin - p0, side);
    Angle.Value = b > 0 ? 0 : 180;
    if (!Distance.Lock) Distance.Value = float(std::fabs(b));
    AimPoint = p0 + side * (b > 0 ? Distance.Value : -Distance.Value);
  }
  RecomputeOffsets();
  RefreshFlags |= kRefreshOptions;
  Changed();
  Root.RequestRedraw();
}

void TOutLineTool::RecomputeOffsets() {
  Offsets.clear();
  if (!Picked || !HasFrame()) return;
  // One entry per line, empty where the copy cannot be formed; PaintFeedback skips those.
  for (std::size_t i = 0; i < Lines.size(); ++i)
    Offsets.push_back(OffsetPoints(*Lines[i], SegmentIndex[i], Angle.Value, Distance.Value));
}

bool TOutLineTool::Apply(float distance) {
  if (Lines.empty() || !Picked) return false;
  if (!HasFrame()) {
    Notice("没有参考线段, 未扩边");
    return false;
  }
  // The negated test also rejects NaN and negative values.
  if (!(distance > 0.0f) || !std::isfinite(distance)) {
    Notice("扩边距离不能为0");
    return false;
  }
  std::vector<std::vector<TV3f>> points;
  // All copies are computed before the command step, so one failure leaves the document unchanged.
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    points.push_back(OffsetPoints(*Lines[i], SegmentIndex[i], Angle.Value, distance));
    if (points.back().empty()) {
      // One copy that cannot be formed stops them all: nothing half done.
      Notice("无法生成" + Lines[i]->NameText() + "的扩边, 未改变");
      return false;
    }
  }
  const bool done = RunCommandStep(Root, TLastCommand::ToolOperation, [&] {
    for (std::size_t i = 0; i < Lines.size(); ++i) {
      TLineGL& line = *Lines[i];
      // The reversed copy closes the band: nodes A, B, C with copy A', B', C' become A, B, C, C',
      // B', A' as one closed line.
      if (line.Kind == okOpenLine) {
        // The band: the line, then its copy from the last node back to the first.
        TVertexList nodes = line.Nodes();
        for (std::size_t j = points[i].size(); j-- > 0;)
          nodes.push_back(NewNodeAt(Root, points[i][j]));
        line.ReplaceNodes(nodes);
        line.SetKind(okClosedLine);
        continue;
      }
      // Other kinds get a new object of the same kind with the line's properties and name, and
      // fresh vertices at the copy's points.
      std::unique_ptr<TPickAbleObject> made = MakeObjectOfKind(line.Kind);
      auto* copy = static_cast<TLineGL*>(made.get());
      copy->Assign(line);
      copy->SetNameSilently(line.Name());
      std::vector<std::unique_ptr<TVertexGL>> fresh;
      TVertexList nodes;
      for (const TV3f& p : points[i]) {
        fresh.push_back(std::make_unique<TVertexGL>(p));
        nodes.push_back(fresh.back().get());
      }
      copy->ReplaceNodes(nodes);
      if (copy->Kind == okCircle) static_cast<TCircleGL*>(copy)->RecomputeCentre();
      // Ownership passes to the unique_ptr given to Add; the fresh vertices go with it.
      made.release();
      Root.Lines().Add(std::unique_ptr<TLineGL>(copy), Root.Nodes(), std::move(fresh));
    }
  });
  // Lines stay selected, so another offset needs only a new pick.
  Picked = false;
  Offsets.clear();
  RefLine = nullptr;
  RefDir = {};
  Root.Tracer().SetHasBase(false);
  RefreshFlags |= kRefreshAll;
  Changed();
  Root.RequestRedraw();
  return done;
}

void TOutLineTool::Cancel() {
  // Cancel undoes one stage per call: the rectangle, then the pick (unlocked values back to 0),
  // then the selection, then a switch to the selection tool.
  if (SelectRect().Active()) {
    SelectRect().Cancel();
    return;
  }
  if (Picked) {
    Picked = false;
    if (!Angle.Lock) Angle.Value = 0;
    if (!Distance.Lock) Distance.Value = 0;
    RefLine = nullptr;
    RefDir = {};
    Offsets.clear();
  } else if (Lines.empty()) {
    SendHostMessage(HostMessage::SelectionTool);
    return;
  } else {
    Root.ClearSelection();
  }
  RefreshFlags |= kRefreshAll;
  Changed();
  Root.RequestRedraw();
}

void TOutLineTool::SelectionNotify(TSelectNotify& args) {
  if (args.Code == TSelectNotifyCode::Hovered && args.List != nullptr) {
    args.Replaced = true;
    args.Candidate = nullptr;
    // Scans from the last entry and skips nodes; the first other object decides. A plain line
    // becomes the candidate; anything else leaves none.
    for (std::size_t i = args.List->size(); i-- > 0;) {
      TPickAbleObject* o = (*args.List)[i];
      if (o->Kind == okNode) continue;
      args.Candidate = IsPlainLineKind(o->Kind) ? o : nullptr;
      break;
    }
    return;
  }
  if (args.Code == TSelectNotifyCode::SelectionChanged) {
    TSelectAbleTool::SelectionNotify(args);
    TakeLines();
    // Assigned, not or-ed: every part is refreshed after a new selection.
    RefreshFlags = kRefreshAll;
    Changed();
    return;
  }
  TSelectAbleTool::SelectionNotify(args);
}

void TOutLineTool::BeforeFullPaint() {
  for (TLineGL* line : Lines)
    if (line->OwnerCollection() == nullptr) {
      TakeLines();
      Picked = false;
      RefLine = nullptr;
      break;
    }
}

void TOutLineTool::PaintFeedback() {
  if (!Lines.empty() && !Offsets.empty() && HasFrame()) {
    DrawPreviewSegment(RefPoint, AimPoint, Root.DrawSettings().Assist, 0xFFFF);
    const TColourRGB c = Root.DrawSettings().LinesTransforming;
    for (std::size_t i = 0; i < Lines.size() && i < Offsets.size(); ++i) {
      const std::vector<TV3f>& o = Offsets[i];
      if (o.size() < 2) continue;
      std::vector<TV3f> strip;
      // An open line's preview joins its first node to the copy and the copy to its last node,
      // showing the band's new sides.
      if (Lines[i]->Kind == okOpenLine) {
        strip.push_back(Lines[i]->NodePos(0));
        strip.insert(strip.end(), o.begin(), o.end());
        strip.push_back(Lines[i]->NodePos(Lines[i]->NodeSlots() - 1));
      } else {
        // A closed copy is drawn closed back to its first point.
        strip = o;
        strip.push_back(o.front());
      }
      for (std::size_t j = 0; j + 1 < strip.size(); ++j)
        DrawPreviewSegment(strip[j], strip[j + 1], c, kRubberBandPattern);
    }
  }
  // The selection rectangle is drawn even when there is no preview.
  SelectRect().PaintFeedback();
}

}  // namespace tessane
