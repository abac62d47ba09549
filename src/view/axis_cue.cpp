#include "view/axis_cue.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "view/camera.h"
#include "view/gl_state.h"

namespace tessane {

void DrawAxisCue(const TCameraGL& camera, float scale) {
  float ox = 0, oy = 0;
  if (!camera.WorldToScreen({0, 0, 0}, ox, oy)) return;
  const float height = float(camera.ViewportHeight());
  if (!std::isfinite(ox) || !std::isfinite(oy) || height <= 0) return;
  struct TAxis {
    TV3f Dir;
    GLubyte R, G, B;
  };
  static constexpr TAxis kAxes[3] = {
      {{1, 0, 0}, 220, 30, 30}, {{0, 1, 0}, 20, 160, 40}, {{0, 0, 1}, 30, 80, 230}};
  const float length = kAxisCueLength * (scale > 0 ? scale : 1.0f);
  // Each axis's direction on the screen: the projection of a short step from the origin.
  const float step = 0.05f;  // metres
  float dx[3] = {0, 0, 0}, dy[3] = {0, 0, 0}, n[3] = {0, 0, 0};
  float longest = 0;
  for (int i = 0; i < 3; ++i) {
    float ax = 0, ay = 0;
    if (!camera.WorldToScreen(kAxes[i].Dir * step, ax, ay)) return;
    dx[i] = ax - ox;
    dy[i] = -(ay - oy);  // y upwards from here on
    n[i] = std::sqrt(dx[i] * dx[i] + dy[i] * dy[i]);
    if (!std::isfinite(n[i])) return;
    if (n[i] > longest) longest = n[i];
  }
  if (!(longest > 0)) return;

  // The matrices are left as they were found: the pick buffer and the depth reads that follow a
  // paint use the camera's.
  const bool pixelsBefore = PixelProjectionActive;
  EnterPixelOverlay();
  // No depth is written: the depth of the scene under the pointer is read after a paint.
  glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_DEPTH_BUFFER_BIT);
  glDepthMask(GL_FALSE);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LINE_STIPPLE);
  glDisable(GL_BLEND);
  glLineWidth(2.0f * (scale > 1 ? scale : 1.0f));
  glPointSize(4.0f * (scale > 1 ? scale : 1.0f));
  const float x0 = ox, y0 = height - oy;
  for (int i = 0; i < 3; ++i) {
    glColor3ub(kAxes[i].R, kAxes[i].G, kAxes[i].B);
    // Foreshortened as the view shows the axis: the longest on the screen has the full length.
    const float k = length * n[i] / longest;
    if (k < 3.0f) {
      // Seen end-on: a dot at the origin.
      glBegin(GL_POINTS);
      glVertex2f(x0, y0);
      glEnd();
      continue;
    }
    const float ux = dx[i] / n[i], uy = dy[i] / n[i];
    const float hx = x0 + ux * k, hy = y0 + uy * k;
    glBegin(GL_LINES);
    glVertex2f(x0, y0);
    glVertex2f(hx, hy);
    glEnd();
    // A small open arrow head at the tip.
    const float s = std::min(6.0f * (scale > 1 ? scale : 1.0f), k / 2);
    glBegin(GL_LINE_STRIP);
    glVertex2f(hx - ux * s - uy * s * 0.6f, hy - uy * s + ux * s * 0.6f);
    glVertex2f(hx, hy);
    glVertex2f(hx - ux * s + uy * s * 0.6f, hy - uy * s - ux * s * 0.6f);
    glEnd();
  }
  glPopAttrib();
  if (!pixelsBefore) PopPixelProjection();
}

}  // namespace tessane
