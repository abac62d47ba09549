#include "ui/edit_commands.h"

#include "document/root.h"
#include "document/work_manager.h"
#include "tools/region_pick_tool.h"
#include "ui/window_actions.h"

namespace tessane {

void TEditCommands::HandleCommands(TWindowActions& actions) {
  actions.Handle(TCommandId::Undo, [this] { Undo(); });
  actions.Handle(TCommandId::Redo, [this] { Redo(); });
  // The last-command byte (Delete) names the command in a crash's diagnostic line.
  actions.Handle(TCommandId::Delete,
                 [this] { root_.Guarded(TCrashSite::None, [this] { root_.DeleteSelection(); }); });
  actions.Handle(TCommandId::Region, [this] { Region(false); });
  actions.Handle(TCommandId::RegionMulti, [this] { Region(true); });
}

// Triangulation faults are the tessellator's crash site; with nothing selected the command waits
// for the click that picks its line.
void TEditCommands::Region(bool nested) {
  root_.Guarded(TCrashSite::Tessellation, [this, nested] { RunRegionCommand(work_, nested); });
}

void TEditCommands::Undo() {
  root_.Guarded(TCrashSite::Undo, [this] {
    if (!root_.Undo()) return;
    if (TBaseTool* tool = root_.Tool()) tool->AfterUndo();
  });
}

void TEditCommands::Redo() {
  root_.Guarded(TCrashSite::Redo, [this] {
    if (!root_.Redo()) return;
    if (TBaseTool* tool = root_.Tool()) tool->AfterRedo();
  });
}

}  // namespace tessane
