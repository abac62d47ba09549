// A closed outline drawn on a region with the cut operation splits it: the region keeps the rest
// with the outline as a hole, and a new region on the outline fills the piece with the old one's
// looks.
#pragma once

#include "scene/lines.h"

namespace tessane {

class TRootGL;

// `line` is a closed line, rectangle or circle of the document. The first selected region on
// which every node of the line lies is split; false (nothing changed) when none qualifies.
bool SplitRegionBy(TRootGL& root, TLineGL& line);

}  // namespace tessane
