// Drawing of meshes and of the mesh collection (OpenGL 1.1 immediate mode).
#include <GL/gl.h>

#include <algorithm>
#include <optional>

#include "scene/collections.h"
#include "scene/meshes.h"

namespace tessane {

namespace {

void Normal(const TV3f& n) { glNormal3f(n.x, n.y, n.z); }
void Vertex(const TV3f& p) { glVertex3f(p.x, p.y, p.z); }

// Rows 0, 8, 16, 24 hold 0x01 bytes, rows 4, 12, 20, 28 0x10 bytes, all others are empty.
const GLubyte* HighlightStipple() {
  // Built once on first use: 32 rows of 4 bytes give the 32x32 bit mask that glPolygonStipple
  // reads.
  static GLubyte pattern[128] = {};
  static bool built = false;
  if (!built) {
    for (int row = 0; row < 32; ++row) {
      const GLubyte b = row % 8 == 0 ? 0x01 : (row % 8 == 4 ? 0x10 : 0x00);
      for (int k = 0; k < 4; ++k) pattern[row * 4 + k] = b;
    }
    built = true;
  }
  return pattern;
}

// Faces of double-sided meshes (or of every mesh, by the view setting) are drawn from both sides
// and lit on both; other meshes cull their back faces.
void ApplyCulling(bool off) {
  if (off) {
    glDisable(GL_CULL_FACE);
    // Two-sided lighting lights back faces with reversed normals, so they are not dark once
    // culling is off.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
  }
}

// Always leaves culling off and one-sided lighting, whichever branch ApplyCulling took.
void RestoreCulling() {
  glDisable(GL_CULL_FACE);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
}

}  // namespace

void TMeshGL::EmitFaces(bool normals, bool colours, bool texCoords, float alphaFactor) const {
  glBegin(FaceCorners() == 4 ? GL_QUADS : GL_TRIANGLES);
  EmitFaceCorners(normals, colours, texCoords, alphaFactor);
  glEnd();
}

// Emits only normal, colour, texture and vertex calls with no glBegin or glEnd, so callers can put
// several meshes into one primitive, as DrawLooks does.
void TMeshGL::EmitFaceCorners(bool normals, bool colours, bool texCoords, float alphaFactor) const {
  const std::size_t corners = FaceCorners();
  // The normal layout follows the counts alone: a smooth mesh whose normal count equals its face
  // count gets face normals, and a count matching neither gets no normals at all.
  const bool smooth = normals && IsSmooth() && NormalCount() == VertexCount();
  const bool faceNormals = normals && !smooth && NormalCount() == FaceCount();
  // (a sweep keeps its node colours and node references after the vertex cells)
  colours = colours && ColourCells() >= VertexCount();
  // Texture coordinates exist only in the textured layout: texture cell, span cell, then one cell
  // per index, hence IndexCount + 2.
  texCoords = texCoords && ColourCells() == IndexCount() + 2;
  for (std::size_t f = 0; f < FaceCount(); ++f) {
    if (faceNormals) Normal(UnpackNormal(data_[NormalsAt() + f]));
    for (std::size_t k = 0; k < corners; ++k) {
      const std::size_t i = f * corners + k;
      const auto v = static_cast<std::size_t>(IndexAt(i));
      if (smooth) Normal(UnpackNormal(data_[NormalsAt() + v]));
      if (colours) {
        const std::int32_t cell = ColourCell(v);
        const TColourRGB c = UnpackColour(cell);
        // The cell's alpha is scaled and clamped: alpha 200 with factor 1.5 gives 300 and is sent
        // as 255.
        glColor4ub(
            c.r, c.g, c.b,
            static_cast<GLubyte>(std::clamp(float(CellAlpha(cell)) * alphaFactor, 0.0f, 255.0f)));
      }
      if (texCoords) {
        // s is the low 16 bits and t the high 16, so 65535 maps to 1.0 and 0x8000 to about 0.5.
        const auto st = static_cast<std::uint32_t>(ColourCell(2 + i));
        glTexCoord2f(float(st & 0xFFFF) / 65535.0f, float(st >> 16) / 65535.0f);
      }
      Vertex(VertexPosition(v));
    }
  }
}

// ---- looks ----

TMeshLook TMeshLook::Of(const TMeshGL& mesh) {
  TMeshLook look;
  // Textures arrive with their libraries: a textured mesh draws nothing while it has no image.
  look.drawn_ = mesh.FaceCount() > 0 && mesh.ColourMode() != cmTexture;
  if (!look.drawn_) return look;
  look.quads_ = mesh.FaceCorners() == 4;
  look.vertexColours_ = mesh.ColourMode() == cmVertex;
  look.cullingOff_ = mesh.CullingOff();
  look.shading_ = mesh.HasShading();
  // Vertex colours carry the transparency in their own alpha already.
  look.blend_ = mesh.Transparency() > 0 || (look.vertexColours_ && mesh.MinVertexAlpha() < 255);
  look.selfIllum_ = mesh.SelfIllum();
  if (!look.vertexColours_) {
    const TColourRGB c = mesh.Colour();
    // Red in the low byte and alpha in the high, which Begin unpacks. For vertex colours rgba_
    // keeps its default, so comparing looks ignores it.
    look.rgba_ = std::uint32_t(c.r) | std::uint32_t(c.g) << 8 | std::uint32_t(c.b) << 16 |
                 std::uint32_t(AlphaOfTransparency(mesh.Transparency())) << 24;
  }
  return look;
}

void TMeshLook::Begin() {
  ApplyCulling(cullingOff_);
  // With colour material on, each glColor sets the ambient and diffuse material of both sides.
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  if (blend_) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  const float illum = float(selfIllum_) / 100.0f;
  if (shading_) {
    glEnable(GL_LIGHTING);
    if (vertexColours_ && selfIllum_ > 0) {
      // The ambient light is saved so End can restore it. Each channel moves toward 1 by the
      // self-illumination fraction: ambient 0.2 at illum 50 becomes 0.2 + 0.8 * 0.5 = 0.6.
      glGetFloatv(GL_LIGHT_MODEL_AMBIENT, savedAmbient_);
      GLfloat raised[4];
      for (int k = 0; k < 3; ++k) raised[k] = savedAmbient_[k] + (1.0f - savedAmbient_[k]) * illum;
      raised[3] = savedAmbient_[3];
      glLightModelfv(GL_LIGHT_MODEL_AMBIENT, raised);
    }
  } else {
    glDisable(GL_LIGHTING);
  }
  if (!vertexColours_) {
    const auto r = GLubyte(rgba_ & 0xFF), g = GLubyte((rgba_ >> 8) & 0xFF),
               b = GLubyte((rgba_ >> 16) & 0xFF), a = GLubyte(rgba_ >> 24);
    if (shading_ && selfIllum_ > 0) {
      // A single colour glows by its own colour scaled by the fraction, for example red 255 at
      // illum 40 emits 0.4.
      const GLfloat emission[4] = {float(r) / 255.0f * illum, float(g) / 255.0f * illum,
                                   float(b) / 255.0f * illum, 1.0f};
      glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
    }
    glColor4ub(r, g, b, a);
  }
}

void TMeshLook::End() const {
  // End undoes the ambient or emission change only where Begin made it, then turns lighting,
  // colour material, blending and culling off.
  if (shading_ && selfIllum_ > 0) {
    if (vertexColours_) {
      glLightModelfv(GL_LIGHT_MODEL_AMBIENT, savedAmbient_);
    } else {
      const GLfloat none[4] = {0, 0, 0, 1};
      glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, none);
    }
  }
  glDisable(GL_LIGHTING);
  glDisable(GL_COLOR_MATERIAL);
  if (blend_) glDisable(GL_BLEND);
  RestoreCulling();
}

void TMeshLook::EmitFaces(const TMeshGL& mesh) const {
  mesh.EmitFaceCorners(shading_, vertexColours_, false, 1.0f);
}

void TMeshLook::EmitBareFaces(const TMeshGL& mesh) {
  mesh.EmitFaceCorners(false, false, false, 1.0f);
}

bool TMeshLook::CullsNoFaces(const TMeshGL& mesh) { return mesh.CullingOff(); }

void TMeshGL::Draw() {
  // A single mesh is drawn as one primitive between its own Begin and End.
  TMeshLook look = TMeshLook::Of(*this);
  if (!look.Drawn()) return;
  look.Begin();
  glBegin(look.Quads() ? GL_QUADS : GL_TRIANGLES);
  look.EmitFaces(*this);
  glEnd();
  look.End();
}

void TMeshGL::DrawPlain() {
  // Geometry only, with no normals, colours or lighting state, for drawing in whatever colour the
  // caller has set.
  ApplyCulling(CullingOff());
  EmitFaces(false, false, false, 1.0f);
  RestoreCulling();
}

void TMeshGL::DrawHighlight() {
  // The stipple is on only around DrawPlain, so the highlight shows as a sparse dot pattern over
  // the faces.
  glEnable(GL_POLYGON_STIPPLE);
  glPolygonStipple(HighlightStipple());
  DrawPlain();
  glDisable(GL_POLYGON_STIPPLE);
}

void TMeshGL::DrawSelected() {
  // Only the mesh's own double-sided flag turns culling off here, not the view setting;
  // RestoreCulling then leaves it off.
  if (IsDoubleSided()) glDisable(GL_CULL_FACE);
  EmitFaces(false, false, false, 1.0f);
  RestoreCulling();
}

// ---- the collection ----

namespace {

template <class Visit>
void DrawBlock(const TMeshsGL& meshes, std::size_t from, std::size_t to, Visit&& visit) {
  // The end is capped by Count, so a block bound past the end draws nothing extra.
  for (std::size_t i = from; i < to && i < meshes.Count(); ++i) visit(*meshes.Items(i));
}

// The block's shown meshes, consecutive meshes of one look between one Begin and End and in one
// primitive (a state change and a glBegin per region cost more than their few triangles); every
// mesh's ChangeFlags become 0.
void DrawLooks(const TMeshsGL& meshes, std::size_t from, std::size_t to) {
  std::optional<TMeshLook> current;
  const auto finish = [&] {
    if (!current) return;
    glEnd();
    current->End();
    current.reset();
  };
  for (std::size_t i = from; i < to && i < meshes.Count(); ++i) {
    TPickAbleObject& o = *meshes.Items(i);
    if (o.IsPlain()) {
      if (const auto* mesh = dynamic_cast<const TMeshGL*>(&o)) {
        const TMeshLook look = TMeshLook::Of(*mesh);
        if (look.Drawn()) {
          // A mesh whose look differs closes the open primitive and state before a new Begin.
          // Sorting meshes of one look together makes fewer switches.
          if (!current || !(*current == look)) {
            finish();
            current = look;
            current->Begin();
            glBegin(look.Quads() ? GL_QUADS : GL_TRIANGLES);
          }
          current->EmitFaces(*mesh);
        }
      } else {
        // A non-mesh object issues its own glBegin, so the open primitive must be closed before it
        // draws.
        finish();
        o.Draw();
      }
    }
    // Flags are cleared for every object in the block, drawn or not.
    o.ChangeFlags = 0;
  }
  finish();
}

void BeginMeshState() {
  // Filled faces are pushed slightly back in depth (factor 1, 1 unit), which keeps lines at the
  // same depth from being hidden by them.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.0f, 1.0f);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glFrontFace(GL_CCW);
  glShadeModel(GL_SMOOTH);
}

}  // namespace

void TMeshsGL::DrawOpaque() {
  if (!Shown()) {
    // A hidden collection still clears the flags of the block, as drawing it would.
    DrawBlock(*this, 0, OpaqueCount(), [](TPickAbleObject& o) { o.ChangeFlags = 0; });
    return;
  }
  BeginMeshState();
  DrawLooks(*this, 0, OpaqueCount());
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void TMeshsGL::DrawTransparent() {
  if (!Shown()) {
    DrawBlock(*this, OpaqueCount(), Count(), [](TPickAbleObject& o) { o.ChangeFlags = 0; });
    return;
  }
  BeginMeshState();
  // Translucent faces test depth against the opaque ones but do not write it, so they cannot hide
  // each other by depth.
  glDepthMask(GL_FALSE);
  DrawLooks(*this, OpaqueCount(), Count());
  glDepthMask(GL_TRUE);
  glDisable(GL_POLYGON_OFFSET_FILL);
}

}  // namespace tessane
