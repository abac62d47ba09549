// The selection window: a rubber-band rectangle on the screen from a start corner to the pointer,
// drawn inverted over the picture so that it never costs a full paint.
#pragma once

#include "document/tool_base.h"

namespace tessane {

class TScrRectTool : public TBaseTool {
 public:
  explicit TScrRectTool(TRootGL& root) : TBaseTool(root) {}

  // The window starts (and ends) at the pixel (x, y), window pixels with y downwards.
  void Start(int x, int y);
  // The moving corner follows the pointer; a new corner asks for a repaint.
  void MouseMove(int x, int y) override;
  // Ending or cancelling: the window is no longer drawn.
  void Finish();
  void Cancel() override { Finish(); }
  // While active: a line loop with logic operation INVERT in screen pixels, dashed when the
  // moving corner lies left of the start corner (crossing) unless the zoom style is on.
  void PaintFeedback() override;

  bool Active() const { return active_; }
  // The corners as the pointer gave them (window pixels, y downwards).
  int PressX() const { return pressX_; }
  int PressY() const { return pressY_; }
  int PointerX() const { return pointerX_; }
  int PointerY() const { return pointerY_; }

  // The corners in screen pixels with y upwards, at pixel centres.
  float StartX = 0, StartY = 0, EndX = 0, EndY = 0;
  bool ZoomStyle = false;

 private:
  void SetCorner(int x, int y, float& cx, float& cy) const;
  bool active_ = false;
  int pressX_ = 0, pressY_ = 0, pointerX_ = 0, pointerY_ = 0;
};

}  // namespace tessane
