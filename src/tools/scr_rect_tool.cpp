/*
 * Draws a rubber-band rectangle. Start sets both corners at the press, MouseMove moves the end
 * corner, and Finish stops the drawing; each of them asks for a redraw. PaintFeedback draws the
 * outline with inverted colours in pixel space.
 */
#include "tools/scr_rect_tool.h"

#include <GL/gl.h>

#include "document/root.h"
#include "view/gl_state.h"

namespace tessane {

void TScrRectTool::SetCorner(int x, int y, float& cx, float& cy) const {
  // Pixel centres, with y flipped. For example, in a viewport 600 high, y = 0 gives 599.5.
  cx = float(x) + 0.5f;
  cy = float(Root.Camera().ViewportHeight() - y) - 0.5f;
}

void TScrRectTool::Start(int x, int y) {
  pressX_ = pointerX_ = x;
  pressY_ = pointerY_ = y;
  SetCorner(x, y, StartX, StartY);
  EndX = StartX;
  EndY = StartY;
  active_ = true;
  Root.RequestRedraw();
}

void TScrRectTool::MouseMove(int x, int y) {
  // A pointer that has not moved asks for no redraw.
  if (!active_ || (x == pointerX_ && y == pointerY_)) return;
  pointerX_ = x;
  pointerY_ = y;
  SetCorner(x, y, EndX, EndY);
  Root.RequestRedraw();
}

void TScrRectTool::Finish() {
  if (!active_) return;
  active_ = false;
  Root.RequestRedraw();
}

void TScrRectTool::PaintFeedback() {
  if (!active_) return;
  EnterPixelOverlay();
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_COLOR_LOGIC_OP);
  glLogicOp(GL_INVERT);
  glLineWidth(1.0f);
  // A leftward drag shows the 0xCCCC dash pattern.
  if (EndX < StartX && !ZoomStyle) {
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0xCCCC);
  } else {
    glDisable(GL_LINE_STIPPLE);
  }
  glBegin(GL_LINE_LOOP);
  glVertex2f(StartX, StartY);
  glVertex2f(EndX, StartY);
  glVertex2f(EndX, EndY);
  glVertex2f(StartX, EndY);
  glEnd();
  glDisable(GL_COLOR_LOGIC_OP);
  // Stipple ends up enabled whichever branch ran.
  glEnable(GL_LINE_STIPPLE);
  PopPixelProjection();
}

}  // namespace tessane
