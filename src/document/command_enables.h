// The enabling rules of the editing commands that look at what the selection holds, evaluated
// whenever the selection changes (host message 73).
#pragma once

#include <array>

#include "document/actions.h"

namespace tessane {

class TRootGL;

// Per action (by index): whether the selection suits the command. Actions whose rule is not
// SelectionFits answer false.
std::array<bool, kActionCount> SelectionAllows(const TRootGL& root);

}  // namespace tessane
