#include "ui/view_input.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include "document/host_contract.h"
#include "document/root.h"
#include "document/work_manager.h"
#include "ui/host_router.h"
#include "ui/option_bar_widget.h"
#include "ui/status_bar.h"
#include "ui/viewer_widget.h"
#include "view/camera.h"

namespace tessane {

namespace {

// The pointer event kinds of TViewerGL::OnPointer.
constexpr int kPointerPress = 1;
constexpr int kPointerRelease = 3;

std::uint8_t ShiftOf(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons) {
  std::uint8_t s = 0;
  if (keys & Qt::ShiftModifier) s |= kShiftKey;
  if (keys & Qt::AltModifier) s |= kAltKey;
  if (keys & Qt::ControlModifier) s |= kCtrlKey;
  if (buttons & Qt::LeftButton) s |= kLeftButton;
  if (buttons & Qt::RightButton) s |= kRightButton;
  if (buttons & Qt::MiddleButton) s |= kMiddleButton;
  return s;
}

std::uint8_t ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return kLeftButton;
    case Qt::RightButton:
      return kRightButton;
    case Qt::MiddleButton:
      return kMiddleButton;
    default:
      return 0;
  }
}

}  // namespace

void WithViewContext(TViewerGL& viewer, const std::function<void()>& work) {
  const bool current = viewer.context() != nullptr;
  if (current) viewer.makeCurrent();
  work();
  if (current) viewer.doneCurrent();
}

TViewInput::TViewInput(TViewerGL& viewer, TRootGL& root, TWorkManager& work,
                       TWindowStatusBar& status)
    : viewer_(viewer), root_(root), work_(work), status_(status) {
  viewer_.OnPointer = [this](int kind, int x, int y, Qt::MouseButton button,
                             Qt::MouseButtons buttons, Qt::KeyboardModifiers keys) {
    const std::uint8_t shift = ShiftOf(keys, buttons | button);
    Dispatch([&] {
      if (kind == kPointerPress)
        work_.Press(x, y, shift, ButtonOf(button));
      else if (kind == kPointerRelease)
        work_.Release(x, y, shift, ButtonOf(button));
      else
        work_.Move(x, y, shift);
    });
    // Worked out in the view on the screen: a camera changed since is not shown yet.
    pointerView_ = paintedView_;
    pointerX_ = x;
    pointerY_ = y;
    pointerHeld_ = (buttons & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton)) != 0;
  };
  viewer_.OnWheel = [this](int x, int y, int delta, Qt::KeyboardModifiers keys) {
    Dispatch([&] { work_.Wheel(x, y, delta, ShiftOf(keys, Qt::NoButton)); });
  };
  viewer_.OnKey = [this](QKeyEvent* event) {
    TSubmitEdit* box = status_.ValueBox();
    if (event->key() == Qt::Key_Escape) {
      Dispatch([&] { work_.Escape(); });
      return true;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      if (text == QStringLiteral(" ")) {
        const QString typed = box->text();
        box->clear();
        status_.Submit(typed);
        return true;
      }
      box->insert(text);
      return true;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      const QString typed = box->text();
      box->clear();
      status_.Submit(typed);
      return true;
    }
    if (event->key() == Qt::Key_Backspace) {
      box->backspace();
      return true;
    }
    return false;
  };
}

TViewInput::~TViewInput() {
  viewer_.OnPointer = nullptr;
  viewer_.OnWheel = nullptr;
  viewer_.OnKey = nullptr;
}

TViewInput::TViewSnapshot TViewInput::Snapshot() const {
  const TCameraGL& camera = root_.Camera();
  return {camera.GetViewBlock(), camera.ViewportWidth(), camera.ViewportHeight()};
}

void TViewInput::RefreshPointer() {
  // (During a wheel or resize burst the pointer is not handled: the settled paint comes later.)
  if (!pointerView_ || root_.Crashed() || work_.InBurst()) return;
  // Only a still pointer over the view, with no button held (a drag moves the pointer anyway).
  if (pointerHeld_ || pointerX_ < 0 || pointerY_ < 0 || pointerX_ >= paintedView_.Width ||
      pointerY_ >= paintedView_.Height)
    return;
  // The view on the screen, not a camera changed since: its paint comes, and this step after it.
  if (paintedView_ == *pointerView_) return;
  pointerView_ = paintedView_;
  const std::uint8_t shift = ShiftOf(QGuiApplication::queryKeyboardModifiers(), Qt::NoButton);
  Dispatch([this, shift] { work_.Move(pointerX_, pointerY_, shift); });
}

void TViewInput::Dispatch(const std::function<void()>& work) {
  WithViewContext(viewer_, [&] { root_.Guarded(TCrashSite::ToolDispatch, work); });
}

void TViewInput::AnswerHostCodes(THostRouter& router) {
  router.On(HostMessage::ResetInput, [this] {
    // The pointer left the view: nothing to follow until it comes back.
    pointerView_.reset();
    work_.MoveTimer().Stop();
    work_.SettleTimer().Stop();
    root_.Snapping().Forget();
  });
}

}  // namespace tessane
