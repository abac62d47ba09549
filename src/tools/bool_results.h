// Turns the polygon engine's answer for one operand A into closed lines of the document: the
// step the boolean tool and the drawing tools' operation on finishing share.
#pragma once

#include <string>
#include <vector>

#include "scene/base_bool.h"
#include "scene/lines.h"

namespace tessane {

class TRootGL;

// How one boolean step on operand A ended.
enum class TBoolStep : std::uint8_t {
  Replaced,  // A gave way to new lines
  Apart,     // the outlines do not cross at two or more places
  Empty,     // the answer has no outline other than A itself
  Failed,    // the engine could not work on the operands
};

// The engine's operands are set (A and B). Runs it; when it gives outlines other than A itself,
// each becomes a closed line named like A in the document's lines (from the last result to the
// first, so the line made last answers the first outline), the holders of A (regions) take the
// new lines in A's place, and A leaves the document. Otherwise nothing in the document changes.
// `made` receives the new lines in the order they were made. The engine's results and unused
// new nodes are released either way.
TBoolStep ApplyBoolStep(TRootGL& root, TBaseBool& engine, TLineGL& a, std::vector<TLineGL*>& made);

// The status-bar text for a step that changed nothing.
std::string BoolStepNotice(TBoolStep step);

}  // namespace tessane
