// The geometry of a sweep: a profile carried along a path as rings of points, and the quads
// between neighbouring rings. Plain data in, plain data out, so the sweep object, its tests and
// the benchmark share one builder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/vector_types.h"

namespace tessane {

struct TSweepInput {
  std::vector<TV3f> Path;
  bool PathClosed = false;
  std::vector<TV3f> Profile;
  bool ProfileClosed = false;
  int RelativeAngle = 0;  // whole degrees: the profile turns about the first path direction
};

struct TSweepRings {
  // Ring k holds one point per profile node, in profile order: Points[k * m + j].
  std::vector<TV3f> Points;
  // The path node each ring stands at.
  std::vector<std::size_t> RingNode;
  std::size_t RingCount() const { return RingNode.size(); }
};

// The first non-zero vector between consecutive path nodes; false when all coincide.
bool SweepPathDirection(const std::vector<TV3f>& path, TV3d& direction);

// The rings: the profile placed at the first path node with its first node there, turned so that
// its plane stands across the path (and by the relative angle about the path), then carried from
// node to node onto the mitre plane between the incoming and the outgoing segment. A path node
// that repeats the node before it gets no ring. Every ring has exactly one point per profile
// node, whatever the turn at a node (a path that doubles back is cut straight across), and no
// point is ever NaN. A closed path moves ring 0 onto the mitre plane at its first node, so the
// last ring meets the first without a seam.
TSweepRings BuildSweepRings(const TSweepInput& input);

// Four vertex indices per quad between rings e and e + 1 (and between the last ring and the
// first when the path is closed and has at least three rings); the closing strip of a closed
// profile of at least three nodes too.
std::vector<std::int32_t> SweepQuads(std::size_t rings, std::size_t profileNodes, bool pathClosed,
                                     bool profileClosed);

}  // namespace tessane
