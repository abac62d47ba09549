// Exploding a region along its split lines into one region per part, and putting a texture on
// several meshes at once.
#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <utility>
#include <vector>

#include "scene/collections.h"
#include "scene/meshes.h"
#include "scene/object_factory.h"

namespace tessane {

namespace {

using TEdgeKey = std::pair<const TVertexGL*, const TVertexGL*>;

TEdgeKey Undirected(const TVertexGL* a, const TVertexGL* b) {
  return a->Serial() < b->Serial() ? TEdgeKey{a, b} : TEdgeKey{b, a};
}

// Union-find over the triangles.
std::size_t Root(std::vector<std::size_t>& parent, std::size_t i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

// The node cycle of a closed line, or of a loop, starting at its smallest serial and running in
// the direction of its smaller second node: two cycles are the same line when these are equal.
std::vector<const TVertexGL*> Canonical(std::vector<const TVertexGL*> cycle) {
  if (cycle.size() < 2) return cycle;
  const auto first = std::min_element(cycle.begin(), cycle.end(),
                                      [](auto* a, auto* b) { return a->Serial() < b->Serial(); });
  std::rotate(cycle.begin(), first, cycle.end());
  if (cycle[1]->Serial() > cycle.back()->Serial()) std::reverse(cycle.begin() + 1, cycle.end());
  return cycle;
}

// Twice the area of a loop across a reference normal.
double LoopArea(const std::vector<const TVertexGL*>& loop) {
  TV3d n{};
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const TV3d a = ToDouble(loop[i]->Position());
    const TV3d b = ToDouble(loop[(i + 1) % loop.size()]->Position());
    n = n + Cross(a, b);
  }
  return Length(n);
}

}  // namespace

std::size_t TMeshsGL::Explode(TMeshGL& mesh, TLinesGL& lines) {
  auto* region = dynamic_cast<TContourGL*>(&mesh);
  if (region == nullptr || !Holds(*region) || region->SplitPairCount() == 0) return 0;
  const std::size_t faces = region->FaceCount();
  auto corner = [&](std::size_t f, std::size_t k) {
    return static_cast<const TVertexGL*>(region->Vertex(std::size_t(region->IndexAt(f * 3 + k))));
  };

  // Triangles that share an edge which is not a split line belong to one part.
  std::set<TEdgeKey> splits;
  for (std::size_t p = 0; p < region->SplitPairCount(); ++p)
    splits.insert(Undirected(region->SplitNode(p, 0), region->SplitNode(p, 1)));
  std::vector<std::size_t> parent(faces);
  std::iota(parent.begin(), parent.end(), 0);
  std::map<TEdgeKey, std::size_t> firstFace;
  for (std::size_t f = 0; f < faces; ++f)
    for (std::size_t k = 0; k < 3; ++k) {
      const TEdgeKey e = Undirected(corner(f, k), corner(f, (k + 1) % 3));
      if (splits.contains(e)) continue;
      const auto [it, fresh] = firstFace.emplace(e, f);
      if (!fresh) parent[Root(parent, f)] = Root(parent, it->second);
    }
  std::map<std::size_t, std::vector<std::size_t>> parts;
  for (std::size_t f = 0; f < faces; ++f) parts[Root(parent, f)].push_back(f);
  if (parts.size() < 2) return 0;

  // The existing closed lines, by their node cycles, for loops that match one of them.
  std::map<std::vector<const TVertexGL*>, TLineGL*> known;
  for (std::size_t i = 0; i < region->LineCount(); ++i) {
    TLineGL* line = region->Line(i);
    std::vector<const TVertexGL*> cycle(line->Nodes().begin(), line->Nodes().end());
    known.emplace(Canonical(cycle), line);
  }

  const TLineList oldLines = [&] {
    TLineList l;
    for (std::size_t i = 0; i < region->LineCount(); ++i) l.push_back(region->Line(i));
    return l;
  }();
  for (const auto& [root, part] : parts) {
    // Boundary edges run with the triangles; an inner edge of the part appears both ways.
    std::multimap<const TVertexGL*, const TVertexGL*> boundary;
    std::set<std::pair<const TVertexGL*, const TVertexGL*>> directed;
    for (std::size_t f : part)
      for (std::size_t k = 0; k < 3; ++k) directed.emplace(corner(f, k), corner(f, (k + 1) % 3));
    for (const auto& [a, b] : directed)
      if (!directed.contains({b, a})) boundary.emplace(a, b);
    std::vector<std::vector<const TVertexGL*>> loops;
    while (!boundary.empty()) {
      std::vector<const TVertexGL*> loop;
      auto it = boundary.begin();
      const TVertexGL* start = it->first;
      const TVertexGL* at = start;
      while (it != boundary.end()) {
        loop.push_back(at);
        at = it->second;
        boundary.erase(it);
        if (at == start) break;
        it = boundary.find(at);
      }
      if (loop.size() >= 3) loops.push_back(std::move(loop));
    }
    if (loops.empty()) continue;
    // The outline of the part first: the loop of largest area.
    std::stable_sort(loops.begin(), loops.end(),
                     [](const auto& a, const auto& b) { return LoopArea(a) > LoopArea(b); });
    TLineList partLines;
    for (const auto& loop : loops) {
      const auto found = known.find(Canonical(loop));
      if (found != known.end()) {
        partLines.push_back(found->second);
        continue;
      }
      auto line = TLineGL::New();
      line->Kind = okClosedLine;
      // Lines run with the unflipped faces (the flipped ones turn the other way).
      if (region->IsFlipped())
        for (std::size_t i = loop.size(); i-- > 0;) line->AddNode(const_cast<TVertexGL*>(loop[i]));
      else
        for (const TVertexGL* node : loop) line->AddNode(const_cast<TVertexGL*>(node));
      partLines.push_back(lines.Add(std::move(line)));
    }
    TVertexList triangles;
    for (std::size_t f : part)
      for (std::size_t k = 0; k < 3; ++k) triangles.push_back(const_cast<TVertexGL*>(corner(f, k)));
    std::unique_ptr<TPickAbleObject> clone = CloneObject(*region);
    auto* piece = static_cast<TContourGL*>(clone.get());
    // The part's triangles are already in the region's (flipped) order: rebuild unflipped, then
    // flip back without turning them again.
    const bool flipped = piece->IsFlipped();
    piece->fields_.MeshFlags = static_cast<std::uint8_t>(piece->fields_.MeshFlags & ~mfFlip);
    piece->data_.SetCount(piece->SplitAt());  // no split pairs: this part has none inside
    piece->Rebuild(&partLines, triangles, {});
    if (flipped) piece->fields_.MeshFlags |= mfFlip;
    Add(std::move(clone));
  }
  Remove(*region);
  for (TLineGL* line : oldLines)
    if (line->RefCount == 0 && lines.Holds(*line)) lines.Remove(*line);
  return parts.size();
}

void TMeshsGL::ApplyTexture(std::int32_t texture, const TMeshList& meshes) {
  if (texture == 0) return;
  std::vector<TContourGL*> regions;
  for (TPickAbleObject* o : meshes) {
    auto* mesh = dynamic_cast<TMeshGL*>(o);
    if (mesh == nullptr) continue;
    auto* region = dynamic_cast<TContourGL*>(mesh);
    if (region == nullptr) {
      mesh->SetTexture(texture);
      continue;
    }
    // Regions take the texture together: one unfolding over all of them.
    if (region->ColourMode() != cmTexture || region->Texture() != texture) {
      region->AttributeChange();
      region->fields_.ColourMode = cmTexture;
      region->SetColourCells(region->IndexCount() + 2);
      region->data_[region->ColoursAt()] = texture;
    }
    regions.push_back(region);
  }
  if (!regions.empty()) BuildRegionTexCoords(regions);
}

}  // namespace tessane
