// A long operation on the document (host requests BeginLongOperation, ProgressPosition,
// EndLongOperation): a progress bar in the status bar and the wait cursor while it runs.
#pragma once

class QMainWindow;
class QProgressBar;

namespace tessane {

class THostRouter;

class TProgressIndicator {
 public:
  explicit TProgressIndicator(QMainWindow& window) : window_(window) {}
  TProgressIndicator(const TProgressIndicator&) = delete;
  TProgressIndicator& operator=(const TProgressIndicator&) = delete;

  void AnswerHostCodes(THostRouter& router);

  // The bar while an operation runs; null otherwise.
  QProgressBar* Bar() const { return bar_; }

 private:
  void Begin();
  void Position(int percent);
  void End();

  QMainWindow& window_;
  QProgressBar* bar_ = nullptr;
  // Begins not yet ended: the wait cursor is restored once for each.
  int open_ = 0;
};

}  // namespace tessane
