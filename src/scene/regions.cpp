/*
 * Keeps a region as one integer cell array, in sections: line handles, vertex handles, triangle
 * corner indices, normals, colour cells and split-node pairs. BuildFromTriangles rewrites the
 * sections from a triangle list. Rebuild wraps it, keeping vertex colours, texture and fitting,
 * winding triangles for flipped regions and keeping the split pairs that are still inner edges.
 * RebuildFromLines drops lines that cannot bound the region, then tries the band layout given by
 * the rungs and otherwise runs the tesselator. LightUpdate keeps the old triangles when moved
 * nodes still leave them tiling the outline; line reference counts change only while a collection
 * holds the region.
 */
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "geometry/intersections.h"
#include "geometry/matrices.h"
#include "scene/app_options.h"
#include "scene/base_tesser.h"
#include "scene/collections.h"
#include "scene/meshes.h"
#include "scene/object_pool.h"

namespace tessane {

namespace {

// Objects are stored in cells as their pool handles; NodeOfCell turns a cell back into a vertex.
std::int32_t HandleCell(const TPickAbleObject* object) {
  return static_cast<std::int32_t>(TObjectPool::HandleOf(object));
}

TVertexGL* NodeOfCell(std::int32_t cell) {
  return static_cast<TVertexGL*>(TObjectPool::At(static_cast<TObjectHandle>(cell)));
}

// The Newell normal of a closed line (not normalised).
TV3d NewellNormal(const TLineGL& line) {
  // The length of this vector is twice the enclosed area: the unit square
  // (0,0,0),(1,0,0),(1,1,0),(0,1,0) gives z terms 0, 0, (1-0)(1+1)=2 and 0, so n=(0,0,2).
  TV3d n{};
  const std::size_t count = line.NodeSlots();
  for (std::size_t i = 0; i < count; ++i) {
    const TV3d a = ToDouble(line.NodePos(i));
    const TV3d b = ToDouble(line.NodePos((i + 1) % count));
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  return n;
}

}  // namespace

TContourGL::TContourGL() { Kind = okRegion; }

std::unique_ptr<TContourGL> TContourGL::New() {
  auto region = std::make_unique<TContourGL>();
  // A new region starts in single-colour mode with one colour cell holding the application's
  // region colour.
  region->fields_.MeshFlags =
      static_cast<std::uint8_t>(mfShading | (MeshSettings().NewDoubleSided ? mfDoubleSided : 0));
  region->fields_.ColourMode = cmSingle;
  region->fields_.ColourCells = 1;
  region->data_.Add(PackColour(AppOptions().RegionColour));
  region->SetNameSilently(TObjectName::Generated(TObjectName::Region, NextNameNumber(999)));
  return region;
}

TColourRGB& TContourGL::DefaultColour() const { return AppOptions().RegionColour; }

TVertexGL* TContourGL::Vertex(std::size_t i) const { return NodeOfCell(data_[VerticesAt() + i]); }

TVertexGL* TContourGL::SplitNode(std::size_t pair, int end) const {
  // Split pairs lie two cells each from SplitAt; end is 0 or 1.
  return NodeOfCell(data_[SplitAt() + pair * 2 + static_cast<std::size_t>(end)]);
}

TVertexList TContourGL::SplitNodes() const {
  TVertexList nodes;
  // The split section runs to the end of the array.
  for (std::size_t i = SplitAt(); i < data_.Count(); ++i) nodes.push_back(NodeOfCell(data_[i]));
  return nodes;
}

std::ptrdiff_t TContourGL::IndexOfVertex(const TVertexGL& node) const {
  // Vertices are ordered by creation serial: a binary search finds the node.
  const std::size_t at = VerticesAt();
  // The binary search needs the vertex cells in ascending serial order; the linear pass below
  // catches lists that are not, and -1 means the node is not a vertex.
  std::size_t lo = 0, hi = VertexCount();
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    const TVertexGL* v = NodeOfCell(data_[at + mid]);
    if (v == &node) return static_cast<std::ptrdiff_t>(mid);
    if (v->Serial() < node.Serial())
      lo = mid + 1;
    else
      hi = mid;
  }
  for (std::size_t i = 0; i < VertexCount(); ++i)  // a list not in serial order (loaded files)
    if (NodeOfCell(data_[at + i]) == &node) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

void TContourGL::SetSplitPairs(const TVertexList& nodes) {
  // An odd count is ignored, and an unchanged list starts no change.
  if (nodes.size() % 2 != 0 || nodes == SplitNodes()) return;
  BeginChange(cfGeometry);
  // Truncating at SplitAt drops the old pairs before the new handles go on.
  data_.SetCount(SplitAt());
  for (const TVertexGL* node : nodes) data_.Add(HandleCell(node));
}

// ---- building ----

void TContourGL::BuildFromTriangles(const TLineList& lines, const TVertexList& triangles) {
  // The split nodes and colour cells are saved before data_ is replaced, then appended again after
  // the new sections.
  TVertexList split = SplitNodes();
  std::vector<std::int32_t> colours(
      data_.Cells().begin() + static_cast<std::ptrdiff_t>(ColoursAt()),
      data_.Cells().begin() + static_cast<std::ptrdiff_t>(SplitAt()));
  // Each distinct corner becomes one vertex; Tag holds its index only while the corner cells are
  // written and is reset to 0 after.
  TVertexList vertices = triangles;
  UniqueSortByAddress(vertices);
  for (std::size_t i = 0; i < vertices.size(); ++i) vertices[i]->Tag = static_cast<std::int32_t>(i);
  TIntegerList data;
  for (const TLineGL* line : lines) data.Add(HandleCell(line));
  for (const TVertexGL* v : vertices) data.Add(HandleCell(v));
  for (const TVertexGL* v : triangles) data.Add(v->Tag);
  for (TVertexGL* v : vertices) v->Tag = 0;
  for (std::int32_t c : colours) data.Add(c);
  for (const TVertexGL* v : split) data.Add(HandleCell(v));
  data_ = std::move(data);
  fields_.LineCount = static_cast<std::int32_t>(lines.size());
  fields_.VertexCount = static_cast<std::int32_t>(vertices.size());
  // IndexCount counts whole triangles only: 8 corners give 6.
  fields_.IndexCount = static_cast<std::int32_t>(triangles.size() - triangles.size() % 3);
  // No normal cells were written; BuildFaceNormals sizes and fills them.
  fields_.NormalCount = 0;
  fields_.ColourCells = static_cast<std::int32_t>(colours.size());
  BuildFaceNormals();
}

void TContourGL::Rebuild(const TLineList* lines, TVertexList triangles,
                         const TVertexList& splitPairs) {
  // Unheld regions rebuild without announcing a change.
  if (OwnerCollection() != nullptr) BeginChange(cfGeometry);
  // What survives a rebuild: vertex colours by node, the texture and its fitting.
  std::unordered_map<const TVertexGL*, std::int32_t> vertexColours;
  const std::uint8_t mode = fields_.ColourMode;
  if (mode == cmVertex)
    for (std::size_t i = 0; i < VertexCount() && i < ColourCells(); ++i)
      vertexColours.emplace(Vertex(i), ColourCell(i));
  const bool fitted = IsFitted();
  const std::int32_t texture = Texture();
  // The single colour carries over only from single mode; any other mode falls back to the default
  // colour.
  const std::int32_t single =
      mode == cmSingle && ColourCells() > 0 ? ColourCell(0) : PackColour(DefaultColour());

  TLineList keptLines;
  // A null list keeps the current lines, and their counts stay as they are.
  if (lines == nullptr) {
    for (std::size_t i = 0; i < LineCount(); ++i) keptLines.push_back(Line(i));
    lines = &keptLines;
  } else if (OwnerCollection() != nullptr) {
    // A held region counts on its lines: the new ones are counted before the old ones let go,
    // so a line in both keeps its count.
    for (TLineGL* line : *lines) ++line->RefCount;
    for (std::size_t i = 0; i < LineCount(); ++i)
      if (Line(i)->RefCount > 0) --Line(i)->RefCount;
  }
  // A flipped region stores its triangles reversed: swapping the first and third corner turns each
  // one.
  if (IsFlipped())
    for (std::size_t t = 0; t + 3 <= triangles.size(); t += 3)
      std::swap(triangles[t], triangles[t + 2]);

  // Sections 1-4 anew; colours follow below, split pairs last.
  data_.SetCount(ColoursAt());
  fields_.ColourCells = 0;
  BuildFromTriangles(*lines, triangles);

  std::vector<std::int32_t> colours;
  if (mode == cmVertex) {
    // Vertices that had no colour get the default vertex colour with the region's alpha.
    const std::uint8_t alpha = AlphaOfTransparency(Transparency());
    for (std::size_t i = 0; i < VertexCount(); ++i) {
      const auto found = vertexColours.find(Vertex(i));
      colours.push_back(found != vertexColours.end()
                            ? found->second
                            : PackColour(MeshSettings().VertexColour, alpha));
    }
  } else if (mode == cmTexture) {
    // Texture mode keeps IndexCount + 2 cells, the first holding the texture.
    colours.assign(IndexCount() + 2, 0);
    colours[0] = texture;
  } else {
    colours.push_back(single);
  }
  data_.SetCount(ColoursAt());
  for (std::int32_t c : colours) data_.Add(c);
  fields_.ColourCells = static_cast<std::int32_t>(colours.size());
  // Texture coordinates need the colour cells sized first; a fitted texture is fitted again.
  if (mode == cmTexture) {
    BuildTexCoords();
    if (fitted) FitTexCoords();
  }

  // Split pairs that are still inner edges between two vertices of the region.
  std::vector<std::pair<const TVertexGL*, const TVertexGL*>> lineEdges;
  // Every edge of every line, the closing edge included, for the test below.
  for (std::size_t l = 0; l < LineCount(); ++l) {
    const TLineGL* line = Line(l);
    for (std::size_t i = 0; i < line->NodeSlots(); ++i)
      lineEdges.emplace_back(line->NodeAt(i), line->NodeAt((i + 1) % line->NodeSlots()));
  }
  auto isLineEdge = [&](const TVertexGL* a, const TVertexGL* b) {
    return std::any_of(lineEdges.begin(), lineEdges.end(), [&](const auto& e) {
      return (e.first == a && e.second == b) || (e.first == b && e.second == a);
    });
  };
  // Pairs are read two at a time; a last odd node is ignored.
  for (std::size_t i = 0; i + 1 < splitPairs.size(); i += 2) {
    TVertexGL* a = splitPairs[i];
    TVertexGL* b = splitPairs[i + 1];
    // A pair is dropped when an end is no longer a vertex or the pair is an edge of a line.
    if (IndexOfVertex(*a) < 0 || IndexOfVertex(*b) < 0 || isLineEdge(a, b)) continue;
    data_.Add(HandleCell(a));
    data_.Add(HandleCell(b));
  }
}

namespace {

// Whether the split pairs hold the pair a-b (either way round).
bool HasPair(const TVertexList& pairs, const TVertexGL* a, const TVertexGL* b) {
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
    if ((pairs[i] == a && pairs[i + 1] == b) || (pairs[i] == b && pairs[i + 1] == a)) return true;
  return false;
}

// Two triangles for every quad between neighbouring rungs, wound like the bottom row.
void AddBandQuads(const TVertexList& bottom, const TVertexList& top, bool closed,
                  TVertexList& triangles) {
  // n must be at least 1 for an open band; a closed band of 4 nodes gives 4 quads (8 triangles),
  // an open one 3.
  const std::size_t n = bottom.size();
  const std::size_t steps = closed ? n : n - 1;
  for (std::size_t i = 0; i < steps; ++i) {
    const std::size_t j = (i + 1) % n;
    // Both triangles of a quad keep the turn of the bottom row from i to j.
    triangles.insert(triangles.end(), {bottom[i], bottom[j], top[j]});
    triangles.insert(triangles.end(), {bottom[i], top[j], top[i]});
  }
}

}  // namespace

bool TContourGL::BandTriangles(TVertexList& triangles, TVertexList& rungs) const {
  // An extruded wall or side: its split pairs are the rungs between a row of nodes and the row
  // above it. Such a surface is not flat, so no plane triangulation can rebuild it; the rungs do.
  const TVertexList split = SplitNodes();
  // Without split pairs there are no rungs and no band.
  if (split.empty()) return false;
  if (LineCount() == 2) {
    // The side of a closed outline: the outline and its copy, node i under node i.
    const TLineGL* a = Line(0);
    const TLineGL* b = Line(1);
    const std::size_t n = a->NodeSlots();
    // Fewer than 3 nodes, or rows of different lengths, cannot be the side of an outline.
    if (n < 3 || b->NodeSlots() != n) return false;
    // Every rung i must be a split pair, or the plane triangulation is used instead.
    for (std::size_t i = 0; i < n; ++i)
      if (!HasPair(split, a->NodeAt(i), b->NodeAt(i))) return false;
    AddBandQuads(a->Nodes(), b->Nodes(), true, triangles);
    // The rungs are handed back so Rebuild keeps them as split pairs.
    for (std::size_t i = 0; i < n; ++i) rungs.insert(rungs.end(), {a->NodeAt(i), b->NodeAt(i)});
    return true;
  }
  if (LineCount() == 1) {
    // A wall from an open line: one closed line, the row of nodes and then the row above it
    // backwards; the outer rungs are edges of the line itself.
    const TLineGL* line = Line(0);
    const std::size_t slots = line->NodeSlots();
    // With 8 slots, n=4: bottom takes slots 0..3, and top takes 7, 6, 5, 4, so slot 7 lies above
    // slot 0.
    if (slots < 6 || slots % 2 != 0) return false;
    const std::size_t n = slots / 2;
    TVertexList bottom, top;
    for (std::size_t i = 0; i < n; ++i) {
      bottom.push_back(line->NodeAt(i));
      top.push_back(line->NodeAt(slots - 1 - i));
    }
    // Only the inner rungs 1..n-2 are checked; the outer ones are the line's edges from slot 0 to
    // the last and from n-1 to n.
    for (std::size_t i = 1; i + 1 < n; ++i)
      if (!HasPair(split, bottom[i], top[i])) return false;
    AddBandQuads(bottom, top, false, triangles);
    for (std::size_t i = 1; i + 1 < n; ++i) rungs.insert(rungs.end(), {bottom[i], top[i]});
    return true;
  }
  return false;
}

bool TContourGL::RebuildFromLines() {
  // Only closed lines bound a region: open ones leave it and lose its reference.
  const bool held = OwnerCollection() != nullptr;
  // Walking backwards keeps the unvisited lines at their indices when one is deleted.
  for (std::size_t i = LineCount(); i-- > 0;) {
    TLineGL* line = Line(i);
    if (line->IsClosedKind() && line->NodeSlots() >= 3) continue;
    if (held) {
      BeginChange(cfGeometry);
      if (line->RefCount > 0) --line->RefCount;
    }
    data_.DeleteRange(i, 1);
    --fields_.LineCount;
  }
  // A region left without lines is taken out of its mesh collection; this still counts as done.
  if (LineCount() == 0) {
    if (auto* meshes = dynamic_cast<TMeshsGL*>(OwnerCollection())) meshes->Remove(*this);
    return true;
  }
  TVertexList band, rungs;
  // The band layout is tried before the tesselator, and its rungs become the split pairs.
  if (BandTriangles(band, rungs)) {
    Rebuild(nullptr, std::move(band), rungs);
    return true;
  }
  TBaseTesser tesser;
  for (std::size_t i = 0; i < LineCount(); ++i) tesser.Contours.push_back(Line(i));
  tesser.AddSplitLines(SplitNodes());
  const bool ok = tesser.Run();
  // A failed triangulation leaves the region without faces: it shows as its outline.
  Rebuild(nullptr, ok ? std::move(tesser.Result) : TVertexList{}, tesser.UsedSplitLines);
  return ok;
}

bool TContourGL::LightUpdate() {
  // A false result means the old triangles cannot be kept.
  if (LineCount() == 0) return false;
  // A face that turned over against the outline's sense means the old triangles fold: the
  // region must be triangulated again.
  // The old triangles still tile the outline when there are as many as a triangulation has
  // (corners + 2 per hole - 2), none turned over against the outline's sense, and their area
  // (across the outline's normal) is the outline's less its holes'.
  std::size_t corners = 0;
  for (std::size_t i = 0; i < LineCount(); ++i) corners += Line(i)->NodeSlots();
  // With an outline of 5 corners and one hole of 3, corners is 8 and FaceCount must be 8 (8 + 2 -
  // 2); a plain pentagon needs 3.
  if (FaceCount() == 0 || FaceCount() + 2 != corners + 2 * (LineCount() - 1)) return false;
  TV3d reference = NewellNormal(*Line(0));
  const double length = tessane::Length(reference);
  // A degenerate outline with zero normal cannot be measured.
  if (!(length > 0.0)) return false;
  reference = reference * (1.0 / length);
  // The expected twice-area is the outline's less each hole's, projected on the outline's normal.
  double expected = length;
  for (std::size_t i = 1; i < LineCount(); ++i)
    expected -= std::fabs(Dot(NewellNormal(*Line(i)), reference));
  // Flipped regions hold their triangles reversed, so the reference turns too.
  if (IsFlipped()) reference = -reference;
  double area = 0.0;
  for (std::size_t f = 0; f < FaceCount(); ++f) {
    const TV3d a = ToDouble(VertexPosition(static_cast<std::size_t>(IndexAt(f * 3))));
    const TV3d b = ToDouble(VertexPosition(static_cast<std::size_t>(IndexAt(f * 3 + 1))));
    const TV3d c = ToDouble(VertexPosition(static_cast<std::size_t>(IndexAt(f * 3 + 2))));
    // Twice the triangle's area across the reference; a negative value means it has turned over.
    const double twice = Dot(Cross(b - a, c - a), reference);
    if (twice < 0.0) return false;
    area += twice;
  }
  // The tolerance scales with the outline: a twice-area of 200 allows 0.02.
  if (std::fabs(area - expected) > 1e-4 * std::max(length, 1e-12)) return false;
  // Positions moved, so normals and texture coordinates are recomputed on the old triangles.
  BuildFaceNormals();
  if (fields_.ColourMode == cmTexture) {
    const bool fitted = IsFitted();
    SetColourCells(IndexCount() + 2);
    BuildTexCoords();
    if (fitted) FitTexCoords();
  }
  return true;
}

void TContourGL::RemoveLine(TLineGL& line) {
  const bool held = OwnerCollection() != nullptr;
  // The search runs again after each deletion, so every occurrence of the line goes.
  for (std::ptrdiff_t i = IndexOfLine(&line); i >= 0; i = IndexOfLine(&line)) {
    if (held) {
      BeginChange(cfGeometry);
      if (line.RefCount > 0) --line.RefCount;
    }
    data_.DeleteRange(static_cast<std::size_t>(i), 1);
    --fields_.LineCount;
  }
  if (LineCount() == 0)
    if (auto* meshes = dynamic_cast<TMeshsGL*>(OwnerCollection())) meshes->Remove(*this);
}

bool TContourGL::AttachLine(TLineGL& line) {
  // A line already attached is refused; a new one goes to the end of the line section.
  if (IndexOfLine(&line) >= 0) return false;
  BeginChange(cfGeometry);
  if (OwnerCollection() != nullptr) ++line.RefCount;
  const std::int32_t cell = HandleCell(&line);
  data_.InsertBlock(LineCount(), &cell, 1);
  ++fields_.LineCount;
  return true;
}

bool TContourGL::SetMainLine(TLineGL& line) {
  const std::ptrdiff_t at = IndexOfLine(&line);
  // 0 means it is already the first line, the one LightUpdate takes as outline; -1 means it is
  // absent.
  if (at <= 0) return false;
  BeginChange(cfGeometry);
  const std::int32_t cell = data_[static_cast<std::size_t>(at)];
  data_.DeleteRange(static_cast<std::size_t>(at), 1);
  data_.InsertBlock(0, &cell, 1);
  return true;
}

bool TContourGL::DropHeld(TPickAbleObject& held) {
  auto* line = dynamic_cast<TLineGL*>(&held);
  if (line == nullptr || IndexOfLine(line) < 0) return false;
  RemoveLine(*line);
  return true;
}

// ---- normals ----

void TContourGL::BuildFaceNormals() {
  // Smooth regions get one normal per vertex, flat ones one per face.
  if (IsSmooth()) {
    BuildSmoothNormals();
    return;
  }
  SetNormalCount(FaceCount());
  for (std::size_t f = 0; f < FaceCount(); ++f) data_[NormalsAt() + f] = PackNormal(FaceNormal(f));
}

// Each distinct packed normal counts once per vertex: four coplanar faces and one other face give
// two equally weighted normals; a zero sum stores 0.
void TContourGL::BuildSmoothNormals() {
  // The distinct packed face normals around each vertex, averaged.
  std::vector<std::vector<std::int32_t>> around(VertexCount());
  for (std::size_t f = 0; f < FaceCount(); ++f) {
    const std::int32_t packed = PackNormal(FaceNormal(f));
    for (std::size_t k = 0; k < 3; ++k) {
      auto& list = around[static_cast<std::size_t>(IndexAt(f * 3 + k))];
      if (std::find(list.begin(), list.end(), packed) == list.end()) list.push_back(packed);
    }
  }
  SetNormalCount(VertexCount());
  for (std::size_t v = 0; v < VertexCount(); ++v) {
    TV3d sum{};
    for (std::int32_t packed : around[v]) sum = sum + ToDouble(UnpackNormal(packed));
    const double len = tessane::Length(sum);
    data_[NormalsAt() + v] = len > 0.0 ? PackNormal(ToFloat(sum * (1.0 / len))) : 0;
  }
}

// ---- colours ----

void TContourGL::SetVertexColouring(bool on) {
  if (!on) {
    SetColourMode(0);
    return;
  }
  // Already in vertex mode: the existing colours are kept.
  if (fields_.ColourMode == cmVertex) return;
  AttributeChange();
  fields_.ColourMode = cmVertex;
  // Each vertex starts with the default colour and the region's alpha.
  SetColourCells(VertexCount());
  const std::int32_t cell = PackColour(DefaultColour(), AlphaOfTransparency(Transparency()));
  for (std::size_t i = 0; i < VertexCount(); ++i) data_[ColoursAt() + i] = cell;
}

std::int32_t TContourGL::VertexColourOf(const TVertexGL& node) const {
  if (fields_.ColourMode != cmVertex) return 0;
  const std::ptrdiff_t i = IndexOfVertex(node);
  // 0 when not in vertex mode, or the node is no vertex or has no colour cell.
  return i >= 0 && static_cast<std::size_t>(i) < ColourCells()
             ? ColourCell(static_cast<std::size_t>(i))
             : 0;
}

void TContourGL::SetVertexColour(const TVertexGL& node, std::int32_t rgba) {
  if (fields_.ColourMode != cmVertex) return;
  const std::ptrdiff_t i = IndexOfVertex(node);
  if (i < 0 || static_cast<std::size_t>(i) >= ColourCells()) return;
  const std::size_t at = ColoursAt() + static_cast<std::size_t>(i);
  // An unchanged colour starts no change.
  if (data_[at] == rgba) return;
  AttributeChange();
  data_[at] = rgba;
}

void TContourGL::BuildTexCoords() { BuildRegionTexCoords({this}); }

// ---- object operations ----

void TContourGL::Transform(const TM44f& matrix, int mode) {
  // While a geometry change is pending the vertices are not transformed.
  if (ChangeFlags & cfGeometry) return;
  for (std::size_t i = 0; i < VertexCount(); ++i) Vertex(i)->Transform(matrix, mode);
  // Mode 4 also toggles the flip flag and reverses the faces.
  if (mode == 4) {
    BeginChange(cfGeometry);
    fields_.MeshFlags ^= mfFlip;
    ReverseFaces();
  }
}

bool TContourGL::IsDegenerate() const { return LineCount() == 0 || !SectionsValid(); }

void TContourGL::OfferSnapPoints(TSnapOffer& offer) {
  for (std::size_t i = 0; i < VertexCount(); ++i) offer.MarkNode(*Vertex(i));
}

bool TContourGL::ContainsPoint(const TV3f& p) const {
  for (std::size_t f = 0; f < FaceCount(); ++f) {
    TV3f x = p, normal;
    // x is a copy because the snap test may move it; the normal is not used.
    if (PointInTriangleSnap(x, VertexPosition(static_cast<std::size_t>(IndexAt(f * 3))),
                            VertexPosition(static_cast<std::size_t>(IndexAt(f * 3 + 1))),
                            VertexPosition(static_cast<std::size_t>(IndexAt(f * 3 + 2))), normal))
      return true;
  }
  return false;
}

std::ptrdiff_t TContourGL::TriangleWithEdge(const TVertexGL& a, const TVertexGL& b,
                                            TV3f& normal) const {
  // Returns the first face holding both vertices, whatever their order, and -1 when either is not
  // a vertex.
  const std::ptrdiff_t ia = IndexOfVertex(a), ib = IndexOfVertex(b);
  if (ia < 0 || ib < 0) return -1;
  for (std::size_t f = 0; f < FaceCount(); ++f) {
    bool hasA = false, hasB = false;
    for (std::size_t k = 0; k < 3; ++k) {
      hasA = hasA || IndexAt(f * 3 + k) == ia;
      hasB = hasB || IndexAt(f * 3 + k) == ib;
    }
    if (hasA && hasB) {
      normal = FaceNormal(f);
      return static_cast<std::ptrdiff_t>(f);
    }
  }
  return -1;
}

}  // namespace tessane
