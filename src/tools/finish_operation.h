// The boolean operation a drawing tool runs on the object it has just finished: the selected
// closed outlines that the object crosses give way to the results, or, for a cut that changed no
// line, the selected region the object lies on is split.
#pragma once

#include <cstdint>

#include "scene/lines.h"

namespace tessane {

class TRootGL;

// `operation`: 0 none, 1 union, 2 difference, 3 intersection, 4 cut (only the low 7 bits count).
// Runs as one step: each selected closed line, rectangle or circle (wholly selected, not a group
// member) that `line` crosses gives way to the result lines, which end up selected; an outline
// that gives nothing new stays as it was. True when `line` was consumed (the caller removes it).
bool FinishWithOperation(TRootGL& root, std::uint8_t operation, TLineGL& line);

}  // namespace tessane
