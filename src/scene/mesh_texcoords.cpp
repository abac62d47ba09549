// Texture coordinates of regions: faces that share a facing lie in one plane of the texture, in
// metres, shifted so that the smallest coordinate is 0 and stored as fractions of the largest.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "scene/meshes.h"

namespace tessane {

namespace {

// The in-plane axes of a facing: floors and ceilings run along x, walls along the horizontal.
void FrameOf(const TV3f& normal, TV3d& u, TV3d& v) {
  const TV3d n = ToDouble(normal);
  if (std::fabs(n.z) > 0.9) {
    u = {1.0, 0.0, 0.0};
  } else {
    u = Cross(TV3d{0.0, 0.0, 1.0}, n);
    const double len = Length(u);
    u = len > 0.0 ? u * (1.0 / len) : TV3d{1.0, 0.0, 0.0};
  }
  // Keep u in the plane, then v completes the frame.
  u = u - n * Dot(u, n);
  const double len = Length(u);
  u = len > 0.0 ? u * (1.0 / len) : TV3d{1.0, 0.0, 0.0};
  v = Cross(n, u);
}

std::int32_t SpanCell(float s) {
  std::int32_t cell;
  std::memcpy(&cell, &s, sizeof cell);
  return cell;
}

}  // namespace

void BuildRegionTexCoords(const std::vector<TContourGL*>& regions) {
  // Coordinates in metres for every corner of every region, in index order.
  std::vector<std::vector<std::pair<double, double>>> coords(regions.size());
  std::unordered_map<std::int32_t, std::pair<TV3d, TV3d>> frames;
  double minU = 0.0, minV = 0.0;
  bool any = false;
  for (std::size_t r = 0; r < regions.size(); ++r) {
    const TContourGL& region = *regions[r];
    coords[r].resize(region.IndexCount());
    for (std::size_t f = 0; f < region.FaceCount(); ++f) {
      const TV3f normal = region.FaceNormal(f);
      const std::int32_t key = PackNormal(normal);
      auto found = frames.find(key);
      if (found == frames.end()) {
        TV3d u, v;
        FrameOf(normal, u, v);
        found = frames.emplace(key, std::make_pair(u, v)).first;
      }
      const auto& [u, v] = found->second;
      for (std::size_t k = 0; k < 3; ++k) {
        const TV3d p =
            ToDouble(region.VertexPosition(static_cast<std::size_t>(region.IndexAt(f * 3 + k))));
        const double a = Dot(p, u), b = Dot(p, v);
        coords[r][f * 3 + k] = {a, b};
        if (!any || a < minU) minU = a;
        if (!any || b < minV) minV = b;
        any = true;
      }
    }
  }
  double span = 0.0;
  for (const auto& list : coords)
    for (const auto& [a, b] : list) span = std::max({span, a - minU, b - minV});
  for (std::size_t r = 0; r < regions.size(); ++r) {
    TContourGL& region = *regions[r];
    if (region.ColourMode() != cmTexture) continue;
    std::vector<std::int32_t> cells(region.IndexCount() + 2, 0);
    cells[0] = region.Texture();
    // A span of 0 (a region without extent) is stored as fitted: one copy spans the region.
    cells[1] = SpanCell(static_cast<float>(span));
    if (span > 0.0)
      for (std::size_t i = 0; i < coords[r].size(); ++i) {
        const auto s =
            static_cast<std::uint32_t>(std::lround((coords[r][i].first - minU) / span * 65535.0));
        const auto t =
            static_cast<std::uint32_t>(std::lround((coords[r][i].second - minV) / span * 65535.0));
        cells[2 + i] = static_cast<std::int32_t>(std::min(s, 65535u) | (std::min(t, 65535u) << 16));
      }
    region.StoreColourCells(cells);
  }
}

}  // namespace tessane
