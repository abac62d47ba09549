/*
 * Draws tool previews with immediate-mode OpenGL, setting the colour for each shape. The point and
 * strip calls set the point size or line width back to 1 afterwards. The segment call leaves line
 * stipple on, and the strip draws solid with stipple off and then switches it back on.
 */
#include "scene/preview_drawing.h"

#include <GL/gl.h>

namespace tessane {

void DrawPreviewPoint(const TV3f& point, TColourRGB colour, float size) {
  glPointSize(size);
  glColor3ub(colour.r, colour.g, colour.b);
  glBegin(GL_POINTS);
  glVertex3f(point.x, point.y, point.z);
  glEnd();
  glPointSize(1);
}

void DrawPreviewSegment(const TV3f& from, const TV3f& to, TColourRGB colour,
                        std::uint16_t pattern) {
  glEnable(GL_LINE_STIPPLE);
  glLineStipple(1, pattern);
  glColor3ub(colour.r, colour.g, colour.b);
  glBegin(GL_LINES);
  glVertex3f(from.x, from.y, from.z);
  glVertex3f(to.x, to.y, to.z);
  glEnd();
}

void DrawPreviewStrip(std::span<const TV3f> points, TColourRGB colour, float width) {
  glDisable(GL_LINE_STIPPLE);
  glLineWidth(width);
  glColor3ub(colour.r, colour.g, colour.b);
  glBegin(GL_LINE_STRIP);
  for (const TV3f& p : points) glVertex3f(p.x, p.y, p.z);
  glEnd();
  glLineWidth(1.0f);
  glEnable(GL_LINE_STIPPLE);
}

}  // namespace tessane
