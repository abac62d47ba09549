/*
 * Builds the grid as a compressed table: start_ holds each cell's offset into entries_, so Query
 * reads one cell's boxes as a single contiguous run. Build first counts the entries per cell, then
 * turns the counts into offsets with a running sum, then writes the box indices in box order,
 * using fill_ as one write cursor per cell.
 */
#include "geometry/polygon_bool_grid.h"

namespace tessane {

void TEdgeGrid::Build(const TBox2d& area, const std::vector<TBox2d>& boxes,
                      std::size_t cellTarget) {
  area_ = area;
  const double w = std::max(area.x1 - area.x0, 0.0);
  const double h = std::max(area.y1 - area.y0, 0.0);
  const double target = static_cast<double>(std::max<std::size_t>(cellTarget, 1));
  // Square cells; a flat area gets one row (or column) of cells.
  double size = std::sqrt(w * h / target);
  // When the area has no extent on one axis the product is zero, so the size becomes the longer
  // side over the target; a 10 by 0 area with a target of 5 gives 2-unit cells in one row. A
  // single point falls through to size 1.
  if (!(size > 0)) size = std::max(w, h) / target;
  if (!(size > 0)) size = 1.0;
  inv_ = 1.0 / size;
  // Each side is capped at 32768 cells, so the cell count never exceeds 2^30 however small the
  // size is.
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
  // Counts were stored one slot ahead, so this sum turns them into offsets: counts 2, 0, 3 become
  // offsets 0, 2, 2, 5, with start_[cells] as the total.
  for (std::size_t c = 0; c < cells; ++c) start_[c + 1] += start_[c];
  entries_.resize(start_[cells]);
  // The second pass must skip exactly the boxes the first pass skipped and cover the same cells,
  // or a cell's cursor would run into the next cell's entries.
  fill_.assign(start_.begin(), start_.end() - 1);
  for (std::size_t k = 0; k < boxes.size(); ++k) {
    const TBox2d& b = boxes[k];
    if (!b.Overlaps(area_)) continue;
    CellRange(b, cx0, cy0, cx1, cy1);
    for (std::uint32_t cy = cy0; cy <= cy1; ++cy)
      for (std::uint32_t cx = cx0; cx <= cx1; ++cx)
        entries_[fill_[std::size_t{cy} * nx_ + cx]++] = static_cast<std::uint32_t>(k);
  }
}

}  // namespace tessane
