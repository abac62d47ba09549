/*
 * Thin pass-throughs to glOrtho, glFrustum and gluLookAt on the current matrix. Also a one-pixel
 * depth read that checks the pixel against the current viewport before it calls glReadPixels.
 */
#include "view/view_gl.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace tessane {

void GlOrtho(double left, double right, double bottom, double top, double nearDist,
             double farDist) {
  glOrtho(left, right, bottom, top, nearDist, farDist);
}

void GlFrustum(double left, double right, double bottom, double top, double nearDist,
               double farDist) {
  glFrustum(left, right, bottom, top, nearDist, farDist);
}

void GluLookAt(const TV3f& eye, const TV3f& centre, const TV3f& up) {
  gluLookAt(eye.x, eye.y, eye.z, centre.x, centre.y, centre.z, up.x, up.y, up.z);
}

float ReadDepthPixel(int x, int row) {
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  // A pixel outside the viewport returns 1.0 without any read, so callers see it as empty
  // background at the far plane.
  if (x < viewport[0] || row < viewport[1] || x >= viewport[0] + viewport[2] ||
      row >= viewport[1] + viewport[3]) {
    return 1.0f;
  }
  GLfloat depth = 1.0f;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, row, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  return depth;
}

}  // namespace tessane
