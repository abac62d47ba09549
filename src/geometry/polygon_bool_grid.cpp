#include "geometry/polygon_bool_grid.h"

namespace tessane {

void TEdgeGrid::CellRange(const TBox2d& box, std::uint32_t& cx0, std::uint32_t& cy0,
                          std::uint32_t& cx1, std::uint32_t& cy1) const {
  auto cell = [this](double d, std::uint32_t n) {
    const double c = std::floor(d * inv_);
    if (!(c > 0)) return std::uint32_t{0};
    if (c >= static_cast<double>(n - 1)) return n - 1;
    return static_cast<std::uint32_t>(c);
  };
  cx0 = cell(box.x0 - area_.x0, nx_);
  cx1 = cell(box.x1 - area_.x0, nx_);
  cy0 = cell(box.y0 - area_.y0, ny_);
  cy1 = cell(box.y1 - area_.y0, ny_);
}

void TEdgeGrid::Build(const TBox2d& area, const std::vector<TBox2d>& boxes,
                      std::size_t cellTarget) {
  area_ = area;
  const double w = std::max(area.x1 - area.x0, 0.0);
  const double h = std::max(area.y1 - area.y0, 0.0);
  const double target = static_cast<double>(std::max<std::size_t>(cellTarget, 1));
  // Square cells; a flat area gets one row (or column) of cells.
  double size = std::sqrt(w * h / target);
  if (!(size > 0)) size = std::max(w, h) / target;
  if (!(size > 0)) size = 1.0;
  inv_ = 1.0 / size;
  const double maxSide = 1 << 15;
  nx_ = static_cast<std::uint32_t>(std::clamp(std::ceil(w * inv_), 1.0, maxSide));
  ny_ = static_cast<std::uint32_t>(std::clamp(std::ceil(h * inv_), 1.0, maxSide));
  const std::size_t cells = std::size_t{nx_} * ny_;
  start_.assign(cells + 1, 0);
  // Counting pass, then the entries in cell order.
  std::uint32_t cx0, cy0, cx1, cy1;
  for (const TBox2d& b : boxes) {
    if (!b.Overlaps(area_)) continue;
    CellRange(b, cx0, cy0, cx1, cy1);
    for (std::uint32_t cy = cy0; cy <= cy1; ++cy)
      for (std::uint32_t cx = cx0; cx <= cx1; ++cx) ++start_[std::size_t{cy} * nx_ + cx + 1];
  }
  for (std::size_t c = 0; c < cells; ++c) start_[c + 1] += start_[c];
  entries_.resize(start_[cells]);
  std::vector<std::uint32_t> fill(start_.begin(), start_.end() - 1);
  for (std::size_t k = 0; k < boxes.size(); ++k) {
    const TBox2d& b = boxes[k];
    if (!b.Overlaps(area_)) continue;
    CellRange(b, cx0, cy0, cx1, cy1);
    for (std::uint32_t cy = cy0; cy <= cy1; ++cy)
      for (std::uint32_t cx = cx0; cx <= cx1; ++cx)
        entries_[fill[std::size_t{cy} * nx_ + cx]++] = static_cast<std::uint32_t>(k);
  }
}

}  // namespace tessane
