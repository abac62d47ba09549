/*
 * Runs a boolean operation between a just-finished line (operand B) and each wholly selected,
 * ungrouped closed outline (operand A), all in one undo step. Every outline that gets replaced has
 * its result lines collected and selected, and the function returns true. When nothing was
 * replaced, a cut may split a region instead; otherwise the last refusal is posted as a host
 * notice.
 */
#include "tools/finish_operation.h"

#include <vector>

#include "document/host_contract.h"
#include "document/root.h"
#include "scene/base_bool.h"
#include "tools/bool_results.h"
#include "tools/region_split.h"

namespace tessane {

bool FinishWithOperation(TRootGL& root, std::uint8_t operation, TLineGL& line) {
  // Only the low 7 bits choose the operation; 0 or a value above 4 returns false before any undo
  // step opens.
  operation &= 0x7F;
  if (operation == 0 || operation > 4) return false;
  TCommandScope step(root, TLastCommand::ToolStep);
  // Tolerances in the model: the same drawing gives the same answer at any zoom.
  TBaseBool engine(kInitialPickTolerance);
  engine.Operation = static_cast<TBoolOperation>(operation);
  engine.SetB(&line);
  std::vector<TLineGL*> operands;
  for (TPickAbleObject* o : root.Selection()) {
    // This skips the finished line itself, objects that are only partly selected, and group
    // members.
    if (o == &line || (o->SelMode & smWhole) == 0 || o->IsGrouped()) continue;
    if (!IsPlainLineKind(o->Kind) || o->Kind == okOpenLine) continue;
    operands.push_back(static_cast<TLineGL*>(o));
  }
  std::vector<TLineGL*> made, all;
  bool done = false;
  // Apart means there is nothing to tell. The notice reflects only the last operand that was not
  // replaced.
  TBoolStep lastRefusal = TBoolStep::Apart;
  if (engine.HasB()) {
    for (TLineGL* a : operands) {
      engine.SetA(a);
      // An operand that gives nothing new stays as it was; the others still go on.
      const TBoolStep result = ApplyBoolStep(root, engine, *a, made);
      if (result == TBoolStep::Replaced) {
        done = true;
        all.insert(all.end(), made.begin(), made.end());
      } else {
        lastRefusal = result;
      }
    }
  }
  if (done) {
    root.SelectManager().AddObjects(TGLObjectList(all.begin(), all.end()));
    return true;
  }
  // A cut that replaced no outline may still split a region under the line. The line is not
  // consumed either way.
  if (engine.Operation == TBoolOperation::Cut && SplitRegionBy(root, line)) return false;
  if (!operands.empty() && lastRefusal != TBoolStep::Apart) {
    HostText() = BoolStepNotice(lastRefusal);
    SendHostMessage(HostMessage::Notice);
  }
  return false;
}

}  // namespace tessane
