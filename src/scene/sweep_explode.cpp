#include "scene/sweep_explode.h"

#include <memory>
#include <utility>
#include <vector>

#include "scene/app_options.h"
#include "scene/collections.h"
#include "scene/sweeps.h"

namespace tessane {

std::size_t ExplodeSweep(TLoftGL& sweep, TMeshsGL& meshes, TLinesGL& lines, TPointsGl& points) {
  const std::size_t m = sweep.RingSize();
  if (!meshes.Holds(sweep) || m < 2 || sweep.FaceCount() == 0) return 0;
  const std::size_t r = sweep.VertexCount() / m;
  if (r < 2) return 0;
  const bool pathClosed = sweep.Path()->IsClosedKind() && r >= 3;
  const bool profileClosed = sweep.Profile()->IsClosedKind() && m >= 3;
  TLineGL* oldPath = sweep.Path();
  TLineGL* oldProfile = sweep.Profile();

  // One node per vertex, brought into the document by the first line through it.
  std::vector<std::unique_ptr<TVertexGL>> fresh(sweep.VertexCount());
  std::vector<TVertexGL*> node(sweep.VertexCount());
  for (std::size_t v = 0; v < sweep.VertexCount(); ++v) {
    fresh[v] = std::make_unique<TVertexGL>(sweep.VertexPosition(v));
    node[v] = fresh[v].get();
  }
  auto at = [&](std::size_t ring, std::size_t j) { return node[ring * m + j]; };
  // A closed or open line through the vertices (ring, j) in the order given.
  auto addLine = [&](const std::vector<std::pair<std::size_t, std::size_t>>& through, bool closed) {
    auto line = TLineGL::New();
    line->Kind = closed ? okClosedLine : okOpenLine;
    std::vector<std::unique_ptr<TVertexGL>> bring;
    for (const auto& [ring, j] : through) {
      const std::size_t v = ring * m + j;
      line->AddNode(node[v]);
      if (fresh[v]) bring.push_back(std::move(fresh[v]));
    }
    return lines.Add(std::move(line), points, std::move(bring));
  };

  // Along a closed path: one closed line per profile position.
  std::vector<TLineGL*> rows;
  if (pathClosed)
    for (std::size_t j = 0; j < m; ++j) {
      std::vector<std::pair<std::size_t, std::size_t>> through;
      for (std::size_t e = 0; e < r; ++e) through.emplace_back(e, j);
      rows.push_back(addLine(through, true));
    }

  const std::size_t strips = profileClosed ? m : m - 1;
  std::size_t made = 0;
  for (std::size_t j = 0; j < strips; ++j) {
    const std::size_t k = (j + 1) % m;
    TLineList outline;
    TVertexList rungs, triangles;
    if (pathClosed) {
      outline = {rows[j], rows[k]};
      for (std::size_t e = 0; e < r; ++e) rungs.insert(rungs.end(), {at(e, j), at(e, k)});
    } else {
      std::vector<std::pair<std::size_t, std::size_t>> through;
      for (std::size_t e = 0; e < r; ++e) through.emplace_back(e, j);
      for (std::size_t e = r; e-- > 0;) through.emplace_back(e, k);
      outline = {addLine(through, true)};
      for (std::size_t e = 1; e + 1 < r; ++e) rungs.insert(rungs.end(), {at(e, j), at(e, k)});
    }
    // The strip's quads as the sweep winds them before any flip (the region flips them itself).
    const std::size_t pairs = pathClosed ? r : r - 1;
    for (std::size_t e = 0; e < pairs; ++e) {
      const std::size_t f = (e + 1) % r;
      triangles.insert(triangles.end(),
                       {at(e, j), at(f, j), at(f, k), at(e, j), at(f, k), at(e, k)});
    }
    auto region = TContourGL::New();
    // (the colour setter also makes it the default of new regions: that stays as it was)
    const TColourRGB regionDefault = AppOptions().RegionColour;
    region->SetColour(sweep.Colour());
    AppOptions().RegionColour = regionDefault;
    region->SetTransparency(sweep.Transparency());
    region->SetSelfIllum(sweep.SelfIllum());
    region->SetDoubleSided(sweep.IsDoubleSided());
    region->SetShading(sweep.HasShading());
    region->SetFlip(sweep.IsFlipped());
    region->Rebuild(&outline, triangles, rungs);
    region->SetSmooth(sweep.IsSmooth());
    meshes.Add(std::move(region));
    ++made;
  }
  meshes.Remove(sweep);
  for (TLineGL* line : {oldPath, oldProfile})
    if (line->RefCount == 0 && lines.Holds(*line)) lines.Remove(*line);
  return made;
}

}  // namespace tessane
