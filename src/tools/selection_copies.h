// Transformed copies of the selection: every selected line-type object is copied with nodes of
// its own (nodes shared between copied lines stay shared within a copy), every selected region
// whose lines are all copied is made again over the copied lines, and every selected group or
// model gets a copy ("副本") showing it under the transform (a selected copy gives another copy
// of its master; a billboard a clone). Members of selected groups come along as part of their
// group's copy. Copy k is the selection transformed k times; the originals stay where they are.
#pragma once

#include <cstddef>

#include "geometry/vector_types.h"

namespace tessane {

class TRootGL;

// Adds `count` copies; answers the number of objects added (lines and regions).
std::size_t AddTransformedCopies(TRootGL& root, const TM44f& matrix, int count);

}  // namespace tessane
