/*
 * Implements region triangulation. AddSplitLines filters node pairs and stores them. Run numbers
 * every contour node through its Tag, passes the contours and the usable split lines to the
 * triangulator, and maps the returned ids back to nodes. Tags are zeroed on success, failure and
 * exception alike, so later users of Tag start from zero.
 */
#include "scene/base_tesser.h"

#include <exception>
#include <stdexcept>

#include "geometry/tessellation.h"
#include "geometry/tolerance.h"

namespace tessane {

void TBaseTesser::AddSplitLines(const TVertexList& nodes) {
  // A trailing node without a partner is ignored, and each call appends to the pairs already
  // stored.
  for (std::size_t i = 0; i + 1 < nodes.size(); i += 2) {
    TVertexGL* a = nodes[i];
    TVertexGL* b = nodes[i + 1];
    // Only nodes that still belong to the document end a split line.
    if (a == nullptr || b == nullptr || a->OwnerCollection() == nullptr ||
        b->OwnerCollection() == nullptr)
      continue;
    split_.push_back(a);
    split_.push_back(b);
  }
}

bool TBaseTesser::FailForTests = false;

bool TBaseTesser::Run() {
  Result.clear();
  UsedSplitLines.clear();
  if (Contours.empty()) return true;
  // Every distinct node gets an id: its index in `nodes` (the node's Tag holds id + 1 meanwhile).
  TVertexList nodes;
  std::vector<TV3f> points;
  std::vector<std::uint32_t> ids;
  auto idOf = [&](TVertexGL* node) {
    if (node->Tag == 0) {
      nodes.push_back(node);
      node->Tag = static_cast<std::int32_t>(nodes.size());
    }
    return static_cast<std::uint32_t>(node->Tag - 1);
  };
  bool ok = true;
  try {
    if (FailForTests) throw std::runtime_error("triangulation fault (test)");
    TTriangulator triangulator(PickTolerance);
    for (const TLineGL* line : Contours) {
      points.clear();
      ids.clear();
      for (TVertexGL* node : line->Nodes()) {
        points.push_back(node->Position());
        ids.push_back(idOf(node));
      }
      triangulator.AddContour(points, ids);
    }
    std::vector<std::size_t> splitAt;
    for (std::size_t i = 0; i + 1 < split_.size(); i += 2) {
      // A split line joining nodes the outline does not hold can never be an edge.
      if (split_[i]->Tag == 0 || split_[i + 1]->Tag == 0) continue;
      triangulator.AddSplitLine(idOf(split_[i]), idOf(split_[i + 1]));
      // splitAt[k] is the split_ index of the k-th pair given to the triangulator; if the pairs at
      // 0 and 4 were accepted, used[1] names split_[4] and split_[5].
      splitAt.push_back(i);
    }
    std::vector<std::uint32_t> triangles;
    ok = triangulator.Run(triangles);
    if (ok) {
      Result.reserve(triangles.size());
      for (std::uint32_t id : triangles) Result.push_back(nodes[id]);
      const std::vector<bool>& used = triangulator.SplitLineUsed();
      // Bounded by both sizes, so a shorter flag list reports only the pairs it covers.
      for (std::size_t k = 0; k < splitAt.size() && k < used.size(); ++k)
        if (used[k]) {
          UsedSplitLines.push_back(split_[splitAt[k]]);
          UsedSplitLines.push_back(split_[splitAt[k] + 1]);
        }
    }
  } catch (const std::exception&) {
    ok = false;
  }
  for (TVertexGL* node : nodes) node->Tag = 0;
  // Split nodes are zeroed too, including those that never got an id.
  for (TVertexGL* node : split_) node->Tag = 0;
  if (!ok) Result.clear();
  return ok;
}

}  // namespace tessane
