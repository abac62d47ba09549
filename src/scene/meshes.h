// Meshes: the triangulated (regions) and swept (sweeps) surfaces of a document, their colours,
// vertex colours, textures, transparency, self-illumination, normals and facing.
//
// All data of a mesh lives in one list of 32-bit cells, in sections:
//   1. lines      LineCount references to line-type objects (a region: main contour, then holes)
//   2. vertices   VertexCount vertices (a region: node references)
//   3. indices    IndexCount indices into the vertices, three per triangle
//   4. normals    NormalCount packed normals: one per vertex when smooth, else one per triangle
//   5. colours    ColourCells cells: mode 0 one RGB cell; mode 1 one RGBA cell per vertex;
//                 mode 2 the texture reference, the texture span (f32 metres, 0 = fitted), then
//                 one cell per index holding two 16-bit coordinates (s low, t high)
//   6. split      (regions) pairs of node references that the triangulation must keep as edges
// References are the objects' handles in the object pool. A mesh counts its lines (each line's
// RefCount) exactly while it is held by the mesh collection; it never counts nodes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scene/lines.h"
#include "scene/nodes.h"
#include "scene/object_lists.h"

namespace tessane {

class TMeshsGL;

// MeshFlags bits.
inline constexpr std::uint8_t mfFlip = 1;
inline constexpr std::uint8_t mfDoubleSided = 2;
inline constexpr std::uint8_t mfSmooth = 4;
inline constexpr std::uint8_t mfShading = 8;

// Colour modes.
inline constexpr std::uint8_t cmSingle = 0;
inline constexpr std::uint8_t cmVertex = 1;
inline constexpr std::uint8_t cmTexture = 2;

// A normal packed as three signed bytes (value x 127) in the low three bytes of a cell.
std::int32_t PackNormal(const TV3f& n);
TV3f UnpackNormal(std::int32_t cell);
// Colour cells: R | G<<8 | B<<16 (| A<<24 in vertex mode).
std::int32_t PackColour(TColourRGB c, std::uint8_t alpha = 0);
TColourRGB UnpackColour(std::int32_t cell);
inline std::uint8_t CellAlpha(std::int32_t cell) {
  return static_cast<std::uint8_t>(static_cast<std::uint32_t>(cell) >> 24);
}
// The alpha of a transparency 0..100: 255 - t * 255 / 100 (integer).
std::uint8_t AlphaOfTransparency(int transparency);

// What the document decides for meshes it creates and draws (its settings feed it).
struct TMeshSettings {
  bool NewDoubleSided = true;              // new meshes are double-sided
  bool ShowAllDoubleSided = false;         // draw every mesh double-sided
  TColourRGB VertexColour{255, 255, 255};  // the colour of new vertices in vertex-colour mode
};
TMeshSettings& MeshSettings();

// The raw fields of a mesh record, as the project file holds them.
struct TMeshFields {
  std::uint8_t MeshFlags = mfShading;
  std::uint8_t ColourMode = cmSingle;
  std::uint8_t Transparency = 0;
  std::uint8_t SelfIllum = 0;
  std::int32_t LineCount = 0;
  std::int32_t VertexCount = 0;
  std::int32_t IndexCount = 0;
  std::int32_t NormalCount = 0;
  std::int32_t ColourCells = 0;
  friend bool operator==(const TMeshFields&, const TMeshFields&) = default;
};

class TMeshGL;

// The state a mesh's faces are drawn with. Meshes of equal looks can be drawn between one Begin
// and End, in one primitive (the display lists of groups do so).
class TMeshLook {
 public:
  static TMeshLook Of(const TMeshGL& mesh);
  // A textured mesh (while textures have no images) and a mesh without faces draw nothing.
  bool Drawn() const { return drawn_; }
  bool Quads() const { return quads_; }
  bool Blends() const { return blend_; }
  // Whether the mesh's faces are drawn from both sides (double-sided or by the view setting).
  static bool CullsNoFaces(const TMeshGL& mesh);
  void Begin();
  void End() const;
  // The mesh's corners inside the caller's glBegin (GL_QUADS when Quads(), else GL_TRIANGLES).
  void EmitFaces(const TMeshGL& mesh) const;
  // The corners alone: no normals, no colours (inside the caller's glBegin).
  static void EmitBareFaces(const TMeshGL& mesh);

  friend bool operator==(const TMeshLook& a, const TMeshLook& b) { return a.Key() == b.Key(); }
  friend bool operator<(const TMeshLook& a, const TMeshLook& b) { return a.Key() < b.Key(); }

 private:
  // Translucent looks sort after opaque ones.
  std::uint64_t Key() const {
    return std::uint64_t(blend_) << 63 | std::uint64_t(drawn_) << 62 | std::uint64_t(quads_) << 61 |
           std::uint64_t(vertexColours_) << 60 | std::uint64_t(cullingOff_) << 59 |
           std::uint64_t(shading_) << 58 | std::uint64_t(selfIllum_ & 0xFF) << 32 | rgba_;
  }

  bool drawn_ = false, quads_ = false, vertexColours_ = false, cullingOff_ = false,
       shading_ = false, blend_ = false;
  int selfIllum_ = 0;
  std::uint32_t rgba_ = 0;  // single colour and alpha (not with vertex colours)
  float savedAmbient_[4] = {0, 0, 0, 1};
};

class TMeshGL : public TPickAbleObject {
 public:
  TMeshGL() = default;

  // ---- fields ----
  const TMeshFields& Fields() const { return fields_; }
  const TIntegerList& Data() const { return data_; }
  std::uint8_t MeshFlags() const { return fields_.MeshFlags; }
  std::uint8_t ColourMode() const { return fields_.ColourMode; }
  int Transparency() const { return fields_.Transparency; }
  int SelfIllum() const { return fields_.SelfIllum; }
  bool IsFlipped() const { return (fields_.MeshFlags & mfFlip) != 0; }
  bool IsDoubleSided() const { return (fields_.MeshFlags & mfDoubleSided) != 0; }
  bool IsSmooth() const { return (fields_.MeshFlags & mfSmooth) != 0; }
  bool HasShading() const { return (fields_.MeshFlags & mfShading) != 0; }
  // Stores fields and cells as they stand (loading; the counts must describe the cells).
  void SetRaw(const TMeshFields& fields, std::vector<std::int32_t> cells);

  // ---- sections ----
  std::size_t LineCount() const { return static_cast<std::size_t>(fields_.LineCount); }
  TLineGL* Line(std::size_t i) const;
  std::ptrdiff_t IndexOfLine(const TLineGL* line) const;
  // Cells per vertex (regions 1, sweeps 3).
  virtual std::size_t VertexCells() const { return 1; }
  std::size_t VertexCount() const { return static_cast<std::size_t>(fields_.VertexCount); }
  // The position of vertex i.
  virtual TV3f VertexPosition(std::size_t i) const = 0;
  std::size_t IndexCount() const { return static_cast<std::size_t>(fields_.IndexCount); }
  std::int32_t IndexAt(std::size_t i) const { return data_[IndicesAt() + i]; }
  // Corners per face (regions 3, sweeps 4).
  virtual std::size_t FaceCorners() const { return 3; }
  std::size_t FaceCount() const { return IndexCount() / FaceCorners(); }
  std::size_t NormalCount() const { return static_cast<std::size_t>(fields_.NormalCount); }
  std::size_t ColourCells() const { return static_cast<std::size_t>(fields_.ColourCells); }
  std::int32_t ColourCell(std::size_t i) const { return data_[ColoursAt() + i]; }
  // Start of each section in the cell list.
  std::size_t VerticesAt() const { return LineCount(); }
  std::size_t IndicesAt() const { return VerticesAt() + VertexCount() * VertexCells(); }
  std::size_t NormalsAt() const { return IndicesAt() + IndexCount(); }
  std::size_t ColoursAt() const { return NormalsAt() + NormalCount(); }
  std::size_t SplitAt() const { return ColoursAt() + ColourCells(); }
  // Whether the counts describe the cell list and every index names a vertex.
  bool SectionsValid() const;

  // Line i := line: when held and different, cfGeometry, notify, the counts follow.
  void SetLineAt(std::size_t i, TLineGL* line);
  // Every place of `held` (a line) takes the lines of `with`: the first in its place, the others
  // after it; objects of `with` that are not lines, and lines the mesh already has, are skipped.
  // An empty `with` drops the line. The region triangulates again at the next regeneration.
  bool ReplaceHeld(TPickAbleObject& held, const std::vector<TPickAbleObject*>& with) override;

  // ---- attributes (each follows the change protocol: equal values do nothing) ----
  void SetSmooth(bool on);
  void SetDoubleSided(bool on);
  void SetFlip(bool on);
  void SetShading(bool on);
  // Clamped to 0..100; crossing between 0 and above moves the mesh between the opaque and the
  // translucent block of its collection.
  void SetTransparency(int t);
  void SetSelfIllum(int v);
  // Mode 0 only; writes the kind's default colour too.
  void SetColour(TColourRGB colour);
  TColourRGB Colour() const;
  // 0: one cell with the kind's default colour; 1: vertex colouring on.
  void SetColourMode(int mode);
  // The texture reference (non-zero). Outside mode 2: mode 2 and fresh coordinates; in mode 2 with
  // another reference: the reference alone changes.
  void SetTexture(std::int32_t texture);
  std::int32_t Texture() const { return fields_.ColourMode == cmTexture ? ColourCell(0) : 0; }
  bool IsFitted() const;
  void SetFitted(bool on);
  void FitTexCoords();
  // Replaces section 5 without the change protocol (the texture-coordinate builder).
  void StoreColourCells(const std::vector<std::int32_t>& cells);
  // Reverses the corner order of every face (and of its texture coordinates in mode 2).
  void ReverseFaces();
  // Mode 1: the first vertex alpha below 255, else 255; other modes 255.
  std::uint8_t MinVertexAlpha() const;
  // Mode 1: the colour cell of the vertex that is `node`; 0 otherwise.
  virtual std::int32_t VertexColourOf(const TVertexGL& node) const;
  // Mode 1 only: the cell of the vertex that is `node`.
  virtual void SetVertexColour(const TVertexGL& node, std::int32_t rgba);

  // ---- virtual operations of meshes ----
  virtual void BuildSmoothNormals() = 0;
  virtual void BuildFaceNormals() = 0;
  virtual void SetVertexColouring(bool on) = 0;
  virtual void BuildTexCoords() = 0;
  // The kind's sticky default colour.
  virtual TColourRGB& DefaultColour() const = 0;

  // ---- queries ----
  // Sum of face areas (with a matrix the vertices are transformed first).
  virtual double Area(const TM44f* matrix = nullptr) const;
  // Nearest hit of the segment a-b with the faces, by distance from a, with the face normal
  // (negated when flipped). False when none.
  bool SegmentHitPoint(const TV3f& a, const TV3f& b, TV3f& hit, TV3f& normal) const;
  bool SegmentHits(const TV3f& a, const TV3f& b) const;
  // The normal of face f (unit, from the vertices; zero for a degenerate face).
  TV3f FaceNormal(std::size_t f) const;

  // ---- collection ----
  // Joins `meshes` or, with null, leaves its collection.
  void SetCollection(TMeshsGL* meshes);

  // ---- virtual operations of every object ----
  void Assign(const TPickAbleObject& source) override;
  void Exchange(TPickAbleObject& other) override;
  bool GetCenter(TV3f& centre) const override;
  void AddToBounds(TBoundingBox& box) const override;
  void CountHeld(bool raise, bool cascade) override;
  void VisitHeld(void (*visit)(TPickAbleObject& held, void* context), void* context) const override;
  bool IsTranslucent() const override { return fields_.Transparency > 0; }
  TSceneSection Section() const override { return TSceneSection::Meshes; }
  // A mesh whose own geometry changed (new split lines, a command asking it to triangulate
  // again) is rebuilt by the next regeneration.
  bool ReachesDerivedData(bool removal) const override {
    return !removal && (ChangeFlags & cfGeometry) != 0;
  }

  // ---- drawing (GL 1.1; the collection sets the shared state) ----
  void Draw() override;
  void DrawPlain() override;
  void DrawHighlight() override;
  void DrawSelected() override;

 protected:
  friend class TMeshsGL;
  friend class TMeshLook;
  // Steps 2 and 3 of the change protocol for an attribute.
  void AttributeChange() { BeginChange(cfAttribute); }
  // Resizes section 5 (colours) or 4 (normals) in place, moving the tail.
  void ResizeSection(std::size_t at, std::size_t oldCount, std::size_t newCount);
  void SetNormalCount(std::size_t count);
  void SetColourCells(std::size_t count);
  // Whether the faces are drawn without culling (double-sided or the global view setting).
  bool CullingOff() const;
  // Emits the faces as GL triangles: with normals (per vertex when smooth), per-vertex colours,
  // texture coordinates, as asked.
  void EmitFaces(bool normals, bool colours, bool texCoords, float alphaFactor) const;
  // The same corners without glBegin/glEnd: the caller has opened GL_TRIANGLES or GL_QUADS (as
  // FaceCorners() asks), so meshes of one look can share a primitive.
  void EmitFaceCorners(bool normals, bool colours, bool texCoords, float alphaFactor) const;

  TMeshFields fields_;
  TIntegerList data_;
};

// The region ("面域"): a triangulated surface inside closed lines (main contour, holes) with
// optional split lines; its vertices are the nodes of those lines, ordered by creation.
class TContourGL : public TMeshGL {
 public:
  // Kind 13, empty (clone, undo, loading).
  TContourGL();
  // A new region: colour mode 0 with the region default colour, the creation flags of the
  // settings and the name "面域" + 0..999.
  static std::unique_ptr<TContourGL> New();

  TVertexGL* Vertex(std::size_t i) const;
  TV3f VertexPosition(std::size_t i) const override { return Vertex(i)->Position(); }
  std::size_t SplitPairCount() const { return (data_.Count() - SplitAt()) / 2; }
  TVertexGL* SplitNode(std::size_t pair, int end) const;
  // The split pairs as nodes (two per pair).
  TVertexList SplitNodes() const;
  // Replaces the split pairs (two nodes per pair): cfGeometry, notify, store; the region
  // triangulates again at the next regeneration and keeps the pairs that became inner edges.
  void SetSplitPairs(const TVertexList& nodes);

  // Sections from lines and a triangle list (three nodes per triangle), then face normals.
  void BuildFromTriangles(const TLineList& lines, const TVertexList& triangles);
  // A rebuild that keeps the attributes: vertex colours by node, texture fitting; the split
  // pairs that are no longer inner edges are dropped. `lines` null keeps the lines.
  void Rebuild(const TLineList* lines, TVertexList triangles, const TVertexList& splitPairs);
  // Re-tessellates from the closed lines; open lines leave the region; none left: the region
  // leaves its collection. A band (see BandTriangles) is rebuilt along its rungs instead. False
  // when the triangulation failed (the region keeps its faces).
  bool RebuildFromLines();
  // The triangles of a band (an extruded side or wall) whose split pairs are the rungs between a
  // row of nodes and the row above it, wound like the lines; false for any other region.
  bool BandTriangles(TVertexList& triangles, TVertexList& rungs) const;
  // Normals (and texture coordinates) for moved nodes; false when a face turned over and the
  // region must be re-tessellated instead.
  bool LightUpdate();
  // Takes `line` out: cfGeometry, notify, its count, the cell; the region leaves its collection
  // when no line remains.
  void RemoveLine(TLineGL& line);
  // A further outline after the others (its count raised while held): cfGeometry, notify; false
  // when the region has it already. The region triangulates again at the next regeneration.
  bool AttachLine(TLineGL& line);
  // One of the region's lines becomes its main outline (moved to the first place): cfGeometry,
  // notify; false when it is not one of them or is the main one already.
  bool SetMainLine(TLineGL& line);
  // Whether p lies inside one of the triangles.
  bool ContainsPoint(const TV3f& p) const;
  // The first triangle holding both nodes, with its normal; -1 when none.
  std::ptrdiff_t TriangleWithEdge(const TVertexGL& a, const TVertexGL& b, TV3f& normal) const;
  // The index of the vertex that is `node`; -1 when none.
  std::ptrdiff_t IndexOfVertex(const TVertexGL& node) const;

  void BuildSmoothNormals() override;
  void BuildFaceNormals() override;
  void SetVertexColouring(bool on) override;
  void BuildTexCoords() override;
  TColourRGB& DefaultColour() const override;
  std::int32_t VertexColourOf(const TVertexGL& node) const override;
  void SetVertexColour(const TVertexGL& node, std::int32_t rgba) override;

  void Transform(const TM44f& matrix, int mode) override;
  bool DropHeld(TPickAbleObject& held) override;
  // A region without lines or with counts that do not describe its cells.
  bool IsDegenerate() const override;
  // The region offers its vertex nodes (each shared node once).
  void OfferSnapPoints(TSnapOffer& offer) override;
};

// Texture coordinates over several regions together (one unfolding for all of them).
void BuildRegionTexCoords(const std::vector<TContourGL*>& regions);

// ---- property table of meshes: 1 name, 2 colour / vertex colour / fit texture, 3 transparency,
// 4 self-illumination, 5 smooth, 6 double-sided, 7 flip, 8 shading, 9 (regions) main contour ----
int MeshOptionCount(const TMeshGL& mesh);
void GetMeshOption(const TMeshGL& mesh, int index, TOptionItem& item, TPropertyScratch& scratch);
bool SetMeshOption(TMeshGL& mesh, int index, const TOptionInput& input);
std::string GetMeshOptionItems(const TMeshGL& mesh, int index);

}  // namespace tessane
