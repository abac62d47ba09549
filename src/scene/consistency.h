// A from-scratch check of the scene's bookkeeping, for tests and debug builds.
#pragma once

#include <string>
#include <vector>

#include "scene/collections.h"
#include "scene/lines.h"
#include "scene/nodes.h"

namespace tessane {

// The four collections of a document.
struct TSceneCollections {
  const TPointsGl& Nodes;
  const TLinesGL& Lines;
  const TMeshsGL& Meshes;
  const TSolidsGL& Solids;
};

// Recounts every reference count and membership and reports each difference as one text
// (empty: consistent): owners and positions of the collections' members, the kind each
// collection takes, the node counts of lines, rectangles and circles, node and line reference
// counts against the slots that hold them, the lines each node knows, and objects held by a
// document object but missing from the document.
std::vector<std::string> CheckSceneConsistency(const TSceneCollections& scene);

}  // namespace tessane
