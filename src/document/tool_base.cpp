/*
 * Gives every tool the default pointer move and the default routing of input events to its virtual
 * handlers.
 */
#include "document/tool_base.h"

#include "document/root.h"

namespace tessane {

void TBaseTool::MouseMove(int x, int y) { Root.DefaultPointerMove(x, y); }

void TBaseTool::HandleEvent(const TInputEvent& event) {
  switch (event.Kind) {
    case TEventKind::Press:
      // The right button is tested first, so a press with both buttons cancels rather than clicks.
      if ((event.Shift & kRightButton) != 0)
        Cancel();
      else if ((event.Shift & kLeftButton) != 0)
        Click(event);
      break;
    case TEventKind::Move:
      MouseMove(event.X, event.Y);
      break;
    case TEventKind::Release:
      Released(event);
      break;
    case TEventKind::Text:
      ValueText(event.Text);
      break;
    default:
      break;
  }
}

}  // namespace tessane
