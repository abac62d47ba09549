// The area-zoom tool: a press starts a rectangle on the screen, the next press (or the release
// of a drag) ends it and the camera zooms to it. The right button or Esc cancels a rectangle in
// progress, or with none leaves the tool.
#pragma once

#include "document/tool_base.h"
#include "tools/scr_rect_tool.h"

namespace tessane {

class TAreaZoomTool : public TBaseTool {
 public:
  // A release this far (in pixels, either way) from the press point ends a dragged rectangle.
  static constexpr int kDragPixels = 3;

  explicit TAreaZoomTool(TRootGL& root);

  void HandleEvent(const TInputEvent& event) override;
  void Cancel() override;
  void MouseMove(int x, int y) override { rect_.MouseMove(x, y); }
  void PaintFeedback() override { rect_.PaintFeedback(); }

  const TScrRectTool& Rect() const { return rect_; }

 private:
  void Finish(int x, int y);
  TScrRectTool rect_;
};

}  // namespace tessane
