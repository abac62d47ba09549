/*
 * Runs a screen rectangle through press, move and release events and passes its press and end
 * points to the camera's area zoom. A second left press ends a clicked rectangle, and a left
 * release ends a dragged one.
 */
#include "tools/area_zoom_tool.h"

#include <cstdlib>

#include "document/host_contract.h"
#include "document/root.h"

namespace tessane {

TAreaZoomTool::TAreaZoomTool(TRootGL& root) : TBaseTool(root), rect_(root) {
  // The rectangle draws in its zoom style for this tool.
  rect_.ZoomStyle = true;
}

void TAreaZoomTool::HandleEvent(const TInputEvent& event) {
  switch (event.Kind) {
    case TEventKind::Press:
      if ((event.Shift & kLeftButton) != 0) {
        if (rect_.Active())
          Finish(event.X, event.Y);
        else
          rect_.Start(event.X, event.Y);
      } else if ((event.Shift & kRightButton) != 0) {
        Cancel();
      }
      break;
    case TEventKind::Move:
      MouseMove(event.X, event.Y);
      break;
    case TEventKind::Release:
      // A release within kDragPixels of the press on both axes counts as a click, so the rectangle
      // stays open until the next press.
      if ((event.Shift & kLeftButton) != 0 && rect_.Active() &&
          (std::abs(event.X - rect_.PressX()) >= kDragPixels ||
           std::abs(event.Y - rect_.PressY()) >= kDragPixels))
        Finish(event.X, event.Y);
      break;
    default:
      break;
  }
}

void TAreaZoomTool::Finish(int x, int y) {
  // The rectangle is moved to the end point before it is finished, so its last drawn shape matches
  // the zoomed area.
  rect_.MouseMove(x, y);
  rect_.Finish();
  Root.Camera().AreaZoom(rect_.PressX(), rect_.PressY(), x, y);
}

void TAreaZoomTool::Cancel() {
  if (rect_.Active()) {
    rect_.Cancel();
    return;
  }
  // With no rectangle in progress, cancelling asks the host to switch to the selection tool.
  SendHostMessage(HostMessage::SelectionTool);
}

}  // namespace tessane
