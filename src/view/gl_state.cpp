/*
 * Switches OpenGL between the lit, depth-tested scene state and the flat overlay state, and pushes
 * or pops a projection measured in pixels. Two globals record which state and which projection are
 * current, so that EnterWorldOverlay and EnterPixelOverlay in the header switch only when they
 * need to.
 */
#include "view/gl_state.h"

#include <GL/gl.h>

#include "view/camera.h"

namespace tessane {

bool SceneStateActive = false;
bool PixelProjectionActive = false;

void SceneState() {
  glDrawBuffer(GL_BACK);
  glEnable(GL_LIGHTING);
  glDepthMask(GL_TRUE);
  glDisable(GL_DITHER);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_POLYGON_STIPPLE);
  SceneStateActive = true;
}

void OverlayState() {
  glDrawBuffer(GL_BACK);
  glDisable(GL_LIGHTING);
  glDepthMask(GL_FALSE);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_LINE_STIPPLE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_POLYGON_STIPPLE);
  glLineWidth(1.0f);
  // Cleared here so that EnterWorldOverlay skips this switch until SceneState runs again.
  SceneStateActive = false;
}

void PushPixelProjection() {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // The viewport as OpenGL holds it: the view's, or the pick buffer's while it builds.
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  glOrtho(0.0, double(viewport[2]), 0.0, double(viewport[3]), -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  PixelProjectionActive = true;
}

// Pops projection and then model-view, the two matrices PushPixelProjection pushed; each call must
// pair with one push.
void PopPixelProjection() {
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  PixelProjectionActive = false;
}

}  // namespace tessane
