// Drawing of lines, rectangles and circles and of the line collection.
#include <GL/gl.h>

#include <cmath>

#include "geometry/matrices.h"
#include "scene/lines.h"
#include "scene/scene_drawing.h"

namespace tessane {

namespace {

void Vertex(const TV3f& p) { glVertex3f(p.x, p.y, p.z); }

// One strip through the nodes, back to node 0 when closed.
void Strip(const TVertexList& nodes, bool closed) {
  glBegin(GL_LINE_STRIP);
  for (const TVertexGL* node : nodes) Vertex(node->Position());
  if (closed) Vertex(nodes.front()->Position());
  glEnd();
}

void ApplyStipple(std::int16_t pattern, std::uint8_t scale) {
  // Pattern 0 has no bit set and would draw nothing: it is drawn solid, like -1.
  if (pattern == -1 || pattern == 0) {
    glDisable(GL_LINE_STIPPLE);
  } else {
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(scale, static_cast<GLushort>(pattern));
  }
}

// Translation by t (row-vector convention: in the fourth row).
TM44f Translation(const TV3f& t) {
  TM44f m = TM44f::Identity();
  m.m[3][0] = t.x;
  m.m[3][1] = t.y;
  m.m[3][2] = t.z;
  return m;
}

// The first node whose selected half is not empty; -1 when none.
std::ptrdiff_t FirstSelectedNode(const TVertexList& nodes) {
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (HasSelectedHalf(nodes[i]->SelMode)) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

bool AllFinite(const TM44f& m) {
  for (const auto& row : m.m)
    for (float v : row)
      if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

void TLineGL::Draw() {
  if (nodes_.size() < 2) return;
  ApplyStipple(stylePattern_, styleScale_);
  glLineWidth(width_);
  glColor3ub(colour_.r, colour_.g, colour_.b);
  Strip(nodes_, IsClosedKind());
}

void TLineGL::DrawPlain() {
  if (nodes_.size() < 2) return;
  Strip(nodes_, IsClosedKind());
}

void TLineGL::DrawHighlight() {
  if (nodes_.size() < 2) return;
  ApplyStipple(stylePattern_, styleScale_);
  glLineWidth(static_cast<GLfloat>(width_ + 1));
  Strip(nodes_, IsClosedKind());
}

void TLineGL::DrawSelected() {
  if (nodes_.size() < 2) return;
  if (SelMode & (smWhole | smComplete | smPart)) {
    Strip(nodes_, IsClosedKind());
    return;
  }
  const TDragPreview& preview = DragPreview();
  glMatrixMode(GL_MODELVIEW);
  GLfloat saved[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, saved);
  if (preview.Active) GlLoadMatrix(preview.Camera);

  TM44f deformation;
  if ((SelMode & smRelated) && DeformationMatrix(preview.Drag, deformation)) {
    GlMultMatrix(deformation);
    Strip(nodes_, true);
  } else {
    // Only the segments that move: those with at least one selected end.
    const std::size_t n = nodes_.size();
    const std::size_t segments = IsClosedKind() ? n : n - 1;
    glBegin(GL_LINES);
    for (std::size_t i = 0; i < segments; ++i) {
      const TVertexGL* a = nodes_[i];
      const TVertexGL* b = nodes_[(i + 1) % n];
      const bool aSelected = HasSelectedHalf(a->SelMode);
      const bool bSelected = HasSelectedHalf(b->SelMode);
      if (!aSelected && !bSelected) continue;
      Vertex(aSelected ? TransformPoint(a->Position(), preview.Drag) : a->Position());
      Vertex(bSelected ? TransformPoint(b->Position(), preview.Drag) : b->Position());
    }
    glEnd();
  }
  glLoadMatrixf(saved);
}

bool TLineGL::DeformationMatrix(const TM44f& drag, TM44f& deformation) const {
  (void)drag;
  (void)deformation;
  return false;
}

bool TRectGL::DeformationMatrix(const TM44f& drag, TM44f& deformation) const {
  if (nodes_.size() != 4) return false;
  const std::ptrdiff_t k = FirstSelectedNode(nodes_);
  if (k < 0) return false;
  const std::size_t o = (static_cast<std::size_t>(k) + 2) % 4;
  const TV3d fixed = ToDouble(NodePos(o));
  const TV3d sideA = ToDouble(NodePos((o + 1) % 4)) - fixed;
  const TV3d sideB = ToDouble(NodePos((o + 3) % 4)) - fixed;
  const double lengthA = tessane::Length(sideA);
  const double lengthB = tessane::Length(sideB);
  if (lengthA == 0.0 || lengthB == 0.0) return false;
  const TV3d unitA = sideA * (1.0 / lengthA);
  const TV3d unitB = sideB * (1.0 / lengthB);
  // The dragged corner is fixed + sideA + sideB; where the drag takes it decides both factors.
  const TV3d reach = ToDouble(TransformPoint(NodePos(static_cast<std::size_t>(k)), drag)) - fixed;
  const double stretchA = Dot(reach, unitA) / lengthA - 1.0;
  const double stretchB = Dot(reach, unitB) / lengthB - 1.0;
  // I + (fA - 1) uA uA^T + (fB - 1) uB uB^T about the fixed corner.
  TM44f linear = TM44f::Identity();
  const double ua[3] = {unitA.x, unitA.y, unitA.z};
  const double ub[3] = {unitB.x, unitB.y, unitB.z};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      linear.m[r][c] += static_cast<float>(stretchA * ua[r] * ua[c] + stretchB * ub[r] * ub[c]);
  const TV3f f = ToFloat(fixed);
  const TM44f result = Translation(-f) * linear * Translation(f);
  if (!AllFinite(result)) return false;
  deformation = result;
  return true;
}

bool TCircleGL::DeformationMatrix(const TM44f& drag, TM44f& deformation) const {
  const std::ptrdiff_t k = FirstSelectedNode(nodes_);
  TV3f normal;
  if (k < 0 || !Normal(normal)) return false;
  const TV3d n = ToDouble(normal);
  const TV3d c = ToDouble(centre_);
  const TV3d from = ToDouble(NodePos(static_cast<std::size_t>(k))) - c;
  TV3d to = ToDouble(TransformPoint(NodePos(static_cast<std::size_t>(k)), drag)) - c;
  to = to - n * Dot(to, n);  // into the circle's plane
  const double r0 = tessane::Length(from);
  const double r1 = tessane::Length(to);
  if (r0 == 0.0 || r1 == 0.0) return false;
  const double s = r1 / r0;
  // Counter-clockwise angle about n from `from` to `to`.
  const double angle = std::atan2(Dot(Cross(from, to), n), Dot(from, to));
  TM44f scale = TM44f::Identity();
  for (int i = 0; i < 3; ++i) scale.m[i][i] = static_cast<float>(s);
  const TV3f centre = ToFloat(c);
  const TM44f result = Translation(-centre) * scale *
                       RotationMatrix(normal, static_cast<float>(-angle)) * Translation(centre);
  if (!AllFinite(result)) return false;
  deformation = result;
  return true;
}

void TLinesGL::Draw() {
  if (!Shown()) {
    ForEach([](TPickAbleObject& o) { o.ChangeFlags = 0; });
    return;
  }
  glDisable(GL_LIGHTING);
  // Consecutive lines of one style share the state, and solid ones one GL_LINES primitive (a
  // state change and a strip per line cost more than their few segments); stippled lines keep
  // their own strips so that the pattern runs on along each.
  bool styled = false, open = false;
  TLineStyle current{};
  const auto close = [&] {
    if (open) glEnd();
    open = false;
  };
  ForEach([&](TPickAbleObject& o) {
    if (o.IsPlain()) {
      const auto* line = dynamic_cast<const TLineGL*>(&o);
      if (line == nullptr) {
        close();
        styled = false;
        o.Draw();
      } else if (line->Nodes().size() >= 2) {
        const TLineStyle style = line->Style();
        const bool solid = style.StylePattern == -1 || style.StylePattern == 0;
        if (!styled || !(style == current)) {
          close();
          ApplyStipple(style.StylePattern, style.StyleScale);
          glLineWidth(style.Width);
          glColor3ub(style.Colour.r, style.Colour.g, style.Colour.b);
          current = style;
          styled = true;
        }
        if (solid) {
          if (!open) glBegin(GL_LINES);
          open = true;
          const TVertexList& nodes = line->Nodes();
          for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
            Vertex(nodes[i]->Position());
            Vertex(nodes[i + 1]->Position());
          }
          if (line->IsClosedKind()) {
            Vertex(nodes.back()->Position());
            Vertex(nodes.front()->Position());
          }
        } else {
          Strip(line->Nodes(), line->IsClosedKind());
        }
      }
    }
    o.ChangeFlags = 0;
  });
  close();
  glDisable(GL_LINE_STIPPLE);
}

}  // namespace tessane
