// The window's action objects, one per entry of the action table, and their dispatch: a tool
// action selects its tool (the property bar's head, the work manager, the view's cursor), a command
// action runs the handler registered for its command id. Each action is enabled by its rule from
// the table, evaluated again whenever something it looks at changes: the selection, the
// document's modified state, undo and redo, the standard view shown, a kind held shown by a tool,
// a walk-through.
//
// Answers the host codes of the actions: undo and redo availability, the projection, the
// standard view shown, back to the selection tool, walk-through begin and end, selection and
// modified changes, and the request ShortcutCommand.
#pragma once

#include <QObject>
#include <array>
#include <functional>
#include <string_view>

#include "document/actions.h"

class QAction;
class QWidget;

namespace tessane {

class THostRouter;
class TOptionBarWidget;
class TRootGL;
class TViewerGL;
class TWorkManager;

class TWindowActions : public QObject {
  Q_OBJECT

 public:
  TWindowActions(QWidget& window, TRootGL& root, TWorkManager& work, TViewerGL& viewer,
                 TOptionBarWidget& optionBar);
  ~TWindowActions() override;

  void AnswerHostCodes(THostRouter& router);

  QAction* Action(TCommandId command) const { return actions_[IndexOf(command)]; }
  // By identifier ("ADrawLine"); null for a name the table does not hold.
  QAction* Action(std::string_view name) const;

  // What a command action does. One handler per command: a second one, or one for a tool action,
  // throws std::logic_error.
  void Handle(TCommandId command, std::function<void()> run);
  // Every command action whose feature is built has its handler; throws std::logic_error
  // naming the first that has none.
  void CheckHandlers() const;

  // Executes an action as its menu item does (nothing when it is disabled).
  void Execute(TCommandId command) const;

  // Evaluates every action's rule again; the document's selection and modified state are read
  // afresh.
  void Refresh();
  // A tool holds a kind shown while it lives (its hide action is disabled meanwhile).
  void SetKindHeld(std::size_t kind, bool held);
  // The tool buttons, the property bar's head and the view's cursor follow the work manager's
  // tool when it changed by itself (a faulty tool ended, the selection tool came back).
  void FollowTool();
  // The projection's radio pair follows the camera.
  void ShowProjection(bool parallel);
  const TActionState& State() const { return state_; }

  // After the camera reported the standard view shown (the view-record box follows it).
  std::function<void()> ViewReported;

 private:
  void Triggered(std::size_t index);
  void ChooseTool(std::size_t index);

  TRootGL& root_;
  TWorkManager& work_;
  TViewerGL& viewer_;
  TOptionBarWidget& optionBar_;
  std::array<QAction*, kActionCount> actions_{};
  std::array<std::function<void()>, kActionCount> handlers_{};
  TActionState state_;
};

}  // namespace tessane
