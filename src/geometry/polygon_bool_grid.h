// A uniform grid of segment boxes: the boolean engine puts A's segments in and asks, for each
// segment of B, which of A's segments lie in the cells its box covers.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessane {

struct TBox2d {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Overlaps(const TBox2d& o) const {
    return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1;
  }
};

class TEdgeGrid {
 public:
  // Covers `area` with about `cellTarget` square cells and files every box under the cells it
  // covers (boxes outside the area are left out); box k is reported as k.
  void Build(const TBox2d& area, const std::vector<TBox2d>& boxes, std::size_t cellTarget);

  // Calls visit(k) for every box filed in a cell that `box` covers; a box filed in several such
  // cells is reported once per cell.
  template <class Visit>
  void Query(const TBox2d& box, Visit&& visit) const {
    if (!box.Overlaps(area_)) return;
    std::uint32_t cx0, cy0, cx1, cy1;
    CellRange(box, cx0, cy0, cx1, cy1);
    for (std::uint32_t cy = cy0; cy <= cy1; ++cy)
      for (std::uint32_t cx = cx0; cx <= cx1; ++cx) {
        const std::size_t cell = std::size_t{cy} * nx_ + cx;
        for (std::uint32_t e = start_[cell]; e < start_[cell + 1]; ++e) visit(entries_[e]);
      }
  }

 private:
  static std::uint32_t Cell(double d, std::uint32_t n) {
    // Truncation is the floor here: negative and NaN values go to cell 0 first.
    if (!(d > 0)) return 0;
    return d >= static_cast<double>(n - 1) ? n - 1 : static_cast<std::uint32_t>(d);
  }
  void CellRange(const TBox2d& box, std::uint32_t& cx0, std::uint32_t& cy0, std::uint32_t& cx1,
                 std::uint32_t& cy1) const {
    cx0 = Cell((box.x0 - area_.x0) * inv_, nx_);
    cx1 = Cell((box.x1 - area_.x0) * inv_, nx_);
    cy0 = Cell((box.y0 - area_.y0) * inv_, ny_);
    cy1 = Cell((box.y1 - area_.y0) * inv_, ny_);
  }

  TBox2d area_;
  double inv_ = 1.0;  // cells per metre
  std::uint32_t nx_ = 1, ny_ = 1;
  std::vector<std::uint32_t> start_, entries_, fill_;
};

}  // namespace tessane
