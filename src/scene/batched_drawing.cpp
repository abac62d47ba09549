/*
 * Add sorts each object into buckets: meshes by look for drawing and by (quads, culling off) for
 * picking, lines by colour, width and stipple, and all other objects in arrival order. The draw
 * methods then walk these maps. Objects that share a key are emitted inside one glBegin/glEnd with
 * their state set once, and map order decides the order of batches.
 */
#include "scene/batched_drawing.h"

#include <GL/gl.h>

#include "scene/lines.h"

namespace tessane {

namespace {

void Vertex(const TV3f& p) { glVertex3f(p.x, p.y, p.z); }

// Patterns 0 and -1 both count as solid, so they share one key and one GL_LINES batch.
bool Solid(std::int16_t pattern) { return pattern == -1 || pattern == 0; }

// The line's segments as vertex pairs (inside GL_LINES), the closing one included.
void Segments(const TLineGL& line) {
  const TVertexList& nodes = line.Nodes();
  for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
    Vertex(nodes[i]->Position());
    Vertex(nodes[i + 1]->Position());
  }
  // A closed kind adds the last-to-first segment, so four corners give 0-1, 1-2, 2-3 and 3-0,
  // while an open line of four nodes gives three segments.
  if (line.IsClosedKind()) {
    Vertex(nodes.back()->Position());
    Vertex(nodes.front()->Position());
  }
}

}  // namespace

void TBatchedDrawing::Add(TPickAbleObject& object) {
  if (auto* mesh = dynamic_cast<const TMeshGL*>(&object)) {
    const TMeshLook look = TMeshLook::Of(*mesh);
    // A mesh can sit in both maps: it goes into faces_ only if its look is drawn, and into bare_
    // whenever it has faces.
    if (look.Drawn()) faces_[look].push_back(mesh);
    // The pick pass sees every face, textured ones included.
    if (mesh->FaceCount() > 0)
      bare_[{mesh->FaceCorners() == 4, TMeshLook::CullsNoFaces(*mesh)}].push_back(mesh);
    return;
  }
  if (auto* line = dynamic_cast<const TLineGL*>(&object)) {
    if (line->Nodes().size() < 2) return;
    const TColourRGB c = line->Colour();
    LineStyleKey key;
    // The colour is packed as r | g<<8 | b<<16, so red 255, green 128, blue 0 gives 0x0080FF, and
    // DrawLines unpacks the same bytes.
    key.rgb = std::uint32_t(c.r) | std::uint32_t(c.g) << 8 | std::uint32_t(c.b) << 16;
    key.width = line->Width();
    key.pattern = Solid(line->StylePattern()) ? -1 : line->StylePattern();
    // Solid lines are given scale 1, so an unused scale value does not split a batch.
    key.scale = Solid(line->StylePattern()) ? 1 : line->StyleScale();
    lines_[key].push_back(line);
    return;
  }
  others_.push_back(&object);
}

void TBatchedDrawing::DrawFaces(bool translucent) const {
  for (const auto& [key, meshes] : faces_) {
    // Draw calls this once for opaque looks and once for translucent looks, so each look is begun
    // and ended only in its own pass.
    if (key.Blends() != translucent) continue;
    TMeshLook look = key;
    look.Begin();
    glBegin(look.Quads() ? GL_QUADS : GL_TRIANGLES);
    for (const TMeshGL* mesh : meshes) look.EmitFaces(*mesh);
    glEnd();
    look.End();
  }
}

void TBatchedDrawing::DrawLines() const {
  // Lighting is switched off here and is not turned back on; only stipple and line width are reset
  // at the end.
  glDisable(GL_LIGHTING);
  for (const auto& [key, lines] : lines_) {
    glLineWidth(key.width);
    glColor3ub(GLubyte(key.rgb & 0xFF), GLubyte((key.rgb >> 8) & 0xFF),
               GLubyte((key.rgb >> 16) & 0xFF));
    if (key.pattern == -1) {
      glDisable(GL_LINE_STIPPLE);
      glBegin(GL_LINES);
      for (const TLineGL* line : lines) Segments(*line);
      glEnd();
      continue;
    }
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(key.scale, static_cast<GLushort>(key.pattern));
    // Each stippled line gets its own strip, so the dash pattern runs on across its vertices
    // instead of restarting at every segment as it would in GL_LINES.
    for (const TLineGL* line : lines) {
      glBegin(GL_LINE_STRIP);
      for (const TVertexGL* node : line->Nodes()) Vertex(node->Position());
      if (line->IsClosedKind()) Vertex(line->Nodes().front()->Position());
      glEnd();
    }
  }
  glDisable(GL_LINE_STIPPLE);
  glLineWidth(1.0f);
}

void TBatchedDrawing::DrawPlain() const {
  for (const auto& [shape, meshes] : bare_) {
    const auto [quads, cullingOff] = shape;
    if (cullingOff) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
    }
    glBegin(quads ? GL_QUADS : GL_TRIANGLES);
    for (const TMeshGL* mesh : meshes) TMeshLook::EmitBareFaces(*mesh);
    glEnd();
  }
  // Culling is left off for the other objects, whatever the last bare group set.
  glDisable(GL_CULL_FACE);
  for (TPickAbleObject* object : others_) object->DrawPlain();
  // In the pick pass every line, stippled or not, goes into one GL_LINES primitive drawn in the
  // current colour.
  glBegin(GL_LINES);
  for (const auto& [key, lines] : lines_)
    for (const TLineGL* line : lines) Segments(*line);
  glEnd();
}

void TBatchedDrawing::Draw() const {
  DrawFaces(false);
  for (TPickAbleObject* object : others_) object->Draw();
  DrawLines();
  // Translucent faces come last, so they blend over everything already drawn.
  DrawFaces(true);
}

}  // namespace tessane
