#include "ui/edit_commands.h"

#include "document/root.h"
#include "ui/window_actions.h"

namespace tessane {

void TEditCommands::HandleCommands(TWindowActions& actions) {
  actions.Handle(TCommandId::Undo, [this] { Undo(); });
  actions.Handle(TCommandId::Redo, [this] { Redo(); });
  // The last-command byte (Delete) names the command in a crash's diagnostic line.
  actions.Handle(TCommandId::Delete,
                 [this] { root_.Guarded(TCrashSite::None, [this] { root_.DeleteSelection(); }); });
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
