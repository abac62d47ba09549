// The selection tool, the editor's default tool: a click picks the object under the pointer, a
// press on nothing starts a selection window that the next press (or the release of a drag) ends.
// Ctrl adds to the selection, Shift removes from it; the right button and Esc end a window or
// else empty the selection. A text typed into the value box that is no shortcut command selects
// the objects whose names contain it.
//
// While objects are selected the tool shows their bounding box with handles: a corner drag
// scales about the box centre, an edge drag moves along the edge's axis, a face drag moves in the
// face's plane or, in rotate mode (the right button over a face), turns about the face's axis.
// A drag previews the selection transformed and is applied by the second press (or the release
// of a held drag, or a typed value) as one undo step.
#pragma once

#include <memory>
#include <optional>

#include "tools/select_able_tool.h"
#include "tools/selection_box.h"

namespace tessane {

class TSelectionOptions;

class TTransformTool : public TSelectAbleTool {
 public:
  // A release this far (in pixels, either way) from the press point ends a dragged window.
  static constexpr int kDragPixels = 3;
  // A corner, or the point of an edge nearest the pointer, counts within this many pixels.
  static constexpr float kHandlePixels = 5.0f;

  explicit TTransformTool(TRootGL& root);
  ~TTransformTool() override;

  void HandleEvent(const TInputEvent& event) override;
  void Cancel() override;
  void MouseMove(int x, int y) override;
  void PaintFeedback() override;
  bool AcceptsText(const std::string& text) const override;
  bool TakesText(const std::string& text) const override;
  void ValueText(const std::string& text) override;
  void SelectionNotify(TSelectNotify& args) override;
  void AfterUndo() override { SelectionMoved(); }
  void AfterRedo() override { SelectionMoved(); }
  void BeforeFullPaint() override;

  // The handle prompt: "缩放", "移动" or "旋转" and, during a drag, the running value; empty
  // while no handle is under the pointer.
  std::string HandlePrompt() const;

  // ---- state ----
  TSelectionBox Box;
  bool Dragging = false;
  TV3f Pivot;
  bool HasDragPoint = false;
  TV3f DragPoint;
  bool ShowBox = false;
  TDragKind DragKind = TDragKind::Move;
  THandle Hover;
  bool FaceRotate = false;
  float ShownValue = 0.0f;
  TM44f Matrix = TM44f::Identity();
  bool Previewing = false;

  // Recomputes the bounds from the selection.
  void UpdateBox();

 private:
  void LeftPress(const TInputEvent& event);
  // Selects what the window from its press point to (x, y) holds.
  void EndWindow(int x, int y, std::uint8_t shift);
  void HoverAt(int x, int y);
  void SetHover(const THandle& handle);
  void StartDrag(int x, int y);
  void UpdateDrag(int x, int y);
  // A typed distance, angle or factor; the drag is applied with it.
  void TypedValue(float value);
  void ApplyDrag();
  void StopDrag();
  // The box follows the selection after it moved (undo, redo, an applied drag).
  void SelectionMoved();
  // The snap point at the pointer, if any.
  std::optional<TV3f> SnapAt(int x, int y);
  void PointerShape();
  void PromptChanged();
  void PaintBox();

  std::unique_ptr<TSelectionOptions> options_;
  int pressX_ = 0, pressY_ = 0;
  bool heldDrag_ = false;  // the drag started with this press, the button is still down
};

}  // namespace tessane
