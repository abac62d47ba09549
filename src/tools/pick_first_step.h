// The pick step of the tools that work on a selection (offset, bevel) while nothing is picked: a
// move highlights the object under the pointer or drags the selection window, a left press
// selects the object under the pointer (a plain press on a selected object picks at once) or
// starts or ends a window, a right press cancels, a text selects by name.
#pragma once

#include "tools/select_able_tool.h"

namespace tessane {

// Runs the step for one event; the tool's SetPicked(true) follows a plain press on an object.
void RunPickFirstStep(TSelectAbleTool& tool, const TInputEvent& event);

}  // namespace tessane
