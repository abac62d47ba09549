// PLACEHOLDER until the triangulator lands: the interface the scene builds on.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "geometry/vector_types.h"

namespace tessane {

class TTriangulator {
 public:
  explicit TTriangulator(float pickTolerance) : tolerance_(pickTolerance) {}
  void Clear() {
    points_.clear();
    ids_.clear();
    starts_.clear();
    split_.clear();
    used_.clear();
  }
  void AddContour(std::span<const TV3f> points, std::span<const std::uint32_t> ids) {
    starts_.push_back(points_.size());
    points_.insert(points_.end(), points.begin(), points.end());
    ids_.insert(ids_.end(), ids.begin(), ids.end());
  }
  void AddSplitLine(std::uint32_t a, std::uint32_t b) {
    split_.push_back(a);
    split_.push_back(b);
    used_.push_back(false);
  }
  bool Run(std::vector<std::uint32_t>& triangles) {
    triangles.clear();
    const std::size_t end = starts_.size() > 1 ? starts_[1] : points_.size();
    for (std::size_t i = 2; i < end; ++i) {
      triangles.push_back(ids_[0]);
      triangles.push_back(ids_[i - 1]);
      triangles.push_back(ids_[i]);
    }
    return true;
  }
  const std::vector<bool>& SplitLineUsed() const { return used_; }

 private:
  float tolerance_;
  std::vector<TV3f> points_;
  std::vector<std::uint32_t> ids_;
  std::vector<std::size_t> starts_;
  std::vector<std::uint32_t> split_;
  std::vector<bool> used_;
};

}  // namespace tessane
