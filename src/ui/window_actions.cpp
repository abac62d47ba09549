/*
 * Builds one QAction per entry of the action table, each parented to the window, and keeps the
 * table position as the key for actions_, handlers_ and dispatch. A triggered action goes to
 * Triggered, which either chooses a tool or runs the registered handler and then calls Refresh.
 * Refresh rebuilds the enabled flags from state_. The host router callbacks and SetKindHeld write
 * into that same state_ and then call Refresh. The constructor installs work_.ExecuteAction and
 * the destructor clears it, so the work manager reaches the actions only while this object lives.
 */
#include "ui/window_actions.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QWidget>
#include <optional>
#include <stdexcept>
#include <string>

#include "document/command_enables.h"
#include "document/host_contract.h"
#include "document/root.h"
#include "document/work_manager.h"
#include "tools/selection_queries.h"
#include "ui/action_icons.h"
#include "ui/host_router.h"
#include "ui/option_bar_widget.h"
#include "ui/viewer_widget.h"

namespace tessane {

namespace {

// The string_view need not end in a null, so the length is passed explicitly instead of relying on
// a terminator.
QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The view command of a standard view the camera reports; none for a view that is not one.
std::optional<TCommandId> StandardViewOf(HostMessage code) {
  // ViewNone, and any code that is not a standard view, yields nullopt, which clears CurrentView
  // in the view-report callback.
  switch (code) {
    case HostMessage::ViewTop:
      return TCommandId::TopView;
    case HostMessage::ViewBottom:
      return TCommandId::BottomView;
    case HostMessage::ViewLeft:
      return TCommandId::LeftView;
    case HostMessage::ViewRight:
      return TCommandId::RightView;
    case HostMessage::ViewFront:
      return TCommandId::FrontView;
    case HostMessage::ViewBack:
      return TCommandId::BackView;
    default:
      return std::nullopt;
  }
}

// Used only to name the command in logic_error messages.
std::string NameOf(TCommandId command) { return std::string(ActionOf(command).Name); }

}  // namespace

TWindowActions::TWindowActions(QWidget& window, TRootGL& root, TWorkManager& work,
                               TViewerGL& viewer, TOptionBarWidget& optionBar)
    : root_(root), work_(work), viewer_(viewer), optionBar_(optionBar) {
  // Owned by the window, so the group lives as long as the actions. Being exclusive, checking one
  // tool button unchecks the previous one.
  auto* tools = new QActionGroup(&window);
  tools->setExclusive(true);
  // The lambda captures the table position i, and Triggered reads Actions()[i] with it, so a click
  // and its table entry always refer to the same slot.
  const auto table = Actions();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const TActionInfo& info = table[i];
    auto* action = new QAction(FromUtf8(info.Caption), &window);
    action->setObjectName(FromUtf8(info.Name));
    action->setToolTip(FromUtf8(info.Caption));
    action->setIcon(ActionIcon(info.Name));
    // Entries with an empty Key get no shortcut.
    if (!info.Key.empty()) action->setShortcut(QKeySequence(FromUtf8(info.Key)));
    // Only tool actions are checkable and joined to the exclusive group; command actions stay
    // plain push actions.
    if (info.ToolId() != kToolNone) {
      action->setCheckable(true);
      tools->addAction(action);
    }
    connect(action, &QAction::triggered, this, [this, i] { Triggered(i); });
    actions_[i] = action;
  }
  // A QActionGroup is exclusive by default, so Orthogonal and Perspective behave as a radio pair.
  auto* projection = new QActionGroup(&window);
  for (TCommandId command : {TCommandId::Orthogonal, TCommandId::Perspective}) {
    Action(command)->setCheckable(true);
    projection->addAction(Action(command));
  }
  // These toggles are checkable but ungrouped, so each one flips on its own.
  for (TCommandId command : {TCommandId::Snap, TCommandId::Orth, TCommandId::HidePoints,
                             TCommandId::HideLines, TCommandId::HideMeshes, TCommandId::HideSolids})
    Action(command)->setCheckable(true);
  // Snap starts checked.
  Action(TCommandId::Snap)->setChecked(true);
  // Seeds the radio pair from the camera before any ParallelOn or PerspectiveOn code arrives.
  ShowProjection(root_.Camera().Parallel());
  // Going through trigger() sends a work-manager request down the same path as a click: Triggered,
  // then Refresh.
  work_.ExecuteAction = [this](std::size_t index) { actions_[index]->trigger(); };
  // Without this first pass every action would keep Qt's default enabled state until something
  // changed.
  Refresh();
}

// Cleared so the work manager cannot call into a destroyed object through the captured this.
TWindowActions::~TWindowActions() { work_.ExecuteAction = nullptr; }

QAction* TWindowActions::Action(std::string_view name) const {
  const std::optional<std::size_t> i = ActionIndex(name);
  return i ? actions_[*i] : nullptr;
}

void TWindowActions::Handle(TCommandId command, std::function<void()> run) {
  const std::size_t i = IndexOf(command);
  // Tool actions are dispatched by ChooseTool, so a handler for one would never run.
  if (ActionOf(command).ToolId() != kToolNone)
    throw std::logic_error(NameOf(command) + " selects a tool: it has no command handler");
  // A second registration would silently replace the first, so it is rejected instead.
  if (handlers_[i]) throw std::logic_error(NameOf(command) + " has a handler already");
  handlers_[i] = std::move(run);
}

void TWindowActions::CheckHandlers() const {
  for (const TActionInfo& info : Actions()) {
    // Tool actions and entries whose feature is NotBuilt need no handler.
    if (info.ToolId() != kToolNone || info.Rule == TEnableRule::NotBuilt) continue;
    if (!handlers_[IndexOf(info.Command)])
      throw std::logic_error(std::string(info.Name) + " is built but nothing runs it");
  }
}

void TWindowActions::Execute(TCommandId command) const { Action(command)->trigger(); }

void TWindowActions::Triggered(std::size_t index) {
  // A command without a handler does nothing here, but Refresh still runs.
  if (Actions()[index].ToolId() != kToolNone)
    ChooseTool(index);
  else if (handlers_[index])
    handlers_[index]();
  // What the command changed may enable or disable others (Delete empties the selection).
  Refresh();
}

// The action list's common step for a tool action: a different tool puts the action's caption
// into the property bar's head and becomes current; the view's cursor follows the tool.
void TWindowActions::ChooseTool(std::size_t index) {
  const TActionInfo& info = Actions()[index];
  const std::uint8_t id = info.ToolId();
  // Re-choosing the current tool leaves the head and the work manager alone; the check mark and
  // cursor are still set below.
  if (id != work_.ToolId()) {
    optionBar_.SetHead(actions_[index]->icon(), FromUtf8(info.Caption));
    work_.SetTool(id);
  }
  actions_[index]->setChecked(true);
  viewer_.setCursor(ViewCursor(ToolInfo(id).Cursor));
}

void TWindowActions::FollowTool() {
  const std::uint8_t id = work_.ToolId();
  // A tool id with no action in the table changes nothing, not even the cursor.
  const std::optional<std::size_t> index = ActionOfTool(id);
  if (!index) return;
  QAction* action = actions_[*index];
  // The head is rewritten only when the button was not already showing this tool.
  if (!action->isChecked()) {
    optionBar_.SetHead(action->icon(), FromUtf8(Actions()[*index].Caption));
    action->setChecked(true);
  }
  viewer_.setCursor(ViewCursor(ToolInfo(id).Cursor));
}

void TWindowActions::Refresh() {
  // Modified, Selected, AlignAble and SelectionAllows are read from the document each time; the
  // undo, view, walk and kind fields keep what the host codes last set.
  state_.Modified = root_.Modified();
  state_.Selected = !root_.Selection().empty();
  state_.AlignAble = AlignViewEnabled(root_.Selection());
  state_.SelectionAllows = SelectionAllows(root_);
  for (const TActionInfo& info : Actions())
    actions_[IndexOf(info.Command)]->setEnabled(ActionEnabled(info, state_));
}

void TWindowActions::SetKindHeld(std::size_t kind, bool held) {
  // Kinds outside KindHeld are ignored, with no Refresh.
  if (kind >= state_.KindHeld.size()) return;
  state_.KindHeld[kind] = held;
  Refresh();
}

void TWindowActions::ShowProjection(bool parallel) {
  Action(TCommandId::Orthogonal)->setChecked(parallel);
  Action(TCommandId::Perspective)->setChecked(!parallel);
}

void TWindowActions::AnswerHostCodes(THostRouter& router) {
  router.OnEach(
      {HostMessage::UndoNone, HostMessage::RedoOnly, HostMessage::UndoOnly, HostMessage::UndoRedo},
      [this](HostMessage code) {
        // For example, RedoOnly gives CanUndo false and CanRedo true, and UndoNone clears both.
        state_.CanUndo = code == HostMessage::UndoOnly || code == HostMessage::UndoRedo;
        state_.CanRedo = code == HostMessage::RedoOnly || code == HostMessage::UndoRedo;
        Refresh();
      });
  router.OnEach({HostMessage::PerspectiveOn, HostMessage::ParallelOn},
                [this](HostMessage code) { ShowProjection(code == HostMessage::ParallelOn); });
  router.OnEach(
      {HostMessage::ViewTop, HostMessage::ViewBottom, HostMessage::ViewLeft, HostMessage::ViewRight,
       HostMessage::ViewFront, HostMessage::ViewBack, HostMessage::ViewNone},
      [this](HostMessage code) {
        // During a walk-through, view reports are dropped, so CurrentView keeps its value from
        // before the walk and ViewReported is not called.
        if (state_.Walking) return;
        // Every standard view but the one shown can be chosen.
        state_.CurrentView = StandardViewOf(code);
        Refresh();
        // Called after Refresh, so listeners see the updated enabled state.
        if (ViewReported) ViewReported();
      });
  router.On(HostMessage::SelectionTool, [this] { Execute(TCommandId::Selection); });
  // The pointer over a box handle of the selection: move, rotate, scale, or the tool's own.
  router.OnEach({HostMessage::CursorMove, HostMessage::CursorRotate, HostMessage::CursorScale,
                 HostMessage::CursorDefault},
                [this](HostMessage code) {
                  // CursorDefault falls back to the current tool's own cursor, not to a fixed
                  // arrow.
                  const TViewCursor shape =
                      code == HostMessage::CursorMove     ? TViewCursor::Move
                      : code == HostMessage::CursorRotate ? TViewCursor::Rotate
                      : code == HostMessage::CursorScale  ? TViewCursor::Scale
                                                          : ToolInfo(work_.ToolId()).Cursor;
                  viewer_.setCursor(ViewCursor(shape));
                });
  router.OnEach({HostMessage::WalkBegin, HostMessage::WalkEnd}, [this](HostMessage code) {
    // WalkEnd clears Walking, and the Refresh that follows re-enables what the walk disabled.
    state_.Walking = code == HostMessage::WalkBegin;
    Refresh();
  });
  router.OnEach({HostMessage::SelectionChanged, HostMessage::ModifiedChanged},
                [this](HostMessage) { Refresh(); });
  router.Answer(HostRequest::ShortcutCommand, [this](HostArgument argument) {
    // Only the std::string* alternative is accepted; another alternative or a null pointer answers
    // false without calling the work manager.
    auto* const text = std::get_if<std::string*>(&argument);
    return text != nullptr && *text != nullptr && work_.RunShortcutCommand(**text);
  });
}

}  // namespace tessane
