#include "tools/transform_tool.h"

#include <cstdlib>

#include "document/root.h"

namespace tessane {

TTransformTool::TTransformTool(TRootGL& root) : TSelectAbleTool(root) {}

void TTransformTool::HandleEvent(const TInputEvent& event) {
  switch (event.Kind) {
    case TEventKind::Press:
      if ((event.Shift & kLeftButton) != 0)
        LeftPress(event);
      else if ((event.Shift & kRightButton) != 0)
        Cancel();
      break;
    case TEventKind::Move:
      MouseMove(event.X, event.Y);
      break;
    case TEventKind::Release:
      // A window dragged with the button held ends where the button is let go.
      if ((event.Shift & kLeftButton) != 0 && SelectRect().Active() &&
          (std::abs(event.X - SelectRect().PressX()) >= kDragPixels ||
           std::abs(event.Y - SelectRect().PressY()) >= kDragPixels))
        EndWindow(event.X, event.Y, event.Shift);
      break;
    case TEventKind::Text:
      ValueText(event.Text);
      break;
    default:
      break;
  }
}

void TTransformTool::LeftPress(const TInputEvent& event) {
  if (SelectRect().Active()) {
    EndWindow(event.X, event.Y, event.Shift);
    return;
  }
  Manager().Selection().Mode = SelectionModeOf(event.Shift, true);
  if (!Manager().Pick(event.X, event.Y, event.X, event.Y, 0)) SelectRect().Start(event.X, event.Y);
}

void TTransformTool::EndWindow(int x, int y, std::uint8_t shift) {
  TScrRectTool& window = SelectRect();
  window.MouseMove(x, y);
  window.Finish();
  Manager().Selection().Mode = SelectionModeOf(shift, false);
  Manager().Pick(window.PressX(), window.PressY(), x, y, 1);
}

void TTransformTool::Cancel() {
  if (SelectRect().Active()) {
    SelectRect().Cancel();
    return;
  }
  Manager().ClearSelection();
}

void TTransformTool::MouseMove(int x, int y) {
  if (SelectRect().Active()) SelectRect().MouseMove(x, y);
}

void TTransformTool::PaintFeedback() { SelectRect().PaintFeedback(); }

bool TTransformTool::TakesText(const std::string& text) const {
  return text.find_first_not_of(' ') != std::string::npos;
}

void TTransformTool::ValueText(const std::string& text) {
  const std::size_t from = text.find_first_not_of(' ');
  if (from == std::string::npos) return;
  const std::size_t to = text.find_last_not_of(' ');
  Manager().SelectByText(std::string_view(text).substr(from, to - from + 1));
}

}  // namespace tessane
