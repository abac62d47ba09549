// The few OpenGL and GLU calls of the camera, kept thin so that everything around them is plain
// arithmetic. They act on the current context and its current matrix.
#pragma once

#include "geometry/vector_types.h"

namespace tessane {

void GlOrtho(double left, double right, double bottom, double top, double nearDist, double farDist);
void GlFrustum(double left, double right, double bottom, double top, double nearDist,
               double farDist);
void GluLookAt(const TV3f& eye, const TV3f& centre, const TV3f& up);

// The depth-buffer value (0...1) of one pixel; `row` counts from the bottom as OpenGL does.
// Pixels outside the framebuffer read as the cleared value 1.
float ReadDepthPixel(int x, int row);

}  // namespace tessane
