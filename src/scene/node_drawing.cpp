// Drawing of nodes and of the node collection.
#include <GL/gl.h>

#include "scene/nodes.h"
#include "scene/scene_drawing.h"

namespace tessane {

namespace {
void Vertex(const TV3f& p) { glVertex3f(p.x, p.y, p.z); }
}  // namespace

void TVertexGL::Draw() {
  glBegin(GL_POINTS);
  Vertex(position_);
  glEnd();
}

void TVertexGL::DrawPlain() { Draw(); }

void TVertexGL::DrawHighlight() {
  glPointSize(5.0f);
  Draw();
}

void TPointsGl::Draw(const TSceneDrawSettings& settings) {
  if (Shown()) {
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glPointSize(3.0f);
    const TColourRGB c = settings.NodeColour;
    glColor3ub(c.r, c.g, c.b);
    // One batch for the whole collection: a scene holds far more nodes than anything else.
    glBegin(GL_POINTS);
    ForEach([](TPickAbleObject& o) {
      if (o.IsPlain()) Vertex(static_cast<TVertexGL&>(o).Position());
      o.ChangeFlags = 0;
    });
    glEnd();
    return;
  }
  ForEach([](TPickAbleObject& o) { o.ChangeFlags = 0; });
}

}  // namespace tessane
