/*
 * Runs the selection tool. Presses, moves, releases and typed text go either to picking (a click
 * or a rectangle window) or to a drag of a handle on the selection's bounding box. A drag goes
 * through StartDrag, then UpdateDrag on each move to rebuild the preview matrix, then ends in
 * ApplyDrag (commit as one command) or StopDrag (discard). Dragging, Matrix, ShownValue and the
 * snapping and tracer base are shared state that both endings reset; the base is switched on by
 * UpdateDrag and off again by either ending or the destructor. The box is recomputed from the
 * selection after it changes, after undo or redo, and before a full paint.
 */
#include "tools/transform_tool.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "document/command_scope.h"
#include "document/host_contract.h"
#include "document/root.h"
#include "geometry/matrices.h"
#include "geometry/text_forms.h"
#include "geometry/tolerance.h"
#include "scene/scene_drawing.h"
#include "tools/selection_options.h"
#include "view/gl_state.h"

namespace tessane {

namespace {

// The transform kind handed to the selection: 0 move, 1 rotate, 2 uniform scale, 3 scale along
// some axes.
int TransformMode(TDragKind kind, const THandle& handle) {
  // Move gives 0 and rotate gives 1. For a scale, handle indices 3 and 5 give mode 2 and any other
  // handle gives 3; mode 4 is chosen separately in ApplyDrag.
  switch (kind) {
    case TDragKind::Move:
      return 0;
    case TDragKind::Rotate:
      return 1;
    default:
      return handle.Index == 3 || handle.Index == 5 ? 2 : 3;
  }
}

// Whether the matrix turns space inside out (a negative factor along one axis): such a scale is
// applied as a mirror, so that regions turn their faces over with it and keep facing the way
// they faced.
bool Reverses(const TM44f& m) {
  // This is the determinant of the upper-left 3x3 block, computed in double so the sign stays
  // reliable for small factors. For example, a scale of (-1, 1, 1) gives -1 and so counts as
  // reversing.
  const auto& a = m.m;
  const double det = double(a[0][0]) * (double(a[1][1]) * a[2][2] - double(a[1][2]) * a[2][1]) -
                     double(a[0][1]) * (double(a[1][0]) * a[2][2] - double(a[1][2]) * a[2][0]) +
                     double(a[0][2]) * (double(a[1][0]) * a[2][1] - double(a[1][1]) * a[2][0]);
  return det < 0.0;
}

// Any NaN or infinity in the matrix stops ApplyDrag from applying it.
bool Finite(const TM44f& m) {
  for (const auto& row : m.m)
    for (float v : row)
      if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

// The options object is registered with the manager, and the box is shown at once when something
// is already selected.
TTransformTool::TTransformTool(TRootGL& root)
    : TSelectAbleTool(root), options_(std::make_unique<TSelectionOptions>(root, this)) {
  Manager().Options = options_.get();
  UpdateBox();
  ShowBox = !Box.Empty();
  if (ShowBox) Root.RequestRedraw();
}

TTransformTool::~TTransformTool() {
  // The options pointer is cleared only if the manager still holds this tool's options. A tool
  // destroyed mid-drag also switches off the snapping and tracer base that UpdateDrag turned on.
  if (Manager().Options == options_.get()) Manager().Options = nullptr;
  if (Dragging) {
    Root.Snapping().SetUseToolBase(false);
    Root.Tracer().SetHasBase(false);
  }
}

// ---- events ----

void TTransformTool::HandleEvent(const TInputEvent& event) {
  // A press counts as on a handle during a drag, where the second press applies it, or while a
  // handle is hovered.
  const bool onHandle = Dragging || Hover.Kind != THandleKind::None;
  switch (event.Kind) {
    case TEventKind::Press:
      // Picking wins when a window is open, when no handle is involved, or when a modifier is held
      // outside a drag, so Ctrl or Shift clicks keep editing the selection even over the box.
      if ((event.Shift & kLeftButton) != 0) {
        if (SelectRect().Active() || !onHandle ||
            (!Dragging && (event.Shift & (kCtrlKey | kShiftKey | kAltKey)) != 0)) {
          LeftPress(event);
        } else if (Dragging) {
          MouseMove(event.X, event.Y);
          ApplyDrag();
        } else {
          StartDrag(event.X, event.Y);
        }
      } else if ((event.Shift & kRightButton) != 0) {
        // A right press ends a window or clears the selection, discards a running drag, and
        // otherwise toggles rotate mode for face handles.
        if (SelectRect().Active() || !onHandle) {
          Cancel();
        } else if (Dragging) {
          StopDrag();
        } else {
          FaceRotate = !FaceRotate;
          // Only face handles change meaning with FaceRotate, so the cursor and prompt are
          // refreshed only when a face is hovered.
          if (Hover.Kind == THandleKind::Face) {
            PointerShape();
            PromptChanged();
          }
        }
      }
      break;
    case TEventKind::Move:
      MouseMove(event.X, event.Y);
      break;
    case TEventKind::Release:
      if ((event.Shift & kLeftButton) == 0) break;
      // A window or a handle dragged with the button held ends where the button is let go.
      if (std::abs(event.X - pressX_) < kDragPixels && std::abs(event.Y - pressY_) < kDragPixels)
        break;
      // Past the check above, the pointer moved at least kDragPixels since the press. For example,
      // a press at (10,10) and a release at (14,10) closes the window at the release. A drag
      // applies on release only if this same press began it (heldDrag_); otherwise it waits for a
      // second press.
      if (SelectRect().Active()) {
        EndWindow(event.X, event.Y, event.Shift);
      } else if (Dragging && heldDrag_) {
        MouseMove(event.X, event.Y);
        ApplyDrag();
      }
      break;
    case TEventKind::Text:
      ValueText(event.Text);
      break;
    default:
      break;
  }
  // The press point is stored after handling, so the next Release compares against this press.
  // heldDrag_ is cleared on every release, so only the release of the starting press can apply a
  // drag.
  if (event.Kind == TEventKind::Press) {
    pressX_ = event.X;
    pressY_ = event.Y;
  }
  if (event.Kind == TEventKind::Release) heldDrag_ = false;
}

void TTransformTool::LeftPress(const TInputEvent& event) {
  // A press while a window is open sets the window's second corner.
  if (SelectRect().Active()) {
    EndWindow(event.X, event.Y, event.Shift);
    return;
  }
  Manager().Selection().Mode = SelectionModeOf(event.Shift, true);
  // A pick is tried at the press point first, and a window anchored there starts only when the
  // pick finds nothing.
  if (!Manager().Pick(event.X, event.Y, event.X, event.Y, 0)) SelectRect().Start(event.X, event.Y);
}

void TTransformTool::EndWindow(int x, int y, std::uint8_t shift) {
  TScrRectTool& window = SelectRect();
  // The window is moved to the final point before finishing, so the window pick uses the release
  // or second-press point.
  window.MouseMove(x, y);
  window.Finish();
  Manager().Selection().Mode = SelectionModeOf(shift, false);
  Manager().Pick(window.PressX(), window.PressY(), x, y, 1);
}

void TTransformTool::Cancel() {
  // Esc works in layers: it ends the window first, then the drag, and only then empties the
  // selection.
  if (SelectRect().Active()) {
    SelectRect().Cancel();
    return;
  }
  if (Dragging) {
    StopDrag();
    return;
  }
  // The selection tool is never left by Cancel: with nothing selected nothing happens.
  if (!Manager().Selection().empty()) Manager().ClearSelection();
}

void TTransformTool::MouseMove(int x, int y) {
  if (Dragging) {
    UpdateDrag(x, y);
    return;
  }
  if (SelectRect().Active()) {
    SelectRect().MouseMove(x, y);
    return;
  }
  // With no visible box there are no handles to hover and no drag point to track.
  if (!ShowBox) return;
  HoverAt(x, y);
  const std::optional<TV3f> snap = SnapAt(x, y);
  // HasDragPoint shows whether a snap exists at this very move, so an old DragPoint is not taken
  // for a current one.
  HasDragPoint = snap.has_value();
  if (snap) DragPoint = *snap;
}

bool TTransformTool::AcceptsText(const std::string& text) const {
  // A number typed during a drag is its value, before any shortcut command.
  return Dragging && HasDragPoint && EvaluateExpression(text).has_value();
}

bool TTransformTool::TakesText(const std::string& text) const {
  // Any text with a non-space character is taken, and text made only of spaces is left alone.
  return text.find_first_not_of(' ') != std::string::npos;
}

void TTransformTool::ValueText(const std::string& text) {
  // While a handle is hovered, a number is used up even without a drag, so it never becomes a name
  // filter. It acts only during a drag that has a drag point.
  if (Dragging || Hover.Kind != THandleKind::None) {
    if (const std::optional<float> value = EvaluateExpression(text)) {
      if (Dragging && HasDragPoint) TypedValue(*value);
      return;
    }
  }
  // Leading and trailing spaces are trimmed, so "  ab " selects by "ab".
  const std::size_t from = text.find_first_not_of(' ');
  if (from == std::string::npos) return;
  const std::size_t to = text.find_last_not_of(' ');
  Manager().SelectByText(std::string_view(text).substr(from, to - from + 1));
}

void TTransformTool::SelectionNotify(TSelectNotify& args) {
  // The base class handles the notice first, and only a change of selection touches the box.
  TSelectAbleTool::SelectionNotify(args);
  if (args.Code != TSelectNotifyCode::SelectionChanged) return;
  // An empty selection ends any drag and clears the hover and the box, so no handle can still be
  // grabbed.
  if (Manager().Selection().empty()) {
    ShowBox = false;
    if (Dragging) StopDrag();
    Dragging = false;
    SetHover({});
    Box.Clear();
  } else {
    UpdateBox();
    // The box stays hidden while a drag runs and comes back when the drag ends.
    ShowBox = !Dragging;
  }
  options_->SelectionChanged();
}

void TTransformTool::BeforeFullPaint() {
  // The box follows what undo, redo or a command did to the selected objects.
  if (!Dragging && !Manager().Selection().empty()) UpdateBox();
}

// ---- the box ----

void TTransformTool::UpdateBox() {
  // Only nodes, sweeps and objects in the composites section add points. Objects with empty bounds
  // add nothing.
  Box.Clear();
  for (TPickAbleObject* o : Manager().Selection()) {
    // Lines and regions are bounded by their nodes, which the selection holds too.
    const std::uint8_t kind = KindCode(o->Kind);
    if (kind == okNode || kind == okSweep || o->Section() == TSceneSection::Composites) {
      TBoundingBox b;
      o->AddToBounds(b);
      if (!b.empty) {
        Box.Add(b.min);
        Box.Add(b.max);
      }
    }
  }
}

void TTransformTool::SelectionMoved() {
  // A running drag is dropped, because its pivot and preview refer to the old positions.
  if (Dragging) StopDrag();
  UpdateBox();
  ShowBox = !Box.Empty();
}

void TTransformTool::HoverAt(int x, int y) {
  const TCameraGL& camera = Root.Camera();
  const TRay ray = camera.PickRay(x, y);
  // The handle is chosen from the pick ray and from screen distance, with the lambda projecting
  // box points through the camera; kHandlePixels is the pixel tolerance.
  SetHover(Box.HandleAt(
      ray.Origin, ray.Direction, float(x), float(y),
      [&camera](const TV3f& p, float& sx, float& sy) { return camera.WorldToScreen(p, sx, sy); },
      kHandlePixels));
}

void TTransformTool::SetHover(const THandle& handle) {
  // An unchanged handle returns early, so moves within one handle send no cursor messages and
  // cause no redraws.
  if (handle == Hover) return;
  Hover = handle;
  PointerShape();
  PromptChanged();
  Root.RequestRedraw();
}

void TTransformTool::PointerShape() {
  HostMessage shape = HostMessage::CursorDefault;
  // Corners scale, edges move, and faces move or rotate according to FaceRotate; no handle gives
  // the default cursor.
  switch (Hover.Kind) {
    case THandleKind::Corner:
      shape = HostMessage::CursorScale;
      break;
    case THandleKind::Edge:
      shape = HostMessage::CursorMove;
      break;
    case THandleKind::Face:
      shape = FaceRotate ? HostMessage::CursorRotate : HostMessage::CursorMove;
      break;
    default:
      break;
  }
  SendHostMessage(shape);
}

void TTransformTool::PromptChanged() {
  Manager().RefreshFlags |= kRefreshPrompt;
  Manager().Changed();
}

std::optional<TV3f> TTransformTool::SnapAt(int x, int y) {
  if (const TSnapAbleCoord* snap = Root.Snapping().FindSnap(x, y)) return snap->Point();
  return std::nullopt;
}

std::string TTransformTool::HandlePrompt() const {
  const THandleKind kind = Hover.Kind;
  if (kind == THandleKind::None) return {};
  const bool rotate = kind == THandleKind::Face && FaceRotate;
  std::string prompt = kind == THandleKind::Corner ? "缩放" : rotate ? "旋转" : "移动";
  if (!Dragging) return prompt;
  char text[96];
  switch (DragKind) {
    case TDragKind::Move:
      // A distance is shown times 1000 and rounded, so a ShownValue of 0.25 shows 250. TypedValue
      // divides a typed distance by 1000 to match.
      std::snprintf(text, sizeof text, "<%s:%0.0f>", "距离", double(ShownValue) * 1000.0);
      break;
    case TDragKind::Rotate:
      std::snprintf(text, sizeof text, "<%s:%0.0f>", "角度", double(ShownValue));
      break;
    default:
      // A factor is printed with six decimals, since small changes matter there.
      std::snprintf(text, sizeof text, "<%s:%f>", "比例", double(ShownValue));
      break;
  }
  return prompt + text;
}

// ---- dragging ----

void TTransformTool::StartDrag(int x, int y) {
  // Without a hovered handle or with an empty box, no drag starts.
  if (Hover.Kind == THandleKind::None || Box.Empty()) return;
  switch (Hover.Kind) {
    case THandleKind::Corner:
      DragKind = TDragKind::Scale;
      break;
    case THandleKind::Face:
      DragKind = FaceRotate ? TDragKind::Rotate : TDragKind::Move;
      break;
    default:
      DragKind = TDragKind::Move;
      break;
  }
  // A corner scales about the box centre. For edges and faces the pivot is the snap point if there
  // is one, else where the pick ray meets the edge's axis or the face's plane; when
  // ConstraintPoint gives nothing, no drag starts.
  if (Hover.Kind == THandleKind::Corner) {
    Pivot = Box.Centre();
  } else if (const std::optional<TV3f> snap = SnapAt(x, y)) {
    Pivot = *snap;
  } else {
    const TRay ray = Root.Camera().PickRay(x, y);
    // The edge's axis through its first corner, or the face's plane through one of its corners.
    const TV3f through = Hover.Kind == THandleKind::Edge
                             ? Box.Corner(TSelectionBox::EdgeCorners(Hover.Index)[0])
                             : Box.Corner(TSelectionBox::FaceCorners(Hover.Index)[0]);
    const std::optional<TV3f> start =
        Box.ConstraintPoint(Hover, through, ray.Origin, ray.Direction);
    if (!start) return;
    Pivot = *start;
  }
  // heldDrag_ marks that this press began the drag, so its own release may apply it. The box is
  // hidden while the preview shows.
  Dragging = true;
  heldDrag_ = true;
  HasDragPoint = false;
  ShownValue = 0.0f;
  Matrix = TM44f::Identity();
  ShowBox = false;
  Root.RequestRedraw();
  PromptChanged();
}

void TTransformTool::UpdateDrag(int x, int y) {
  TAssistantCoords& snapping = Root.Snapping();
  // Each move sets the snapping base and tracer base to the pivot, so both measure from it.
  // ApplyDrag and StopDrag turn them off again.
  snapping.SetUseToolBase(true);
  TBaseTracer& tracer = Root.Tracer();
  tracer.SetBase(Pivot);
  tracer.SetHasBase(true);
  if (const std::optional<TV3f> snap = SnapAt(x, y)) {
    DragPoint = *snap;
    HasDragPoint = true;
  } else {
    const TRay ray = Root.Camera().PickRay(x, y);
    // Without a snap, the point is constrained through the pivot. If none is found, the previous
    // preview and value stay.
    const std::optional<TV3f> p = Box.ConstraintPoint(Hover, Pivot, ray.Origin, ray.Direction);
    if (!p) return;
    DragPoint = *p;
    HasDragPoint = true;
  }
  switch (DragKind) {
    case TDragKind::Move: {
      const TDragResult r = TSelectionBox::Move(Pivot, DragPoint);
      Matrix = r.Matrix;
      ShownValue = r.Value;
      break;
    }
    case TDragKind::Rotate:
      // A rotation that yields nothing keeps the last matrix.
      if (const std::optional<TDragResult> r =
              TSelectionBox::Rotate(Hover.Index, Pivot, DragPoint)) {
        Matrix = r->Matrix;
        ShownValue = r->Value;
      }
      break;
    case TDragKind::Scale:
      // A factor that would flatten the selection (or is not finite) keeps the last preview.
      if (const std::optional<float> f = Box.CornerFactor(Hover.Index, Pivot, DragPoint))
        if (const std::optional<TDragResult> r = Box.CornerScale(Hover.Index, Pivot, *f)) {
          Matrix = r->Matrix;
          ShownValue = r->Value;
        }
      break;
  }
  // Previewing makes PaintFeedback draw the selection through Matrix until the drag ends.
  Previewing = true;
  PromptChanged();
  Root.RequestRedraw();
}

void TTransformTool::TypedValue(float value) {
  // A typed value that is not finite is ignored.
  if (!std::isfinite(value)) return;
  switch (DragKind) {
    case TDragKind::Move: {
      // A typed distance keeps the current drag direction. For example, pivot (0,0,0), drag point
      // (2,0,0) and a typed 500 move to (0.5,0,0). With no direction yet, nothing is applied.
      const TV3f d = DragPoint - Pivot;
      if (IsExactZero(d)) return;
      const TDragResult r = TSelectionBox::Move(Pivot, Pivot + Normalize(d) * (value / 1000.0f));
      Matrix = r.Matrix;
      ShownValue = r.Value;
      break;
    }
    case TDragKind::Rotate: {
      // A typed angle is used directly and does not depend on DragPoint.
      const TDragResult r = TSelectionBox::RotateBy(Hover.Index, Pivot, value);
      Matrix = r.Matrix;
      ShownValue = r.Value;
      break;
    }
    case TDragKind::Scale: {
      // A typed factor replaces the one taken from the mouse. If CornerScale refuses it, a notice
      // is shown and the drag stays open.
      const std::optional<TDragResult> r = Box.CornerScale(Hover.Index, Pivot, value);
      if (!r) {
        HostText() = "缩放比例不能为0";
        SendHostMessage(HostMessage::Notice);
        return;
      }
      Matrix = r->Matrix;
      ShownValue = r->Value;
      break;
    }
  }
  // Each accepted typed value commits the drag at once.
  ApplyDrag();
}

void TTransformTool::ApplyDrag() {
  if (!Dragging) return;
  // Handle, matrix and kind are copied before the reset, so the commit uses the preview's values.
  const THandle handle = Hover;
  const TM44f matrix = Matrix;
  const TDragKind kind = DragKind;
  Dragging = false;
  HasDragPoint = false;
  Previewing = false;
  Matrix = TM44f::Identity();
  ShownValue = 0.0f;
  Root.Snapping().SetUseToolBase(false);
  Root.Tracer().SetHasBase(false);
  // Nothing is recorded for an empty selection, a non-finite matrix or an identity matrix, such as
  // a drag that ended where it began. Otherwise the transform runs inside one command scope.
  if (!Manager().Selection().empty() && Finite(matrix) && !IsIdentityMatrix(matrix)) {
    TCommandScope operation(Root, TLastCommand::ToolOperation);
    // A scale that Reverses reports is sent as mode 4, to be applied as a mirror.
    const int mode = kind == TDragKind::Scale && Reverses(matrix) ? 4 : TransformMode(kind, handle);
    Manager().TransformSelection(matrix, mode);
  }
  // The box is rebuilt from the moved selection, and hidden if it comes out empty.
  UpdateBox();
  ShowBox = !Box.Empty();
  PromptChanged();
  Root.RequestRedraw();
}

void TTransformTool::StopDrag() {
  // Drops the preview without touching the objects. It also clears the hover, so the next move
  // finds the handle again.
  Dragging = false;
  HasDragPoint = false;
  Previewing = false;
  Matrix = TM44f::Identity();
  ShownValue = 0.0f;
  Root.Snapping().SetUseToolBase(false);
  Root.Tracer().SetHasBase(false);
  ShowBox = !Box.Empty();
  SetHover({});
  PromptChanged();
  Root.RequestRedraw();
}

// ---- feedback ----

void TTransformTool::PaintFeedback() {
  SelectRect().PaintFeedback();
  // The preview draws the selection through Matrix without changing the objects.
  if (Previewing && !Manager().Selection().empty())
    Manager().DrawTransformed(Matrix, Root.DrawSettings());
  // A box without a face (a single straight line, a node) has no handle to grab and would only
  // hide the selection's highlight.
  if (ShowBox && Box.HasFace()) PaintBox();
}

void TTransformTool::PaintBox() {
  const TSceneDrawSettings& colours = Root.DrawSettings();
  // Lighting and stipple are off for the plain box outline. Both exit paths below switch stipple
  // on again.
  glDisable(GL_LIGHTING);
  glDisable(GL_LINE_STIPPLE);
  glLineWidth(1.0f);
  const TColourRGB line = colours.LinesTransforming;
  glColor3ub(line.r, line.g, line.b);
  glBegin(GL_LINES);
  // The box has 12 edges, each drawn between its two corners.
  for (int e = 0; e < 12; ++e)
    for (int c : TSelectionBox::EdgeCorners(e)) {
      const TV3f p = Box.Corner(c);
      glVertex3f(p.x, p.y, p.z);
    }
  glEnd();
  // Small triangles at the corners, across the view.
  const TCameraGL& camera = Root.Camera();
  // The corner marker size follows PickTolerance, and the markers lie in the view plane through
  // the camera's right and up vectors.
  const float size = 130.0f * PickTolerance;
  const TV3f right = camera.Right() * size, up = camera.Up() * size;
  glBegin(GL_TRIANGLES);
  for (int c = 0; c < 8; ++c) {
    const TV3f p = Box.Corner(c);
    const TV3f b = p + right, d = p + up;
    glVertex3f(p.x, p.y, p.z);
    glVertex3f(b.x, b.y, b.z);
    glVertex3f(d.x, d.y, d.z);
  }
  glEnd();
  // The handle under the pointer: wider, dashed, in the colour of its axis.
  if (Hover.Kind == THandleKind::None) {
    glEnable(GL_LINE_STIPPLE);
    return;
  }
  // Edges and faces take the colour of their axis: X and Y have their own colours, while the
  // remaining axis and all corners use AxisN.
  int axis = 2;
  if (Hover.Kind == THandleKind::Edge) axis = TSelectionBox::EdgeAxis(Hover.Index);
  if (Hover.Kind == THandleKind::Face) axis = TSelectionBox::FaceAxis(Hover.Index);
  const TColourRGB c = Hover.Kind == THandleKind::Corner ? colours.AxisN
                       : axis == 0                       ? colours.AxisX
                       : axis == 1                       ? colours.AxisY
                                                         : colours.AxisN;
  glColor3ub(c.r, c.g, c.b);
  glLineWidth(2.0f);
  glEnable(GL_LINE_STIPPLE);
  glLineStipple(1, 0xCCCC);
  glBegin(GL_LINES);
  auto segment = [this](int a, int b) {
    const TV3f p = Box.Corner(a), q = Box.Corner(b);
    glVertex3f(p.x, p.y, p.z);
    glVertex3f(q.x, q.y, q.z);
  };
  if (Hover.Kind == THandleKind::Edge) {
    const auto e = TSelectionBox::EdgeCorners(Hover.Index);
    segment(e[0], e[1]);
  } else if (Hover.Kind == THandleKind::Face) {
    const auto f = TSelectionBox::FaceCorners(Hover.Index);
    // A face's four corners are joined in order, wrapping from the last corner back to the first.
    for (std::size_t k = 0; k < 4; ++k) segment(f[k], f[(k + 1) % 4]);
  } else {
    // A corner: its three edges.
    for (int e = 0; e < 12; ++e) {
      const auto ends = TSelectionBox::EdgeCorners(e);
      if (ends[0] == Hover.Index || ends[1] == Hover.Index) segment(ends[0], ends[1]);
    }
  }
  glEnd();
  glLineWidth(1.0f);
}

}  // namespace tessane
