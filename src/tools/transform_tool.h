// The selection tool, the editor's default tool: a click picks the object under the pointer, a
// press on nothing starts a selection window that the next press (or the release of a drag) ends.
// Ctrl adds to the selection, Shift removes from it; the right button and Esc end a window or
// else empty the selection. A text typed into the value box that is no shortcut command selects
// the objects whose names contain it.
#pragma once

#include "tools/select_able_tool.h"

namespace tessane {

class TTransformTool : public TSelectAbleTool {
 public:
  // A release this far (in pixels, either way) from the press point ends a dragged window.
  static constexpr int kDragPixels = 3;

  explicit TTransformTool(TRootGL& root);

  void HandleEvent(const TInputEvent& event) override;
  void Cancel() override;
  void MouseMove(int x, int y) override;
  void PaintFeedback() override;
  bool TakesText(const std::string& text) const override;
  void ValueText(const std::string& text) override;

 private:
  void LeftPress(const TInputEvent& event);
  // Selects what the window from its press point to (x, y) holds.
  void EndWindow(int x, int y, std::uint8_t shift);
};

}  // namespace tessane
