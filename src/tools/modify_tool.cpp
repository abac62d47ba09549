/*
 * Holds the event flow, applying and options shared by the transform tools. HandleEvent reruns the
 * pick rule on each event until a point is placed, deciding whether the selection belongs to the
 * tool. Events that arrive unpicked go to PickStep, which handles click picks, window picks and
 * selection by typed name. Picked events go to the derived Click, Cancel, MouseMove and ValueText,
 * which build Matrix and set Previewing. Apply then copies or transforms the selection, and Finish
 * resets the points, the tracker base, the preview and the pick. GetOption, SetOption and
 * GetOptionItems put a name option at index 1 and shift the tool's own options behind it.
 * Selection changes, undo and redo all call Restart.
 */
#include "tools/modify_tool.h"

#include <cmath>

#include "document/command_scope.h"
#include "document/host_contract.h"
#include "document/root.h"
#include "geometry/matrices.h"
#include "geometry/text_forms.h"
#include "scene/lines.h"
#include "tools/selection_copies.h"

namespace tessane {

TModifyTool::TModifyTool(TRootGL& root, TTransformKind kind) : TSelectAbleTool(root), kind_(kind) {
  // The tracker takes the root's ortho setting on entry; the destructor does the same again and
  // drops the base point, so the next tool inherits neither.
  Root.Tracer().SetOrtho(Root.Ortho());
}

TModifyTool::~TModifyTool() {
  TBaseTracer& tracer = Root.Tracer();
  tracer.SetOrtho(Root.Ortho());
  tracer.SetHasBase(false);
}

// ---- events ----

void TModifyTool::HandleEvent(const TInputEvent& event) {
  const bool window = SelectRect().Active();
  if (!HasPoints() && !window) {
    // Before the first point every event decides afresh whether the selection is the tool's.
    if (event.Kind == TEventKind::Move) MouseMove(event.X, event.Y);
    // Holding Ctrl or Shift means the user is editing the selection, so the tool does not claim
    // it.
    SetPicked(!Manager().Selection().empty() && (event.Shift & (kCtrlKey | kShiftKey)) == 0);
    if (event.Kind == TEventKind::Move) {
      // While unpicked, hovering highlights candidates for the pick.
      if (!Picked) Manager().Hover(event.X, event.Y);
      return;
    }
  }
  if (!Picked) {
    PickStep(event);
    return;
  }
  switch (event.Kind) {
    case TEventKind::Press:
      if ((event.Shift & kLeftButton) != 0)
        Click(event);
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

void TModifyTool::PickStep(const TInputEvent& event) {
  TScrRectTool& window = SelectRect();
  switch (event.Kind) {
    case TEventKind::Move:
      if (window.Active()) window.MouseMove(event.X, event.Y);
      break;
    case TEventKind::Press:
      if ((event.Shift & kRightButton) != 0) {
        Cancel();
        break;
      }
      if ((event.Shift & kLeftButton) == 0) break;
      // A press while the window is open closes the rectangle and picks everything inside it.
      if (window.Active()) {
        window.MouseMove(event.X, event.Y);
        window.Finish();
        Manager().Selection().Mode = SelectionModeOf(event.Shift, false);
        Manager().Pick(window.PressX(), window.PressY(), event.X, event.Y, 1);
        break;
      }
      {
        TCommandScope pick(Root, TLastCommand::PickFirst);
        const std::uint8_t mode = SelectionModeOf(event.Shift, false);
        Manager().Selection().Mode = mode;
        Manager().Hover(event.X, event.Y);
        // HoverNow brings the hot object up to date at the press position before it is read.
        Manager().HoverNow();
        TPickAbleObject* hot = Manager().HotObject();
        if (hot == nullptr) {
          // A press over empty space starts a selection window instead.
          window.Start(event.X, event.Y);
          break;
        }
        if (mode != 0 || !HasSelectedHalf(hot->SelMode)) Manager().SelectWithAnchor();
        if (mode == 0 && !Manager().Selection().empty()) SetPicked(true);
      }
      if (Picked) Click(event);
      break;
    case TEventKind::Text:
      // Value text goes to the tool only for tools that take it unpicked. Other text is trimmed of
      // spaces and used as a name: "  door " gives from 2, to 5, so substr(2, 4) is "door".
      if (TextWhileUnpicked() && !Manager().Selection().empty() && IsValueText(event.Text)) {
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

bool TModifyTool::IsValueText(const std::string& text) {
  // Empty text counts as a value so that Enter reaches ValueText.
  return text.empty() || ParsePoint(text).has_value() || EvaluateExpression(text).has_value();
}

bool TModifyTool::AcceptsText(const std::string& text) const {
  return !Manager().Selection().empty() && IsValueText(text);
}

bool TModifyTool::TakesText(const std::string& text) const {
  // TakesText accepts any text that is not all blanks.
  return text.find_first_not_of(' ') != std::string::npos;
}

// ---- applying ----

namespace {

// Checks every matrix entry; a single NaN or infinity rejects the whole matrix.
bool AllFinite(const TM44f& m) {
  for (const auto& row : m.m)
    for (float v : row)
      if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

void TModifyTool::Apply(bool invert) {
  const TModeGLList& selection = Manager().Selection();
  // Nodes alone are never copied: they are transformed.
  const bool nodesOnly = !selection.empty() && Manager().NodeStart() == 0;
  bool copies = CopyCount > 0 && !nodesOnly;
  int count = CopyCount;
  // Enter swaps the two actions. With CopyCount 3, invert transforms in place; with CopyCount 0,
  // it makes one copy.
  if (invert && !nodesOnly) {
    copies = CopyCount == 0;
    count = 1;
  }
  // A matrix that changes nothing (or could only corrupt: not finite) is not applied; a mirror
  // with no plane would otherwise turn regions over without moving a node.
  if (!selection.empty() && AllFinite(Matrix) && !IsIdentityMatrix(Matrix)) {
    TCommandScope operation(Root, copies ? TLastCommand::Copy : TLastCommand::ToolOperation);
    if (copies)
      AddTransformedCopies(Root, Matrix, count);
    else
      Manager().TransformSelection(Matrix, static_cast<int>(KindNow()));
  }
  // Finish runs even when nothing was applied, so an empty selection or an identity matrix still
  // ends the operation.
  Finish();
}

void TModifyTool::Finish() {
  DropPoints();
  Manager().SetHot(nullptr);
  TBaseTracer& tracer = Root.Tracer();
  tracer.SetOrtho(Root.Ortho());
  tracer.SetHasBase(false);
  Matrix = TM44f::Identity();
  Previewing = false;
  // Unpicking makes the next event run the pick rule again.
  SetPicked(false);
  RefreshFlags = kRefreshAll;
  Changed();
  Repaint();
}

// ---- helpers ----

std::optional<TV3f> TModifyTool::PointFromText(const std::string& text,
                                               const std::optional<TV3f>& from) const {
  // Worked example: "x/y/z" is read as millimetres. Otherwise a number is a distance along the
  // tracked direction: 500 from base (1,0,0) along (0,1,0) gives (1,0.5,0).
  if (const std::optional<TV3f> v = ParsePoint(text)) return *v * 0.001f;
  const std::optional<float> d = EvaluateExpression(text);
  if (!d) return std::nullopt;
  const TBaseTracer& tracer = Root.Tracer();
  const std::optional<TV3f> base = tracer.HasBase() ? std::optional<TV3f>(tracer.Base()) : from;
  const TV3f& dir = tracer.Direction();
  // A distance with no base point or a zero direction cannot be placed.
  if (!base || (dir.x == 0.0f && dir.y == 0.0f && dir.z == 0.0f)) return std::nullopt;
  return *base + dir * (*d / 1000.0f);
}

std::optional<TV3f> TModifyTool::SelectionCentre() const {
  TBoundingBox box;
  for (TPickAbleObject* o : Manager().Selection()) o->AddToBounds(box);
  // An empty selection adds nothing to the box, so there is no centre.
  if (box.empty) return std::nullopt;
  return (box.min + box.max) * 0.5f;
}

void TModifyTool::Notice(const std::string& text) const {
  // The text is stored in the host buffer before the message that tells the host to read it.
  HostText() = text;
  SendHostMessage(HostMessage::Notice);
}

void TModifyTool::CancelWithNoPoint() {
  // Each call undoes only one thing, in this order: the window, then the tracker base, then the
  // selection.
  if (SelectRect().Active()) {
    SelectRect().Cancel();
    return;
  }
  TBaseTracer& tracer = Root.Tracer();
  if (tracer.HasBase()) {
    tracer.SetHasBase(false);
    return;
  }
  if (Manager().Selection().empty())
    SendHostMessage(HostMessage::SelectionTool);
  else
    Manager().ClearSelection();
}

void TModifyTool::SetCurrent(const TV3f& p) {
  TBaseTracer& tracer = Root.Tracer();
  tracer.SetCurrent(p);
  tracer.SetValid(true);
}

std::string TModifyTool::PromptHead(const std::string& head) const {
  return Manager().Selection().empty() ? "<无选择>" : head;
}

void TModifyTool::Repaint() { Root.RequestRedraw(); }

void TModifyTool::SetTrackerBase(const TV3f& p) {
  TBaseTracer& tracer = Root.Tracer();
  tracer.SetBase(p);
  tracer.SetHasBase(true);
}

TOptionItem TModifyTool::CopyCountItem() const {
  return TOptionItem(TOptionKind::Int, "复制数量", std::int32_t(CopyCount));
}

void TModifyTool::ApplyCopyCountItem(const TOptionItem& item) {
  // Clamped to fit a byte: 300 becomes 255 and -2 becomes 0.
  if (const auto* n = std::get_if<std::int32_t>(&item.Value); item.Kind == TOptionKind::Int && n)
    CopyCount = static_cast<std::uint8_t>(std::clamp(*n, 0, 255));
}

TOptionItem TModifyTool::CurrentPointItem() {
  if (!Root.Tracer().Valid()) return TOptionItem();
  // The item points at shownCurrent_, a member, so its pointer stays valid after this returns.
  shownCurrent_ = Root.Tracer().Current();
  return TOptionItem(TOptionKind::PromptPoint, "坐标", &shownCurrent_);
}

// ---- options ----

std::vector<TPickAbleObject*> TModifyTool::Named() const {
  std::vector<TPickAbleObject*> out;
  for (TPickAbleObject* o : Manager().Selection())
    if ((o->SelMode & smWhole) != 0 && !o->IsGrouped()) out.push_back(o);
  return out;
}

int TModifyTool::NameShift() const { return Named().empty() ? 0 : 1; }

int TModifyTool::OptionCount() const { return ToolOptionCount() + NameShift(); }

void TModifyTool::GetOption(int index, TOptionItem& item) {
  const int shift = NameShift();
  // With the name option shown, outer index 2 maps to the tool's option 1; without it, indices
  // pass through unchanged.
  if (shift == 0 || index != 1) {
    ToolGetOption(index - shift, item);
    return;
  }
  const std::vector<TPickAbleObject*> named = Named();
  // One shared name is shown as an editable string; differing names are shown as a list with
  // nothing chosen.
  const bool same = std::all_of(named.begin(), named.end(), [&](const TPickAbleObject* o) {
    return o->NameText() == named.front()->NameText();
  });
  if (same) {
    nameText_ = named.front()->NameText();
    item = TOptionItem(TOptionKind::ShortString, "名称", &nameText_);
  } else {
    item = TOptionItem(TOptionKind::List, "名称", std::monostate{});  // no name chosen
  }
}

std::string TModifyTool::GetOptionItems(int index) const {
  const int shift = NameShift();
  if (shift == 0 || index != 1) return ToolOptionItems(index - shift);
  std::string names;
  for (const TPickAbleObject* o : Named()) {
    // The list entries are separated by '\0' characters.
    if (!names.empty()) names += '\0';
    names += o->NameText();
  }
  return names;
}

void TModifyTool::SetOption(int index, const TOptionItem& item) {
  const int shift = NameShift();
  if (shift == 0 || index != 1) {
    ToolSetOption(index - shift, item);
    return;
  }
  const std::vector<TPickAbleObject*> named = Named();
  TCommandScope rename(Root, TLastCommand::ToolOperation);
  // The value must hold a non-null string pointer for the rename to run.
  if (const auto* text = std::get_if<std::string*>(&item.Value);
      item.Kind == TOptionKind::ShortString && text != nullptr && *text != nullptr) {
    // An edited name renames the first selected object only.
    named.front()->SetName(**text);
  } else if (const auto* n = std::get_if<TListIndex>(&item.Value);
             item.Kind == TOptionKind::List && n != nullptr && n->Number >= 1 &&
             std::size_t(n->Number) <= named.size()) {
    // A chosen name goes to every selected object; the next refresh builds the list anew.
    const std::string name = named[std::size_t(n->Number - 1)]->NameText();
    for (TPickAbleObject* o : named) o->SetName(name);
    SkipNameOnce = true;
  }
  // Options are marked for refresh in both branches, even when neither branch changed a name.
  RefreshFlags |= kRefreshOptions;
  Changed();
}

// ---- feedback and notifications ----

void TModifyTool::PaintFeedback() {
  SelectRect().PaintFeedback();
  // The transformed preview is drawn only while a derived tool has set Previewing.
  if (Previewing && !Manager().Selection().empty())
    Manager().DrawTransformed(Matrix, Root.DrawSettings());
}

void TModifyTool::TrackerNotify(TTrackerNotify what) {
  switch (what) {
    case TTrackerNotify::PropertyChanged:
    case TTrackerNotify::PlaneChanged:
      // Property and plane changes refresh the options; a moved current point only refreshes the
      // prompt.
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

bool TModifyTool::TrackerQuery(TTrackerQuery what, TTrackerAnswer& answer) {
  switch (what) {
    case TTrackerQuery::ViewDirection:
      if (const auto* p = std::get_if<TV3f>(&answer)) {
        // The answer carries the query point in and the view direction at that point out.
        answer = Root.Camera().ViewDirAt(*p);
        return true;
      }
      return false;
    case TTrackerQuery::LastPoint:
      if (const std::optional<TV3f> p = LastPoint()) {
        answer = *p;
        return true;
      }
      return false;
    case TTrackerQuery::PointCount:
      // Modify tools report a point count of zero to the tracker.
      answer = std::int32_t(0);
      return true;
    default:
      return false;
  }
}

void TModifyTool::FollowHotPlane() {
  // The drawing plane follows a flat line under the pointer unless the user locked it.
  TPickAbleObject* hot = Manager().HotObject();
  TBaseTracer& tracer = Root.Tracer();
  if (hot == nullptr || tracer.PlaneLock() || !IsLineKind(hot->Kind)) return;
  TPlane4f plane;
  if (!static_cast<const TLineGL*>(hot)->GetPlane(plane)) return;
  // The same plane facing the other way is no new plane: the axes (and the sense of a turn)
  // stay as they are.
  const TPlane4f& now = tracer.Plane();
  const TPlane4f opposite{-plane.a, -plane.b, -plane.c, -plane.d};
  // Worked example: the tolerance is 1e-5 per coefficient. A hot plane (0,0,1,-2) matches the
  // current plane (0,0,-1,2) through its opposite, so the current plane is kept.
  auto near = [](const TPlane4f& p, const TPlane4f& q) {
    return std::fabs(p.a - q.a) < 1e-5f && std::fabs(p.b - q.b) < 1e-5f &&
           std::fabs(p.c - q.c) < 1e-5f && std::fabs(p.d - q.d) < 1e-5f;
  };
  if (!near(plane, now) && !near(opposite, now)) tracer.SetPlane(plane);
}

void TModifyTool::Restart() {
  DropPoints();
  Matrix = TM44f::Identity();
  Previewing = false;
  Root.Tracer().SetHasBase(false);
  RefreshFlags = kRefreshAll;
  Changed();
}

void TModifyTool::SelectionNotify(TSelectNotify& args) {
  // A changed selection starts the operation again; the base class is notified after the tool's
  // own handling.
  if (args.Code == TSelectNotifyCode::SelectionChanged) Restart();
  if (args.Code == TSelectNotifyCode::HotChanged) FollowHotPlane();
  TSelectAbleTool::SelectionNotify(args);
}

}  // namespace tessane
