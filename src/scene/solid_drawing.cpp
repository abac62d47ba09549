// Drawing of composites and of the composite collection (OpenGL 1.1, display lists).
#include <GL/gl.h>

#include "scene/batched_drawing.h"
#include "scene/meshes.h"
#include "scene/scene_drawing.h"
#include "scene/solids.h"

namespace tessane {

namespace {

// The six faces of the box (±a, ±b, ±c), counter-clockwise seen from outside, with normals.
void EmitBox(float a, float b, float c, bool normals) {
  // Each quad runs counter-clockwise when seen from the side its normal points to, so back-face
  // culling removes the inner sides.
  struct Face {
    TV3f n;
    TV3f v[4];
  };
  const Face faces[6] = {
      {{1, 0, 0}, {{a, -b, -c}, {a, b, -c}, {a, b, c}, {a, -b, c}}},
      {{-1, 0, 0}, {{-a, b, -c}, {-a, -b, -c}, {-a, -b, c}, {-a, b, c}}},
      {{0, 1, 0}, {{a, b, -c}, {-a, b, -c}, {-a, b, c}, {a, b, c}}},
      {{0, -1, 0}, {{-a, -b, -c}, {a, -b, -c}, {a, -b, c}, {-a, -b, c}}},
      {{0, 0, 1}, {{-a, -b, c}, {a, -b, c}, {a, b, c}, {-a, b, c}}},
      {{0, 0, -1}, {{-a, b, -c}, {a, b, -c}, {a, -b, -c}, {-a, -b, -c}}},
  };
  glBegin(GL_QUADS);
  for (const Face& f : faces) {
    if (normals) glNormal3f(f.n.x, f.n.y, f.n.z);
    for (const TV3f& p : f.v) glVertex3f(p.x, p.y, p.z);
  }
  glEnd();
}

void EmitModelBox(const TGhostGL& model, bool normals) {
  // Each size is halved and divided by 1000: 3000 gives ±1.5; Size[2] spans x and Size[0] spans z.
  EmitBox(model.Size[2] / 2000.0f, model.Size[1] / 2000.0f, model.Size[0] / 2000.0f, normals);
}

// Drawn only when the low three state bits are all clear.
bool Visible(const TPickAbleObject& o) { return (o.StateBits & 0x07) == 0; }

// The members of a group as plain geometry (nested groups entered): the pick pass of its copies.
void DrawMembersPlain(const TGroupGL& group, int depth) {
  // The depth limit stops the recursion at 64 levels, also when a group reaches itself.
  if (depth > 64) return;
  for (TPickAbleObject* m : group.Members()) {
    if (!Visible(*m) || m->Kind == okNode) continue;
    if (const auto* nested = dynamic_cast<const TGroupGL*>(m))
      DrawMembersPlain(*nested, depth + 1);
    else
      m->DrawPlain();
  }
}

// The same members into a batch (the group's plain list).
void AddMembersPlain(const TGroupGL& group, TBatchedDrawing& batch, int depth) {
  if (depth > 64) return;
  for (TPickAbleObject* m : group.Members()) {
    if (!Visible(*m) || m->Kind == okNode) continue;
    if (const auto* nested = dynamic_cast<const TGroupGL*>(m))
      AddMembersPlain(*nested, batch, depth + 1);
    else
      batch.Add(*m);
  }
}

void DrawMembersHighlight(const TGroupGL& group, int depth) {
  if (depth > 64) return;
  for (TPickAbleObject* m : group.Members()) {
    if (!Visible(*m) || m->Kind == okNode) continue;
    if (const auto* nested = dynamic_cast<const TGroupGL*>(m))
      DrawMembersHighlight(*nested, depth + 1);
    else
      m->DrawHighlight();
  }
}

// glGetString returns null when no context is current.
bool ContextCurrent() { return glGetString(GL_VERSION) != nullptr; }

}  // namespace

// ---- TSolidGL ----

bool TSolidGL::BeginList() {
  // Two consecutive list names are reserved, and both are freed together; a 0 from glGenLists
  // means no list.
  if (list_ == 0) list_ = glGenLists(2);
  if (list_ == 0) return false;
  glNewList(list_, GL_COMPILE);
  return true;
}

void TSolidGL::EndList() {
  glEndList();
  // The list counts as ready only after its compile ends.
  listValid_ = true;
}

void TSolidGL::ReleaseList() {
  // Without a current context the names are only forgotten.
  if (list_ != 0 && ContextCurrent()) glDeleteLists(list_, 2);
  list_ = 0;
  listValid_ = false;
}

// ---- models ----

void TGhostGL::RefreshList() {
  if (ListReady()) return;
  // (with the block-model libraries: a model whose resource has geometry compiles that instead)
  if (!BeginList()) return;
  // Transparency is a percentage: 25 gives alpha 0.75.
  const float alpha = 1.0f - float(Transparency) / 100.0f;
  const GLfloat diffuse[4] = {float(BlendColour.r) / 255.0f, float(BlendColour.g) / 255.0f,
                              float(BlendColour.b) / 255.0f, alpha};
  const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
  const float e = float(SelfIllum) / 100.0f;
  const GLfloat emission[4] = {e, e, e, 1.0f};
  const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // With colour material off the glMaterial values below take effect.
  glDisable(GL_COLOR_MATERIAL);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
  glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
  if (SelfIllum > 0) glMaterialfv(GL_FRONT, GL_EMISSION, emission);
  if (Transparency > 0) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  glEnable(GL_LIGHTING);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
  // Normals are renormalised when the model's matrix scales them.
  if (NeedsNormalize) glEnable(GL_NORMALIZE);
  glPushMatrix();
  GlMultMatrix(Matrix);
  EmitModelBox(*this, true);
  glPopMatrix();
  if (NeedsNormalize) glDisable(GL_NORMALIZE);
  // The list ends by resetting what it set, so replaying it leaves no emission, blending, culling
  // or lighting behind.
  glMaterialfv(GL_FRONT, GL_EMISSION, none);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  EndList();
}

void TGhostGL::CallList() {
  RefreshList();
  if (list_ != 0 && listValid_) glCallList(list_);
}

void TGhostGL::Draw() {
  // A mirrored matrix turns the winding, so front faces become clockwise; the default is restored
  // after.
  glFrontFace(Mirrored ? GL_CW : GL_CCW);
  CallList();
  glFrontFace(GL_CCW);
}

void TGhostGL::DrawPlain() {
  glPushMatrix();
  GlMultMatrix(Matrix);
  EmitModelBox(*this, false);
  glPopMatrix();
}

void TGhostGL::DrawHighlight() {
  glPushMatrix();
  GlMultMatrix(Matrix);
  // Line mode draws the box as its edges.
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  EmitModelBox(*this, false);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glPopMatrix();
}

// ---- groups ----

void TGroupGL::RefreshList() {
  // Only groups with copies keep a list.
  if (RefCount == 0 || ListReady()) return;
  // Nested lists first: a list cannot be compiled inside another.
  for (TPickAbleObject* m : members_) {
    // A model or group member's list is compiled before this one opens, since glNewList cannot run
    // while another list compiles.
    if (auto* model = dynamic_cast<TGhostGL*>(m)) model->RefreshList();
    if (auto* nested = dynamic_cast<TGroupGL*>(m)) nested->RefreshList();
    // A copy among the members replays its master's list, so that list is made ready here too.
    if (m->Kind == okCopy) {
      TSolidGL* master = static_cast<TProxyGL*>(m)->Master();
      if (master != nullptr && master->Kind == okModel)
        static_cast<TGhostGL*>(master)->RefreshList();
      if (master != nullptr && master->Kind == okGroup)
        static_cast<TGroupGL*>(master)->RefreshList();
    }
  }
  // Members' faces and lines go into the list batched by look: the copies replay a few long
  // primitives instead of one short primitive per region and line.
  TBatchedDrawing batch;
  std::vector<const TSolidGL*> nestedLists;
  for (TPickAbleObject* m : members_) {
    if (!Visible(*m) || m->Kind == okNode) continue;
    // Models and groups add their own lists by call; everything else goes into the batch.
    if (m->Kind == okModel || m->Kind == okGroup)
      nestedLists.push_back(static_cast<const TSolidGL*>(m));
    else
      batch.Add(*m);
  }
  if (!BeginList()) return;
  // Polygon offset pushes the faces back so lines lying on them still show.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.0f, 1.0f);
  glShadeModel(GL_SMOOTH);
  glDisable(GL_LIGHTING);
  for (const TSolidGL* solid : nestedLists)
    if (solid->DisplayList() != 0) glCallList(solid->DisplayList());
  batch.Draw();
  // Line and lighting state the batch may leave set is reset inside the list.
  glDisable(GL_LINE_STIPPLE);
  glLineWidth(1.0f);
  glDisable(GL_LIGHTING);
  glDisable(GL_POLYGON_OFFSET_FILL);
  EndList();
  // The bare geometry for the pick pass, nested groups' members taken in.
  TBatchedDrawing bare;
  // The plain list holds bare geometry for the pick pass, nested groups' members included.
  AddMembersPlain(*this, bare, 0);
  // The plain list goes to its own name outside BeginList, so listValid_ follows the shaded list
  // only.
  glNewList(PlainList(), GL_COMPILE);
  bare.DrawPlain();
  glEndList();
}

void TGroupGL::CallList() {
  RefreshList();
  if (list_ != 0 && listValid_) glCallList(list_);
}

// ---- copies ----

void TProxyGL::Draw() {
  if (master_ == nullptr) return;
  bool mirrored = Mirrored();
  bool renormalise = Renormalises();
  if (master_->Kind == okModel) {
    auto& model = static_cast<TGhostGL&>(*master_);
    model.RefreshList();
    // Mirroring of copy and model cancel: both mirrored gives counter-clockwise fronts.
    mirrored = mirrored != (model.Mirrored != 0);
    renormalise = renormalise || model.NeedsNormalize != 0;
  } else {
    static_cast<TGroupGL&>(*master_).RefreshList();
  }
  // A master without a list draws nothing.
  if (master_->DisplayList() == 0) return;
  glFrontFace(mirrored ? GL_CW : GL_CCW);
  if (renormalise) glEnable(GL_NORMALIZE);
  glPushMatrix();
  GlMultMatrix(Matrix);
  glCallList(master_->DisplayList());
  glPopMatrix();
  if (renormalise) glDisable(GL_NORMALIZE);
  glFrontFace(GL_CCW);
}

void TProxyGL::DrawPlain() {
  if (master_ == nullptr) return;
  // A group's plain list is refreshed first; a model draws its box directly.
  if (master_->Kind == okGroup) static_cast<TGroupGL&>(*master_).RefreshList();
  glPushMatrix();
  GlMultMatrix(Matrix);
  if (master_->Kind == okModel)
    master_->DrawPlain();
  else if (master_->PlainList() != 0)
    glCallList(master_->PlainList());
  else
    DrawMembersPlain(static_cast<const TGroupGL&>(*master_), 0);
  glPopMatrix();
}

void TProxyGL::DrawHighlight() {
  if (master_ == nullptr) return;
  glPushMatrix();
  GlMultMatrix(Matrix);
  if (master_->Kind == okModel)
    master_->DrawHighlight();
  else
    DrawMembersHighlight(static_cast<const TGroupGL&>(*master_), 0);
  glPopMatrix();
}

// ---- billboards ----

void TBoardGL::EmitQuad() const {
  // A quad in the local x-z plane, facing -y, centred on the origin.
  const float w = Width / 2.0f, h = Height / 2.0f;
  glBegin(GL_QUADS);
  glNormal3f(0.0f, -1.0f, 0.0f);
  glVertex3f(-w, 0.0f, -h);
  glVertex3f(w, 0.0f, -h);
  glVertex3f(w, 0.0f, h);
  glVertex3f(-w, 0.0f, h);
  glEnd();
}

void TBoardGL::Draw() {
  // The facing matrix is turned to the eye before use when billboards face the viewer.
  if (BoardsFaceViewer()) FaceEye(ViewerEye());
  glEnable(GL_LIGHTING);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
  glEnable(GL_COLOR_MATERIAL);
  // Colour material lets glColor set the ambient and diffuse colour.
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glColor3ub(Colour.r, Colour.g, Colour.b);
  glPushMatrix();
  GlMultMatrix(Placement);
  // Facing is multiplied after Placement, so it turns the quad within the placed frame.
  GlMultMatrix(Facing);
  EmitQuad();
  glPopMatrix();
  glDisable(GL_COLOR_MATERIAL);
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
}

void TBoardGL::DrawPlain() {
  // The pick pass sees the billboard as this paint shows it: facing the current eye.
  if (BoardsFaceViewer()) FaceEye(ViewerEye());
  glPushMatrix();
  GlMultMatrix(Placement);
  GlMultMatrix(Facing);
  EmitQuad();
  glPopMatrix();
}

void TBoardGL::DrawHighlight() {
  glPushMatrix();
  GlMultMatrix(Placement);
  GlMultMatrix(Facing);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  EmitQuad();
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glPopMatrix();
}

// ---- the collection ----

void TSolidsGL::Draw() {
  if (!Shown()) {
    // A hidden collection still clears the change flags.
    ForEach([](TPickAbleObject& o) { o.ChangeFlags = 0; });
    return;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glShadeModel(GL_SMOOTH);
  // Groups draw nothing themselves (their members are in their own collections); those with
  // copies compile their lists first.
  for (std::size_t i = 0; i < groupCount_ && i < Count(); ++i) {
    // Group lists compile before any drawing, so copies find them ready and no compile starts
    // inside another.
    if (auto* group = dynamic_cast<TGroupGL*>(Items(i))) group->RefreshList();
  }
  ForEach([](TPickAbleObject& o) {
    // Groups are skipped: their members draw from their own collections.
    if (o.Kind != okGroup && o.IsPlain()) o.Draw();
  });
  // Change flags are cleared only after every object has drawn.
  ForEach([](TPickAbleObject& o) { o.ChangeFlags = 0; });
  glFrontFace(GL_CCW);
  glDisable(GL_LIGHTING);
}

void TSolidsGL::ReleaseDisplayLists() {
  ForEach([](TPickAbleObject& o) {
    if (auto* solid = dynamic_cast<TSolidGL*>(&o)) solid->ReleaseList();
  });
}

}  // namespace tessane
