// The bottom of the window: the property bar (the model and its strip), and in the status bar the
// value box, the prompt the current tool writes, and a notice of what just happened (a tool's
// fault, input that was not understood). Value-box texts go to the work manager.
#pragma once

#include <QString>
#include <memory>

class QLabel;
class QMainWindow;

namespace tessane {

class THostRouter;
class TOptionBar;
class TOptionBarWidget;
class TRootGL;
class TSubmitEdit;
class TViewerGL;
class TWorkManager;

class TWindowStatusBar {
 public:
  TWindowStatusBar(QMainWindow& window, TRootGL& root, TWorkManager& work, TViewerGL& viewer);
  ~TWindowStatusBar();
  TWindowStatusBar(const TWindowStatusBar&) = delete;
  TWindowStatusBar& operator=(const TWindowStatusBar&) = delete;

  // Host message TextRejected: the notice names the text (in HostText) that was not understood.
  void AnswerHostCodes(THostRouter& router);

  TOptionBar& OptionBar() { return *optionBar_; }
  TOptionBarWidget& OptionBarWidget() { return *optionBarWidget_; }
  TSubmitEdit* ValueBox() const { return valueBox_; }
  QLabel* Prompt() const { return prompt_; }

  // A value-box submission (Enter or Space, the empty text too): the notice goes, the text goes
  // to the work manager, guarded by the crash protocol.
  void Submit(const QString& text);
  // Shown until the next notice or the next submission.
  void Notice(const QString& text);
  QString NoticeText() const;
  // The notice as drawn at its current width (elided when it does not fit).
  QString NoticeShownText() const;
  // The property bar lets go of what it shows (before the tool goes).
  void Release();

 private:
  TRootGL& root_;
  TWorkManager& work_;
  TViewerGL& viewer_;
  std::unique_ptr<TOptionBar> optionBar_;
  TOptionBarWidget* optionBarWidget_ = nullptr;
  TSubmitEdit* valueBox_ = nullptr;
  QLabel* prompt_ = nullptr;
  QLabel* notice_ = nullptr;
};

}  // namespace tessane
