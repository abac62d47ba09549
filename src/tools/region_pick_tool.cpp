/*
 * Builds regions from closed lines and shows the last region made in the property bar. With a
 * selection, RunRegionCommand builds from it at once; with none, it enters a pick mode where each
 * click builds from the line under the pointer until Cancel returns to selection.
 */
#include "tools/region_pick_tool.h"

#include <memory>

#include "document/host_contract.h"
#include "document/root.h"
#include "document/work_manager.h"
#include "tools/mesh_options.h"

namespace tessane {

namespace {

// Shows the last region made in the property bar, with the selection tool current.
void ShowMade(TWorkManager& work, const TRegionResult& result) {
  if (result.Made.empty()) return;
  work.ReturnToSelection(std::make_unique<TMeshOptions>(work.Root(), *result.Made.back()));
}

}  // namespace

TRegionPickTool::TRegionPickTool(TWorkManager& work, bool nested)
    : TBaseTool(work.Root()), work_(work), nested_(nested) {}

TLineGL* TRegionPickTool::LineAt(int x, int y) const {
  TGLObjectList near;
  Root.PickTable().ObjectsInSquare(x, y, TSelectTable::kSnapSquare, near);
  TLineGL* open = nullptr;
  for (TPickAbleObject* o : near) {
    if (!IsPlainLineKind(o->Kind)) continue;
    auto* line = static_cast<TLineGL*>(o);
    // A closed line anywhere in the snap square wins at once; otherwise the first open line found
    // is returned.
    if (line->IsClosedKind()) return line;
    if (open == nullptr) open = line;
  }
  return open;
}

void TRegionPickTool::Click(const TInputEvent& event) {
  TLineGL* line = LineAt(event.X, event.Y);
  if (line == nullptr) {
    HostText() = "此处没有闭合线";
    SendHostMessage(HostMessage::Notice);
    return;
  }
  // An open line is refused there, with its notice; the mode goes on.
  ShowMade(work_, Root.MakeRegionFromLine(*line, nested_));
}

void TRegionPickTool::Cancel() { work_.ReturnToSelection(); }

void RunRegionCommand(TWorkManager& work, bool nested) {
  TRootGL& root = work.Root();
  if (root.Selection().empty()) {
    // The pick mode owns no line list; each click builds from the line found at that moment.
    work.BeginMode(std::make_unique<TRegionPickTool>(work, nested));
    return;
  }
  ShowMade(work, root.MakeRegions(nested));
}

}  // namespace tessane
