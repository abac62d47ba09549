/*
 * Binds the scene commands of the action table to document operations on the root. Each one runs
 * through Run, which hands it to the root's Guarded with no crash site. AskThreshold opens a text
 * dialog by default and can be replaced. AutoWeld asks it for text, reads a threshold from that
 * text and welds with it. Coplanar picks its plane from the Ctrl key and the current tool.
 */
#include "ui/scene_commands.h"

#include <QInputDialog>
#include <QWidget>

#include "document/break_commands.h"
#include "document/coplanar_command.h"
#include "document/explode_command.h"
#include "document/group_command.h"
#include "document/hide_commands.h"
#include "document/line_order_commands.h"
#include "document/root.h"
#include "document/smooth_command.h"
#include "document/weld_commands.h"
#include "platform/key_state.h"
#include "tools/modify_tool.h"
#include "ui/window_actions.h"

namespace tessane {

TSceneCommands::TSceneCommands(QWidget& window, TRootGL& root) : window_(window), root_(root) {
  // The default prompt shows a dialog prefilled with 1 and gives nullopt when it is cancelled.
  AskThreshold = [this]() -> std::optional<QString> {
    bool ok = false;
    const QString text =
        QInputDialog::getText(&window_, QStringLiteral("焊接阈值"), QStringLiteral("输入数值"),
                              QLineEdit::Normal, QStringLiteral("1"), &ok);
    if (!ok) return std::nullopt;
    return text;
  };
}

void TSceneCommands::HandleCommands(TWindowActions& actions) {
  // Most commands only wrap a document function in Run; AutoWeld and Coplanar gather input first.
  actions.Handle(TCommandId::Weld, [this] { Run([this] { WeldSelection(root_); }); });
  actions.Handle(TCommandId::WeldAuto, [this] { AutoWeld(); });
  actions.Handle(TCommandId::BreakLine, [this] { Run([this] { BreakLines(root_); }); });
  actions.Handle(TCommandId::SplitNode, [this] { Run([this] { SplitNodes(root_); }); });
  actions.Handle(TCommandId::Coplanar, [this] { Coplanar(); });
  actions.Handle(TCommandId::Explode, [this] { Run([this] { ExplodeSelection(root_); }); });
  actions.Handle(TCommandId::Group, [this] { Run([this] { GroupSelection(root_); }); });
  actions.Handle(TCommandId::Smooth, [this] { Run([this] { SmoothSelection(root_); }); });
  actions.Handle(TCommandId::MakeFirst, [this] { Run([this] { MakeFirstNode(root_); }); });
  actions.Handle(TCommandId::Reverse, [this] { Run([this] { ReverseLines(root_); }); });
  actions.Handle(TCommandId::HideSelected, [this] { Run([this] { HideSelected(root_); }); });
  actions.Handle(TCommandId::HideRest, [this] { Run([this] { HideRest(root_); }); });
  actions.Handle(TCommandId::ShowAllHidden, [this] { Run([this] { ShowAllHidden(root_); }); });
}

// The document takes back a command that fails part-way; what escapes even that (a fault while
// taking it back) is a crash.
void TSceneCommands::Run(const std::function<void()>& command) {
  root_.Guarded(TCrashSite::None, command);
}

void TSceneCommands::AutoWeld() {
  // An unset AskThreshold counts as a cancel, so nothing runs.
  const std::optional<QString> text = AskThreshold ? AskThreshold() : std::nullopt;
  if (!text) return;
  const std::optional<double> threshold = WeldThresholdOf(text->toStdString());
  // Text that WeldThresholdOf does not accept ends the command with no message.
  if (!threshold) return;
  Run([this, &threshold] { tessane::AutoWeld(root_, *threshold); });
}

// With Ctrl held while a modify tool is current, the nodes go onto the tracker's plane through
// the first of them.
void TSceneCommands::Coplanar() {
  // The key state and the tool are read once, when the command starts, before Run is entered.
  const bool onTrackerPlane = CtrlHeld() && dynamic_cast<TModifyTool*>(root_.Tool()) != nullptr;
  Run([this, onTrackerPlane] {
    // The plane is held in a local so its address stays valid through the call; it is passed only
    // when onTrackerPlane holds, and null is passed otherwise.
    const TPlane4f plane = root_.Tracer().Plane();
    CoplanarSelection(root_, onTrackerPlane ? &plane : nullptr);
  });
}

}  // namespace tessane
