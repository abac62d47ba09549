/*
 * Keeps the one drag preview that drawing reads through DragPreview(), set by BeginDragPreview and
 * reset to defaults by EndDragPreview, and passes matrices to OpenGL's current matrix.
 */
#include "scene/scene_drawing.h"

#include <GL/gl.h>

namespace tessane {

namespace {
TDragPreview gDragPreview;
}  // namespace

const TDragPreview& DragPreview() { return gDragPreview; }

void BeginDragPreview(const TM44f& drag, const TM44f& camera) {
  gDragPreview.Active = true;
  gDragPreview.Drag = drag;
  gDragPreview.Camera = camera;
}

void EndDragPreview() { gDragPreview = TDragPreview{}; }

void GlLoadMatrix(const TM44f& m) { glLoadMatrixf(&m.m[0][0]); }
void GlMultMatrix(const TM44f& m) { glMultMatrixf(&m.m[0][0]); }

}  // namespace tessane
