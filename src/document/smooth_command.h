// "光滑": the selected meshes get normals smoothed across their shared nodes.
#pragma once

#include <cstddef>

namespace tessane {

class TRootGL;

// Smooth (last command 22, one undo step): the wholly selected meshes are smoothed together; the
// property bar shows their new smooth state. Answers the number of meshes smoothed.
std::size_t SmoothSelection(TRootGL& root);

}  // namespace tessane
