// The work manager: the current tool id, the one input event record, and the router that hands
// presses, moves, releases, wheel turns and value-box texts to the current tool or, for the view
// tools, to the camera.
//
// The window only feeds it: Press and Release at once, Move (coalesced here by a 10 ms timer),
// Wheel and Resize (bursts that settle 200 ms after the last event), Text from the value box.
// Before every paint on the full path the window asks PrePaint whether the coming paint is a full
// one; the timers are made with MakeTimer, so tests drive them by hand.
//
// A middle-button drag switches to pan (parallel projection) or orbit (perspective) for its
// duration without recreating the tool, and the previous tool is current again afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "document/actions.h"
#include "document/tool_base.h"
#include "options/option_item.h"
#include "platform/timer.h"

namespace tessane {

class TRootGL;

class TWorkManager {
 public:
  static constexpr int kMoveDelayMs = 10;
  static constexpr int kSettleDelayMs = 200;

  explicit TWorkManager(TRootGL& root);
  ~TWorkManager();
  TWorkManager(const TWorkManager&) = delete;
  TWorkManager& operator=(const TWorkManager&) = delete;

  // ---- state ----
  TRootGL& Root() { return root_; }
  std::uint8_t ToolId() const { return toolId_; }
  // The tool a middle-button drag returns to; 0 when none is saved.
  std::uint8_t SavedToolId() const { return savedToolId_; }
  // View tools: 0 idle, 1 pressed, 2 dragging.
  std::uint8_t DragState() const { return dragState_; }
  // A press has started an operation that is still open (or a wheel burst runs).
  bool Capturing() const { return capturing_; }
  // The next paint must be a full one.
  bool FullRedraw() const { return fullRedraw_; }
  const TInputEvent& Event() const { return event_; }
  // The walk-through tool is current: moves steer it, wheel zoom is centred vertically.
  bool Walking() const { return toolId_ == kToolWalk; }
  // A wheel or resize burst is running: frames are not final, pointer moves are dropped.
  bool InBurst() const;

  // ---- tools ----
  // Activates a tool. Nothing happens for the id already current (or the id a middle-button
  // drag will return to). Otherwise: last command 0, a pending middle-button return forgotten,
  // capturing off, full redraw on, the tool-changed callback told nothing, the tool recreated,
  // and the callback told what the property bar now shows.
  // Called while an event is being handed to the tool (a tool leaving itself), the switch waits
  // until that handler has returned, so no tool is freed while one of its own operations runs.
  void SetTool(std::uint8_t id);
  void SetFullRedraw(bool on) { fullRedraw_ = on; }

  // ---- one-shot modes ----
  // A command that needs an object under the pointer (a region command with nothing selected)
  // puts a mode in the tool's place: the selection tool becomes the current tool id, and the mode
  // takes the pointer, Esc and value-box input and is what the property bar shows until it ends.
  // Choosing another tool ends it too.
  void BeginMode(std::unique_ptr<TBaseTool> mode);
  // Ends a mode (if any) and makes the selection tool current. The property bar shows `shown` (an
  // object a command made; the work manager keeps it) in place of the selection tool's options
  // until the tool changes.
  // Both wait, like SetTool, while a tool's or mode's handler runs.
  void ReturnToSelection(std::unique_ptr<TOptionSource> shown = nullptr);
  TBaseTool* Mode() const { return mode_.get(); }
  // What the property bar shows in place of the selection tool's options; null when nothing.
  TOptionSource* ShownInstead() const { return shown_.get(); }
  // After every view action: full redraw on, capturing off.
  void ViewChanged();

  // ---- input from the window ----
  // `shift` holds the key bits (kShiftKey, kAltKey, kCtrlKey) and the buttons held; `button` is
  // the button pressed or released (kLeftButton, kRightButton, kMiddleButton). A pointer move not
  // yet dispatched goes to the tool first, so the press sees the latest point.
  void Press(int x, int y, std::uint8_t shift, std::uint8_t button);
  void Release(int x, int y, std::uint8_t shift, std::uint8_t button);
  // Coalesced: dispatched when 10 ms pass without another move; dropped during a burst.
  void Move(int x, int y, std::uint8_t shift);
  // Zooms at once (the window converts the position to view pixels and only calls this while the
  // pointer is over the view), then (re)starts the settle timer.
  void Wheel(int x, int y, int delta, std::uint8_t shift);
  // The main window was resized: (re)starts the settle timer.
  void Resize();
  // A value-box submission (Enter or Space; the empty text too).
  void Text(const std::string& text);
  // Esc: the current tool's cancel operation.
  void Escape();

  // Routes the event record as it stands.
  void Dispatch();

  // Before a paint on the full path. True when the paint is a full one: no burst is running and
  // a full redraw is due or a burst has just settled. A full one first closes the undo step and
  // runs the pick-table and tracker resets.
  bool PrePaint();
  // Whether the coming full paint may keep its frame as the background of fast paints.
  bool CaptureFrame() const { return !InBurst() && !Walking(); }

  // ---- shortcut commands ----
  TShortcutCommands& Shortcuts() { return shortcuts_; }
  void SetShortcuts(TShortcutCommands commands) { shortcuts_ = std::move(commands); }
  // Looks the text up and runs the action it names; whether it was a shortcut command. Without
  // an installed executor the host is asked (request 16) instead.
  bool RunShortcutCommand(const std::string& text);

  // ---- hooks ----
  // The property bar's entry: called with null before a tool is replaced and with what the bar
  // must show afterwards (the camera for the view tools and area zoom, otherwise the tool).
  std::function<void(TOptionSource*)> ToolChanged;
  // Runs an action of Actions() (the window triggers its action object).
  std::function<void(std::size_t action)> ExecuteAction;
  // What the property bar shows for a tool id when not the tool itself (the paste tool, the
  // selection manager); null keeps the default choice (the selection manager for the selection
  // tool).
  std::function<TOptionSource*(std::uint8_t id)> ShownObject;
  // Run before every full paint, after the undo step is closed.
  std::function<void()> ResetPickTable;
  std::function<void()> ResetTracer;

  TTimer& MoveTimer() { return *moveTimer_; }
  TTimer& SettleTimer() { return *settleTimer_; }

 private:
  void SwitchToolId(std::uint8_t id);
  void ApplyTool(std::uint8_t id);
  // Frees the current tool (and a mode), makes the one of the current id and tells the property
  // bar.
  void RecreateTool();
  // Tells the property bar what it shows now: a mode, an object shown instead, the camera for
  // the view tools, or the tool.
  void AnnounceTool();
  void ApplyMode(std::unique_ptr<TBaseTool> mode);
  void ApplyReturn(std::unique_ptr<TOptionSource> shown);
  // Runs what a handler asked for while it ran.
  void ApplyPending();
  // The mode when one runs, else the current tool.
  TBaseTool* ActiveTool() const;
  // Runs a tool handler; a SetTool asked for meanwhile happens afterwards. A handler that throws
  // ends its tool (EndFaultyTool) instead of reaching the window's event loop.
  template <class F>
  void InsideTool(F&& handler);
  // The diagnostic line and the window's backup (TRootGL::ToolFault), then the default tool.
  void EndFaultyTool();
  void MoveTimerExpired();
  void SettleTimerExpired();
  // Dispatches a pointer move still waiting for its timer.
  void FlushPendingMove();
  void HandleViewTool();
  void HandleText();
  // Ends an open view-tool operation; the camera reports a change when it was dragged.
  void EndViewOperation();

  TRootGL& root_;
  std::uint8_t toolId_ = 0;
  std::uint8_t savedToolId_ = 0;
  std::uint8_t dragState_ = 0;
  bool capturing_ = false;
  bool fullRedraw_ = true;
  TInputEvent event_;
  // Capturing was set by a wheel turn, not by a press.
  bool wheelCapture_ = false;
  bool wheelBurst_ = false;
  bool resizeBurst_ = false;
  // A burst settled and its full paint has not happened yet.
  bool settled_ = false;
  int toolCalls_ = 0;
  bool toolPending_ = false;
  std::uint8_t pendingToolId_ = 0;
  // A mode or a return to the selection tool asked for while a handler ran (the latest request
  // wins over an earlier one).
  bool modePending_ = false;
  bool returnPending_ = false;
  std::unique_ptr<TBaseTool> pendingMode_;
  std::unique_ptr<TOptionSource> pendingShown_;
  std::unique_ptr<TBaseTool> mode_;
  std::unique_ptr<TOptionSource> shown_;
  TShortcutCommands shortcuts_ = TShortcutCommands::Defaults();
  std::unique_ptr<TTimer> moveTimer_;
  std::unique_ptr<TTimer> settleTimer_;
};

}  // namespace tessane
