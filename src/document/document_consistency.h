// A from-scratch check of the whole document's bookkeeping, for tests and debug builds.
#pragma once

#include <string>
#include <vector>

namespace tessane {

class TRootGL;

// The scene's recount (CheckSceneConsistency) and the root's own books: the undo position and
// steps, who owns every removed object, the undo-state bytes of the open step, the hide list, the
// selection and the objects waiting to be freed. Each difference is one text; empty when clean.
std::vector<std::string> CheckConsistency(const TRootGL& root);

}  // namespace tessane
