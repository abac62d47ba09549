// Exploding a sweep ("分解"): its surface becomes plain objects. Every vertex becomes a node; the
// strip between two neighbouring profile positions becomes a region over lines through those
// nodes: along a closed path the two closed lines of the strip's edges (joined by rungs), along an
// open path one closed outline around the strip (its rungs as split lines). The regions take the
// sweep's colour, flags, transparency and self-illumination and face the way its quads faced; the
// sweep leaves, and its path and profile leave with it when nothing else uses them.
#pragma once

#include <cstddef>

namespace tessane {

class TLoftGL;
class TLinesGL;
class TMeshsGL;
class TPointsGl;

// The number of regions made (0 when the sweep has no quads or is not whole rings).
std::size_t ExplodeSweep(TLoftGL& sweep, TMeshsGL& meshes, TLinesGL& lines, TPointsGl& points);

}  // namespace tessane
