// The program's own triangulator: turns an outline with holes and fixed split lines into
// triangles whose corners are the caller's corners, given by id.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "geometry/tessellation_diagonals.h"
#include "geometry/tessellation_sweep.h"
#include "geometry/vector_types.h"

namespace tessane {

// Corners are points with a caller id (for instance the index of a node in the caller's table).
// The same id may appear more than once (a node repeated in an outline, a hole touching the
// outline at a node); each occurrence is its own corner. The later occurrence is moved half the
// tolerance towards its following corner in the working data, never in the caller's.
class TTriangulator {
 public:
  // The tolerance decides planarity (corners within 20 times of the best plane) and how far
  // repeated corners are moved apart (half of it).
  explicit TTriangulator(float pickTolerance);

  void Clear();
  // The first contour is the outline, the others are holes; points and ids run in parallel.
  void AddContour(std::span<const TV3f> points, std::span<const std::uint32_t> ids);
  // An edge the result must contain, between the corners with these ids.
  void AddSplitLine(std::uint32_t idA, std::uint32_t idB);

  // Computes triangles as ids, three per triangle, wound like the outline. Never throws: returns
  // false, with `triangles` empty, when something went wrong internally.
  bool Run(std::vector<std::uint32_t>& triangles);
  // Which split lines ended up as edges of the result (in the order they were added).
  const std::vector<bool>& SplitLineUsed() const { return splitUsed_; }

  // Outlines with more corners than this that are not planar are triangulated in the projection
  // on a coordinate plane instead of by shortest diagonals.
  static constexpr std::size_t kSmallOutline = 256;

 private:
  void BuildCorners();
  void MakeSubstitutes();
  bool Triangulate();
  bool TriangulateProjected(int axisU, int axisV);
  bool SplitByDiagonals(int axisU, int axisV, bool projected);
  void Fan();
  double ProjectOutline(int axisU, int axisV, std::vector<TPoint2d>& out) const;
  void AcceptSplitLines(const std::vector<TPoint2d>& plane, const std::vector<std::uint32_t>& next,
                        const std::vector<std::uint32_t>& cornerOf,
                        std::vector<std::uint32_t>& inner);
  std::size_t OutlineSize() const { return cycleStart_.size() > 1 ? cycleStart_[1] : 0; }

  float tolerance_;
  // Input as given.
  std::vector<TV3f> inPoints_;
  std::vector<std::uint32_t> inIds_, inStart_, splitIds_;
  std::vector<bool> splitUsed_;
  // Working corners: position, id and the cycles they form (cycle k is cycleStart_[k] ..
  // cycleStart_[k + 1] - 1; cycle 0 is the outline).
  std::vector<TV3d> pos_;
  std::vector<std::uint32_t> id_, cycleStart_;
  std::vector<std::uint32_t> result_;  // triangles as working corners
  std::vector<std::uint32_t> following_, table_;
  std::vector<bool> move_;
  TSweepTriangulator sweep_;
  TDiagonalSplitter splitter_;
  // Scratch of the projected path.
  std::vector<TPoint2d> plane_;
  std::vector<std::uint32_t> next_, cornerOf_, inner_, pieceTriangles_;
};

}  // namespace tessane
