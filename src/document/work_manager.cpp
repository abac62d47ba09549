#include "document/work_manager.h"

#include "document/host_contract.h"
#include "document/root.h"
#include "view/camera.h"

namespace tessane {

TWorkManager::TWorkManager(TRootGL& root)
    : root_(root), moveTimer_(MakeTimer()), settleTimer_(MakeTimer()) {
  moveTimer_->SetSingleShot(true);
  moveTimer_->SetCallback([this] { MoveTimerExpired(); });
  settleTimer_->SetSingleShot(true);
  settleTimer_->SetCallback([this] { SettleTimerExpired(); });
}

TWorkManager::~TWorkManager() {
  moveTimer_->Stop();
  settleTimer_->Stop();
  moveTimer_->SetCallback({});
  settleTimer_->SetCallback({});
}

bool TWorkManager::InBurst() const { return settleTimer_->IsActive(); }

// ---- tools ----

void TWorkManager::SwitchToolId(std::uint8_t id) {
  toolId_ = id;
  root_.SetToolId(id);
}

template <class F>
void TWorkManager::InsideTool(F&& handler) {
  ++toolCalls_;
  try {
    handler();
  } catch (...) {
    // The fault is the tool's: the diagnostic line and the backup, then the tool ends and the
    // editor goes on with its document.
    --toolCalls_;
    toolPending_ = modePending_ = returnPending_ = false;
    pendingMode_.reset();
    pendingShown_.reset();
    EndFaultyTool();
    return;
  }
  if (--toolCalls_ == 0) ApplyPending();
}

void TWorkManager::ApplyPending() {
  if (toolPending_) {
    toolPending_ = false;
    ApplyTool(pendingToolId_);
  } else if (modePending_) {
    modePending_ = false;
    ApplyMode(std::move(pendingMode_));
  } else if (returnPending_) {
    returnPending_ = false;
    ApplyReturn(std::move(pendingShown_));
  }
}

TBaseTool* TWorkManager::ActiveTool() const { return mode_ ? mode_.get() : root_.Tool(); }

void TWorkManager::EndFaultyTool() {
  root_.ToolFault(TCrashSite::ToolDispatch);
  root_.SetLastCommand(0);
  capturing_ = false;
  wheelCapture_ = false;
  dragState_ = 0;
  fullRedraw_ = true;
  root_.Guarded(TCrashSite::ToolDispatch, [this] {
    // Already the default tool: a fresh one takes the faulty one's place.
    if (toolId_ == kToolSelection)
      RecreateTool();
    else
      ApplyTool(kToolSelection);
  });
}

void TWorkManager::SetTool(std::uint8_t id) {
  if (toolCalls_ > 0) {
    toolPending_ = true;
    modePending_ = returnPending_ = false;
    pendingToolId_ = id;
    return;
  }
  ApplyTool(id);
}

void TWorkManager::BeginMode(std::unique_ptr<TBaseTool> mode) {
  if (toolCalls_ > 0) {
    modePending_ = true;
    toolPending_ = returnPending_ = false;
    pendingMode_ = std::move(mode);
    return;
  }
  ApplyMode(std::move(mode));
}

void TWorkManager::ReturnToSelection(std::unique_ptr<TOptionSource> shown) {
  if (toolCalls_ > 0) {
    returnPending_ = true;
    toolPending_ = modePending_ = false;
    pendingShown_ = std::move(shown);
    return;
  }
  ApplyReturn(std::move(shown));
}

void TWorkManager::ApplyMode(std::unique_ptr<TBaseTool> mode) {
  if (!mode) return;
  ApplyTool(kToolSelection);
  if (ToolChanged) ToolChanged(nullptr);
  mode_ = std::move(mode);
  shown_.reset();
  capturing_ = false;
  fullRedraw_ = true;
  AnnounceTool();
}

void TWorkManager::ApplyReturn(std::unique_ptr<TOptionSource> shown) {
  ApplyTool(kToolSelection);
  if (ToolChanged) ToolChanged(nullptr);
  mode_.reset();
  shown_ = std::move(shown);
  capturing_ = false;
  fullRedraw_ = true;
  AnnounceTool();
}

void TWorkManager::ApplyTool(std::uint8_t id) {
  // During a middle-button drag the tool the user works with is the saved one.
  const std::uint8_t current = savedToolId_ != 0 ? savedToolId_ : toolId_;
  if (id == current) return;
  root_.SetLastCommand(0);
  // A tool chosen during a middle-button drag ends the drag for good: nothing to return to.
  savedToolId_ = 0;
  dragState_ = 0;
  capturing_ = false;
  wheelCapture_ = false;
  SwitchToolId(id);
  fullRedraw_ = true;
  RecreateTool();
}

void TWorkManager::RecreateTool() {
  if (ToolChanged) ToolChanged(nullptr);
  mode_.reset();
  shown_.reset();
  root_.RecreateTool();
  AnnounceTool();
}

void TWorkManager::AnnounceTool() {
  if (!ToolChanged) return;
  const std::uint8_t id = toolId_;
  TOptionSource* shown = nullptr;
  if (mode_)
    shown = mode_.get();
  else if (shown_)
    shown = shown_.get();
  else if (id == kToolNone)
    shown = nullptr;
  else if (IsViewTool(id) || id == kToolAreaZoom)
    shown = &root_.Camera();
  else if (TOptionSource* other = ShownObject ? ShownObject(id) : nullptr)
    shown = other;
  else if (id == kToolSelection)
    shown = &root_.SelectManager();  // the options of the selected objects
  else
    shown = root_.Tool();
  ToolChanged(shown);
}

void TWorkManager::ViewChanged() {
  fullRedraw_ = true;
  capturing_ = false;
  wheelCapture_ = false;
  dragState_ = 0;
}

// ---- input ----

void TWorkManager::FlushPendingMove() {
  if (!moveTimer_->IsActive()) return;
  moveTimer_->Stop();
  if (event_.Kind == TEventKind::Move) Dispatch();
}

void TWorkManager::Press(int x, int y, std::uint8_t shift, std::uint8_t button) {
  FlushPendingMove();
  event_ = TInputEvent{TEventKind::Press, static_cast<std::uint8_t>(shift | button), x, y, 0, {}};
  Dispatch();
}

void TWorkManager::Release(int x, int y, std::uint8_t shift, std::uint8_t button) {
  FlushPendingMove();
  event_ = TInputEvent{TEventKind::Release, static_cast<std::uint8_t>(shift | button), x, y, 0, {}};
  Dispatch();
}

void TWorkManager::Move(int x, int y, std::uint8_t shift) {
  if (InBurst()) return;
  event_ = TInputEvent{TEventKind::Move, shift, x, y, 0, {}};
  moveTimer_->Start(kMoveDelayMs);
}

void TWorkManager::MoveTimerExpired() {
  if (event_.Kind == TEventKind::Move) Dispatch();
}

void TWorkManager::Wheel(int x, int y, int delta, std::uint8_t shift) {
  FlushPendingMove();
  event_ = TInputEvent{TEventKind::Wheel, shift, x, y, delta, {}};
  Dispatch();
  wheelBurst_ = true;
  settleTimer_->Start(kSettleDelayMs);
}

void TWorkManager::Resize() {
  FlushPendingMove();
  event_ = TInputEvent{TEventKind::Resize, 0, event_.X, event_.Y, 0, {}};
  resizeBurst_ = true;
  settleTimer_->Start(kSettleDelayMs);
}

void TWorkManager::SettleTimerExpired() {
  settleTimer_->Stop();
  if (event_.Kind == TEventKind::Wheel)
    event_.Kind = TEventKind::WheelSettled;
  else if (event_.Kind == TEventKind::Resize)
    event_.Kind = TEventKind::ResizeSettled;
  if (wheelBurst_) {
    // Only the capture the wheel set ends here; a view drag begun meanwhile stays open.
    if (wheelCapture_) {
      capturing_ = false;
      wheelCapture_ = false;
    }
    if (dragState_ == 0) fullRedraw_ = true;
  }
  wheelBurst_ = false;
  resizeBurst_ = false;
  // Whatever came since the last turn, the burst ends in one full paint.
  settled_ = true;
  root_.MarkRedraw(rfView);
}

void TWorkManager::Text(const std::string& text) {
  FlushPendingMove();
  event_ = TInputEvent{TEventKind::Text, 0, event_.X, event_.Y, 0, text};
  Dispatch();
}

void TWorkManager::Escape() {
  if (IsViewTool(toolId_)) return;
  if (TBaseTool* tool = ActiveTool()) InsideTool([tool] { tool->Cancel(); });
}

// ---- dispatch ----

void TWorkManager::Dispatch() {
  TCameraGL& camera = root_.Camera();
  if (event_.Kind == TEventKind::Press && wheelCapture_) {
    // A press ends what the wheel held; the burst still settles into a full paint.
    capturing_ = false;
    wheelCapture_ = false;
  }
  // The middle button drags the view with a temporary view tool.
  if (event_.Kind == TEventKind::Press && (event_.Shift & kMiddleButton) != 0 && !capturing_ &&
      !Walking() && savedToolId_ == 0) {
    savedToolId_ = toolId_;
    SwitchToolId(camera.Parallel() ? kToolPan : kToolOrbit);
    event_.Shift = static_cast<std::uint8_t>((event_.Shift & ~kMiddleButton) | kLeftButton);
  }
  switch (event_.Kind) {
    case TEventKind::Wheel:
      if (!Walking()) {
        if (!capturing_) wheelCapture_ = true;
        capturing_ = true;
        fullRedraw_ = false;
        camera.WheelZoom(event_.X, event_.Y, event_.Delta);
      } else {
        camera.WheelZoom(event_.X, camera.ViewportHeight() / 2, event_.Delta);
      }
      return;
    case TEventKind::Text:
      HandleText();
      return;
    case TEventKind::Release:
      // The release of the middle button ends its drag, moved or not, and the saved tool is
      // current again (it was never recreated).
      if (savedToolId_ != 0 && (event_.Shift & kMiddleButton) != 0) {
        EndViewOperation();
        SwitchToolId(savedToolId_);
        savedToolId_ = 0;
        return;
      }
      break;
    case TEventKind::Press:
    case TEventKind::Move:
      break;
    default:
      return;
  }
  if (IsViewTool(toolId_)) {
    HandleViewTool();
    return;
  }
  if (TBaseTool* tool = ActiveTool()) InsideTool([this, tool] { tool->HandleEvent(event_); });
}

void TWorkManager::HandleViewTool() {
  TCameraGL& camera = root_.Camera();
  const int x = event_.X;
  const int y = event_.Y;
  const bool shift = (event_.Shift & kShiftKey) != 0;
  switch (event_.Kind) {
    case TEventKind::Press:
      if (capturing_) return;
      if ((event_.Shift & kLeftButton) != 0) {
        dragState_ = 1;
        capturing_ = true;
        fullRedraw_ = false;
        switch (toolId_) {
          case kToolOrbit:
            camera.OrbitStart(x, y);
            break;
          case kToolLookAround:
            camera.LookStart(x, y);
            break;
          case kToolPan:
            camera.PanStart(x, y);
            break;
          default:
            camera.StoreMouse(x, y);
            break;
        }
      } else if ((event_.Shift & kRightButton) != 0) {
        SendHostMessage(HostMessage::SelectionTool);
      }
      return;
    case TEventKind::Move:
      if (!capturing_ || dragState_ == 0) return;
      dragState_ = 2;
      switch (toolId_) {
        case kToolOrbit:
          camera.OrbitDrag(x, y);
          break;
        case kToolLookAround:
          camera.LookDrag(x, y);
          break;
        case kToolDolly:
          camera.DollyDrag(x, y, shift);
          break;
        case kToolZoom:
          camera.ZoomDrag(y, shift);
          break;
        default:
          camera.PanDrag(x, y);
          break;
      }
      return;
    case TEventKind::Release:
      // A click without a move leaves the operation open: the view follows the pointer until the
      // next release after a move.
      if (capturing_ && dragState_ == 2) EndViewOperation();
      return;
    default:
      return;
  }
}

void TWorkManager::EndViewOperation() {
  const bool dragged = dragState_ == 2;
  capturing_ = false;
  wheelCapture_ = false;
  dragState_ = 0;
  fullRedraw_ = true;
  if (dragged) root_.Camera().CameraChanged();
}

void TWorkManager::HandleText() {
  const std::string text = event_.Text;
  TBaseTool* tool = IsViewTool(toolId_) ? nullptr : ActiveTool();
  // Input the tool takes (a point, a length) wins over a shortcut command of the same letters.
  if (tool != nullptr && tool->AcceptsText(text)) {
    InsideTool([this, tool] { tool->HandleEvent(event_); });
    return;
  }
  if (RunShortcutCommand(text)) return;
  if (text.find_first_not_of(' ') == std::string::npos) {
    // Enter or Space alone: the tool's own meaning (finish, place the tracked point).
    if (tool != nullptr) InsideTool([this, tool] { tool->HandleEvent(event_); });
    return;
  }
  if (tool != nullptr && tool->TakesText(text)) {
    InsideTool([this, tool] { tool->HandleEvent(event_); });
    return;
  }
  // Neither the tool nor a shortcut command takes the text: the status bar says so.
  HostText() = text;
  SendHostMessage(HostMessage::TextRejected);
}

bool TWorkManager::RunShortcutCommand(const std::string& text) {
  if (ExecuteAction) {
    const std::optional<std::size_t> action = shortcuts_.Find(text);
    if (!action) return false;
    ExecuteAction(*action);
    return true;
  }
  std::string copy = text;
  return RequestHost(HostRequest::ShortcutCommand, &copy);
}

// ---- painting ----

bool TWorkManager::PrePaint() {
  if (Walking() || InBurst()) return false;
  if (!fullRedraw_ && !settled_) return false;
  settled_ = false;
  root_.CommitStep();
  if (ResetPickTable) ResetPickTable();
  if (ResetTracer) ResetTracer();
  return true;
}

}  // namespace tessane
