// The sweep ("导边"): a profile line ("轮廓") carried along a path line ("路径") as a surface of
// quads: mouldings, skirtings, frames, handrails. It shares the mesh sections, attributes,
// property table and drawing of every mesh, but stores computed points (three cells each) as
// its vertices instead of node references: ring k is the profile placed at path node k.
//
// Section 1 holds the path (cell 0) and the profile (cell 1); both are counted while the sweep is
// held by the mesh collection. The rings follow the path, the profile and their nodes: any change
// to them rebuilds the sweep in the next regeneration pass (derived data, recorded with the change
// that caused it). In vertex-colour mode section 5 holds one cell per vertex, then one colour
// cell per path node and per profile node, then the path's and the profile's node references, so
// node colours survive a rebuild.
#pragma once

#include <memory>

#include "scene/meshes.h"
#include "scene/sweep_geometry.h"

namespace tessane {

class TLoftGL : public TMeshGL {
 public:
  // Kind 14, empty (clone, undo, loading).
  TLoftGL();
  // A new sweep: colour mode 0 with the sweep default colour, the creation flags of the settings
  // and the name "导边" + 0..999. It joins no collection.
  static std::unique_ptr<TLoftGL> New();

  // ---- path and profile ----
  TLineGL* Path() const { return LineCount() >= 1 ? Line(0) : nullptr; }
  TLineGL* Profile() const { return LineCount() >= 2 ? Line(1) : nullptr; }
  // A detached sweep takes its path (null or the same path is ignored); the profile is dropped.
  void SetPath(TLineGL* line);
  // With a path, a different profile: the sweep is built.
  void SetProfile(TLineGL* line);
  // The first non-zero vector between consecutive path nodes; false when all coincide.
  bool PathDirection(TV3f& direction) const;

  // ---- the relative angle ("相对角"): whole degrees 0..359 ----
  int RelativeAngle() const { return ((relativeAngle_ % 360) + 360) % 360; }
  // Any value is taken mod 360 and made non-negative; a different value rebuilds the sweep.
  void SetRelativeAngle(int angle);
  // The value as a project file holds it, kept as it stands (loading, saving).
  std::int32_t StoredRelativeAngle() const { return relativeAngle_; }
  void LoadRelativeAngle(std::int32_t angle) { relativeAngle_ = angle; }

  // Rings, quads and normals anew from the path and the profile, keeping the attributes: node
  // colours in vertex-colour mode, the texture and its fitting. Nothing without both lines of at
  // least two nodes each.
  void RebuildSweep();
  // The profile's node count when the vertices are whole rings of it; 0 otherwise.
  std::size_t RingSize() const;

  // ---- sections ----
  std::size_t VertexCells() const override { return 3; }
  TV3f VertexPosition(std::size_t i) const override;
  std::size_t FaceCorners() const override { return 4; }

  // ---- mesh operations ----
  void BuildSmoothNormals() override;
  void BuildFaceNormals() override;
  void SetVertexColouring(bool on) override;
  void BuildTexCoords() override;
  TColourRGB& DefaultColour() const override;
  // The colour cell of a path or profile node in vertex-colour mode (0 otherwise).
  std::int32_t VertexColourOf(const TVertexGL& node) const override;
  void SetVertexColour(const TVertexGL& node, std::int32_t rgba) override;

  // ---- object operations ----
  void Assign(const TPickAbleObject& source) override;
  void Exchange(TPickAbleObject& other) override;
  // A sweep moves with its path and profile nodes and rebuilds from them: the faces keep their
  // side by themselves (a mirror does not turn the flip bit over as it does for regions).
  void Transform(const TM44f& matrix, int mode) override;
  // Losing its path or its profile takes the sweep out of its collection.
  bool DropHeld(TPickAbleObject& held) override;
  // A path or profile replaced by other lines (joined, combined, turned into a plain line) is
  // replaced by the first of them that is a line other than the sweep's other line; none: the
  // sweep goes as if the line were deleted.
  bool ReplaceHeld(TPickAbleObject& held, const std::vector<TPickAbleObject*>& with) override;
  // Not exactly a path and a profile of two nodes or more.
  bool IsDegenerate() const override;
  // Sections that do not describe a drawable sweep (a damaged file) are built again.
  void Repair() override;
  void AppendSnapPoints(std::vector<TV3f>& points) const override;

 private:
  // Sets the vertices and faces from the rings (and the flip bit), then the normals.
  void StoreRings(const TSweepRings& rings, std::size_t profileNodes);
  // Vertex-colour mode: the node colours as [path node colours, profile node colours] looked up
  // by the node references of the section; `fallback` for nodes without one.
  std::vector<std::int32_t> NodeColours(std::int32_t fallback) const;
  // Vertex-colour mode: section 5 from node colours (path nodes, then profile nodes).
  void StoreNodeColours(const std::vector<std::int32_t>& nodeColours);
  TSweepInput Input() const;

  std::int32_t relativeAngle_ = 0;
};

// A new sweep of `path` and `profile` (both at least two nodes, not the same line) that joins no
// collection; null otherwise.
std::unique_ptr<TLoftGL> BuildSweep(TLineGL& path, TLineGL& profile);

}  // namespace tessane
